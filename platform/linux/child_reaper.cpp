#include "platform/child_reaper.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/background_thread.h"
#include "platform/linux/unique_fd.h"

namespace mi::platform {

namespace {

// Without a pidfd (an old kernel) a child's end is looked for this often.
constexpr int kFallbackPollMs = 500;

class TChildReaper {
 public:
  ~TChildReaper() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    Wake();
    if (thread_.joinable())
      thread_.join();
  }

  void Add(pid_t pid) {
    std::lock_guard lock(mutex_);
    children_.push_back({pid, TUniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)))});
    if (!thread_.joinable()) {
      wake_.Reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
      thread_ = std::thread([this] { Run(); });
    }
    Wake();
  }

 private:
  struct TChild {
    pid_t pid;
    TUniqueFd pidfd;  // readable once the child has ended; invalid without
  };

  void Wake() {
    const std::uint64_t one = 1;
    if (wake_.Valid())
      (void)!::write(wake_.Get(), &one, sizeof one);  // a full counter still wakes
  }

  void Run() {
    NameCurrentThread("mi-reaper");
    for (;;) {
      std::vector<pollfd> watched{{wake_.Get(), POLLIN, 0}};
      int timeoutMs = -1;
      {
        std::lock_guard lock(mutex_);
        if (stopping_)
          return;
        CollectEnded();
        for (const auto& child : children_) {
          if (child.pidfd.Valid())
            watched.push_back({child.pidfd.Get(), POLLIN, 0});
          else
            timeoutMs = kFallbackPollMs;
        }
      }
      if (::poll(watched.data(), watched.size(), timeoutMs) < 0 && errno != EINTR)
        std::this_thread::sleep_for(std::chrono::milliseconds(kFallbackPollMs));  // not to spin
      std::uint64_t count;
      (void)!::read(wake_.Get(), &count, sizeof count);  // empty when a child woke us
    }
  }

  // Under the lock: forgets the children that have ended, collecting them.
  void CollectEnded() {
    children_.erase(std::remove_if(children_.begin(), children_.end(),
                                   [](const TChild& child) {
                                     int status = 0;
                                     pid_t got;
                                     do {
                                       got = ::waitpid(child.pid, &status, WNOHANG);
                                     } while (got < 0 && errno == EINTR);
                                     return got != 0;  // ended, or no longer ours to collect
                                   }),
                    children_.end());
  }

  std::mutex mutex_;
  std::vector<TChild> children_;
  bool stopping_ = false;
  TUniqueFd wake_;
  std::thread thread_;
};

TChildReaper& Reaper() {
  static TChildReaper reaper;
  return reaper;
}

}  // namespace

void ReapWhenEnded(TChildProcess child) {
  Reaper().Add(child);
}

}  // namespace mi::platform
