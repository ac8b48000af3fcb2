#pragma once

#include <atomic>
#include <thread>

namespace mi::analytics {

// A thread whose live instances are listed in one process-wide registry.
// Derived classes implement Execute, check Terminated() once per pass, and
// call StopAndWait() in their own destructor, before their members go.
class TAdvThread {
 public:
  TAdvThread(const TAdvThread&) = delete;
  TAdvThread& operator=(const TAdvThread&) = delete;
  virtual ~TAdvThread();

  void Start();
  void Terminate() { terminated_.store(true); OnTerminate(); }
  bool Terminated() const { return terminated_.load(); }
  bool IsRunning() const { return running_.load(); }

 protected:
  TAdvThread();
  virtual void Execute() = 0;
  // Called on Terminate from the asking thread, so a waiting body can wake.
  virtual void OnTerminate() {}
  void StopAndWait();

 private:
  std::thread thread_;
  std::atomic<bool> terminated_{false};
  std::atomic<bool> running_{false};
};

// Asks every registered thread that still runs to stop, the last registered
// first; the registry does this itself when the process ends.
void HaltRegisteredThreads();
std::size_t RegisteredThreadCount();
// Makes the registry now, so it outlives process-wide objects made after.
void StartThreadRegistry();

}  // namespace mi::analytics
