// Starts a program and prints the milliseconds from its start until the X
// server maps a top-level window whose title ends with the given text; then
// ends the program. The root window's structure events tell the map as it
// happens, so no polling sits between the map and the clock. After the
// milliseconds, the CPU milliseconds the program had used by then, all its
// threads together (clock ticks) and its first thread's alone (nanoseconds):
// steadier than the wall clock on a shared machine, where another process's
// work moves the wall time.
//   bench_first_window TITLE_END PROGRAM [ARGS...]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

constexpr int kGiveUpMs = 30000;

double NowMs() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string TextProperty(Display* display, Window window, Atom property, Atom type) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string text;
  if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format, &count, &after,
                         &data) == Success &&
      data) {
    if (actualType == type && format == 8) text.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return text;
}

std::string WindowTitle(Display* display, Window window) {
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  std::string title = TextProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8);
  return title.empty() ? TextProperty(display, window, XA_WM_NAME, XA_STRING) : title;
}

// A window that goes while we read its properties is no failure of ours.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// Nanoseconds the first thread has run, the first field of its schedstat.
double FirstThreadMs(pid_t process) {
  std::ifstream in("/proc/" + std::to_string(process) + "/task/" + std::to_string(process) + "/schedstat");
  double ns = 0;
  in >> ns;
  return ns / 1e6;
}

// User and system time of all threads, ended ones too, from the process's
// stat: fields 14 and 15, after the command name in parentheses.
double AllThreadsMs(pid_t process) {
  std::ifstream in("/proc/" + std::to_string(process) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto afterName = stat.rfind(')');
  if (afterName == std::string::npos) return 0;
  std::istringstream fields(stat.substr(afterName + 2));
  std::string field;
  double ticks = 0;
  for (int index = 3; index <= 15 && fields >> field; ++index) {
    if (index >= 14) ticks += std::stod(field);
  }
  return ticks * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

struct TCpuTime {
  double allThreads = 0;
  double firstThread = 0;
};

TCpuTime CpuTimeOf(pid_t process) { return {AllThreadsMs(process), FirstThreadMs(process)}; }

void EndChild(pid_t child) {
  ::kill(child, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (::waitpid(child, nullptr, WNOHANG) == child) return;
    ::usleep(10000);
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s TITLE_END PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }
  const std::string titleEnd = argv[1];
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "bench_first_window: no X display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreXErrors);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  const double start = NowMs();
  const pid_t child = ::fork();
  if (child < 0) return 2;
  if (child == 0) {
    // The program's chatter would only cost the terminal's time.
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execvp(argv[2], argv + 2);
    _exit(127);
  }

  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  double mapped = -1;
  TCpuTime cpu;
  while (mapped < 0 && NowMs() - start < kGiveUpMs) {
    while (mapped < 0 && XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != MapNotify) continue;
      const double at = NowMs();
      if (EndsWith(WindowTitle(display, event.xmap.window), titleEnd)) {
        mapped = at;
        cpu = CpuTimeOf(child);
      }
    }
    if (mapped >= 0) break;
    if (::waitpid(child, nullptr, WNOHANG) == child) {
      std::fprintf(stderr, "bench_first_window: %s ended before its window showed\n", argv[2]);
      return 1;
    }
    ::poll(&connection, 1, 100);
  }
  EndChild(child);
  XCloseDisplay(display);
  if (mapped < 0) {
    std::fprintf(stderr, "bench_first_window: no window titled \"...%s\" within %d ms\n", titleEnd.c_str(),
                 kGiveUpMs);
    return 1;
  }
  std::printf("%.1f %.1f %.1f\n", mapped - start, cpu.allThreads, cpu.firstThread);
  return 0;
}
