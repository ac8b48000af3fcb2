#pragma once

#include <functional>
#include <memory>

namespace mi::platform {

// A repeating timer whose ticks run on the UI thread, also inside the nested
// waits of the threaded clients.
class IUiTimer {
 public:
  virtual ~IUiTimer() = default;
  virtual void Start() = 0;  // restarts the interval when already running
  virtual void Stop() = 0;
  virtual bool IsRunning() const = 0;
};

// What the transport and the install sequence need of the UI thread's loop.
class IUiLoop {
 public:
  virtual ~IUiLoop() = default;
  // UI thread: handles one pending message, sleeping until one arrives.
  virtual void HandleOneMessage() = 0;
  // Any thread: queues fn for the UI thread and wakes a HandleOneMessage wait.
  virtual void Post(std::function<void()> fn) = 0;
  // UI thread: a stopped timer.
  virtual std::unique_ptr<IUiTimer> CreateTimer(int intervalMs, std::function<void()> onTick) = 0;
  virtual bool IsUiThread() const = 0;
  // UI thread: draws what has changed now; input stays queued for the wait
  // in progress.
  virtual void RepaintNow() = 0;
};

// The process's loop, installed once at start-up (the wx loop in the program,
// the Win32 loop on Windows, the plain loop in core tests).
IUiLoop& UiLoop();
void SetUiLoop(IUiLoop* loop);

// UI thread: handles messages until done() holds. done is checked before each
// message, so whatever ends the wait must also Post (a worker does at its end).
void HandleMessagesUntil(const std::function<bool()>& done);

// UI thread: runs work on a thread of its own, named threadName (at most 15
// characters), and handles messages until it has ended, so the window stays
// alive meanwhile. An exception of work is rethrown here.
void RunBesideUiLoop(const char* threadName, const std::function<void()>& work);

}  // namespace mi::platform
