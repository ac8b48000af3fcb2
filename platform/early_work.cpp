#include "platform/early_work.h"

#include <utility>

#include "platform/background_thread.h"

namespace mi::platform {

TEarlyWork::TEarlyWork(const char* threadName, std::vector<TStep> steps)
    : thread_([threadName, steps = std::move(steps)] {
        NameCurrentThread(threadName);
        // Each step hands its result, or its failure, to whoever waits for
        // it; one that throws all the same must not keep the rest from running.
        for (const TStep& step : steps) {
          try {
            step();
          } catch (...) {
          }
        }
      }) {}

TEarlyWork::~TEarlyWork() { thread_.join(); }

}  // namespace mi::platform
