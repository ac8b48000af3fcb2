#include "platform/background_thread.h"

#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace mi::platform {

void NameCurrentThread(const char* name) {
  // A name is only a label for whoever watches the process: a refused one
  // (longer than 15 characters, which we cut) changes nothing.
  (void)pthread_setname_np(pthread_self(), std::string(name).substr(0, 15).c_str());
}

void MarkCurrentThreadBackground(const char* name) {
  NameCurrentThread(name);
  // Niceness is per thread on Linux; a failure leaves the normal priority,
  // which only costs the thread's politeness.
  const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
  (void)::setpriority(PRIO_PROCESS, tid, ::getpriority(PRIO_PROCESS, tid) + 2);
}

std::string CurrentThreadName() {
  char name[16] = {};
  if (pthread_getname_np(pthread_self(), name, sizeof name) != 0)
    return {};
  return name;
}

}  // namespace mi::platform
