// The cost of a send call on the calling thread while the collect endpoint
// stalls every post, and what the sender holds afterwards.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "analytics/tracker.h"
#include "net/collect_server.h"
#include "profile/constants.h"
#include "support/product_values.h"

namespace {

std::size_t HeapInUse() { return mallinfo2().uordblks; }

}  // namespace

int main() {
  constexpr int kCalls = 100000;
  mi::test::TCollectServer collect;
  collect.Stall();
  mi::test::TProductValues window;
  mi::profile::TConstants::GetInstance().SetConstInterface(&window);
  mi::analytics::TTrackerSetup setup;
  setup.collectHost = collect.Host();
  mi::analytics::SetGoogleAnalyticTrackerSetup(setup);

  auto& tracker = mi::analytics::GetGoogleAnalyticTracker();
  tracker.SendEvent(mi::analytics::TActionTypes::atOpen, "Mini Installer");
  collect.WaitForHits(1);  // the sender is now stuck in its first post

  const std::size_t heapBefore = HeapInUse();
  std::vector<std::int64_t> ns(kCalls);
  for (int i = 0; i < kCalls; ++i) {
    const auto start = std::chrono::steady_clock::now();
    mi::analytics::GetGoogleAnalyticTracker().SendEvent(mi::analytics::TActionTypes::atMiniInstaller,
                                                        "User_downloaded_QX_success");
    ns[i] = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
  }
  const std::size_t heapAfter = HeapInUse();
  const std::size_t unsent = tracker.UnsentCount();
  const std::size_t posted = collect.Hits().size();

  std::sort(ns.begin(), ns.end());
  const std::int64_t median = ns[kCalls / 2], p99 = ns[kCalls * 99 / 100], max = ns.back();
  const std::size_t senderBytes = heapAfter > heapBefore ? heapAfter - heapBefore : 0;
  std::printf("send_event_ns_median=%lld\n", static_cast<long long>(median));
  std::printf("send_event_ns_p99=%lld\n", static_cast<long long>(p99));
  std::printf("send_event_ns_max=%lld\n", static_cast<long long>(max));
  std::printf("median_vs_goal_2000ns=%.3f\n", median / 2000.0);
  std::printf("sender_memory_bytes=%zu\n", senderBytes);
  std::printf("sender_bytes_per_queued_hit=%zu\n", senderBytes / kCalls);
  // While the endpoint stalls nothing more reaches it: the calls above
  // queued without waiting for the post in flight.
  std::printf("posts_while_stalled=%zu unsent_hits=%zu\n", posted, unsent);

  collect.Release();
  mi::analytics::ShutdownGoogleAnalyticTracker();
  mi::profile::TConstants::GetInstance().SetConstInterface(nullptr);
  return 0;
}
