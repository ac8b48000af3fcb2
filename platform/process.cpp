#include "platform/process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/command_line.h"

extern char** environ;

namespace mi::platform {

namespace {

// posix_spawn's attribute and file-action objects, freed once.
class TSpawnSetup {
 public:
  explicit TSpawnSetup(short extraFlags) {
    posix_spawnattr_init(&attr_);
    posix_spawn_file_actions_init(&actions_);
    // Start the child with default signal handling and nothing blocked, so
    // what we ignore (SIGPIPE, say) is not passed on.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr_, &all);
    posix_spawnattr_setsigmask(&attr_, &none);
    posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | extraFlags);
    posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
  }
  ~TSpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attr_);
  }
  TSpawnSetup(const TSpawnSetup&) = delete;
  TSpawnSetup& operator=(const TSpawnSetup&) = delete;

  const posix_spawnattr_t* Attr() const { return &attr_; }
  const posix_spawn_file_actions_t* Actions() const { return &actions_; }

 private:
  posix_spawnattr_t attr_;
  posix_spawn_file_actions_t actions_;
};

struct TSpawned {
  pid_t pid = -1;
  std::string error;
};

TSpawned Spawn(const std::string& commandLine, short extraFlags) {
  std::vector<std::string> words = SplitCommandLine(commandLine);
  if (words.empty() || words.front().empty()) return {-1, "The command line names no program"};
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  TSpawnSetup setup(extraFlags);
  pid_t pid = -1;
  // A program named without a folder is looked up on PATH, the way the
  // system the command lines come from finds one.
  int rc = posix_spawnp(&pid, argv[0], setup.Actions(), setup.Attr(), argv.data(), environ);
  if (rc != 0) {
    return {-1, "Cannot start " + words.front() + ": " + std::system_category().message(rc)};
  }
  return {pid, {}};
}

}  // namespace

TProcessResult RunProcessAndWait(const std::string& commandLine) {
  TSpawned spawned = Spawn(commandLine, 0);
  TProcessResult result;
  if (spawned.pid < 0) {
    result.error = std::move(spawned.error);
    return result;
  }
  result.started = true;
  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(spawned.pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited < 0) {
    result.error = "Cannot learn how the program ended: " + std::system_category().message(errno);
  } else if (WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.exitCode = 128 + WTERMSIG(status);
  }
  return result;
}

bool StartProcess(const std::string& commandLine) {
  TSpawned spawned = Spawn(commandLine, POSIX_SPAWN_SETSID);
  if (spawned.pid < 0) return false;
  // Collects the child's end; if our process ends first, init adopts it.
  std::thread([pid = spawned.pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace mi::platform
