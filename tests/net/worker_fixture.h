#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "net/failure_report.h"
#include "net/loopback_server.h"
#include "platform/plain_ui_loop.h"
#include "support/bounded_wait.h"

namespace mi::test {

// A plain UI loop on the test thread, the failure tags the workers report,
// and a loopback server.
class WorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mi::platform::SetUiLoop(&loop_);
    mi::net::ExchangeFailureReporter([this](const std::string& tag) { reported_.push_back(tag); });
  }
  void TearDown() override {
    mi::net::ExchangeFailureReporter({});
    mi::platform::SetUiLoop(nullptr);
    if (helper_.joinable()) helper_.join();
  }

  // Once the server holds a stalled body, runs fn on the UI thread; after
  // 30 s without one it runs fn anyway, so the test fails instead of hanging.
  void OnStall(std::function<void()> fn) {
    helper_ = std::thread([this, fn = std::move(fn)] {
      if (!WaitUntil([this] { return http_.StalledRequests() > 0; }, std::chrono::seconds(30)))
        ADD_FAILURE() << "the server never held a stalled body";
      loop_.Post(fn);
    });
  }

  std::string ClosedUrl() const { return "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/"; }

  mi::platform::TPlainUiLoop loop_;
  TLoopbackServer http_{false};
  std::vector<std::string> reported_;
  std::thread helper_;
};

}  // namespace mi::test
