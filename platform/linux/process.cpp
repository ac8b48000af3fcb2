/*
 * Starts programs and waits for them or lets them run on. A program named by argv goes through
 * posix_spawnp; a sealed image goes through fork and fexecve, so that what runs is the open
 * descriptor and not a path. Both give a process id or an error, which WaitFor turns into an exit
 * code. Every started child must be waited for: WaitFor does so for the waiting calls,
 * ReapWhenEnded takes over for StartProcess, and SpawnImage itself collects a child whose exec
 * failed.
 */
#include "platform/process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <linux/close_range.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/child_reaper.h"
#include "platform/linux/unique_fd.h"
#include "platform/sealed_image.h"

extern char** environ;

namespace mi::platform {

namespace {

// posix_spawn's attribute and file-action objects, freed once.
class TSpawnSetup {
 public:
  TSpawnSetup(short extraFlags, const std::string& folder) {
    posix_spawnattr_init(&attr_);
    posix_spawn_file_actions_init(&actions_);
    // Start the child with default signal handling and nothing blocked, so
    // what we ignore (SIGPIPE, say) is not passed on.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr_, &all);
    posix_spawnattr_setsigmask(&attr_, &none);
    // The signal set and mask given above take effect only through these flags.
    posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | extraFlags);
    posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Leaves the child only descriptors 0 to 2: /dev/null as its input, and the parent's output
    // and error streams.
    posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    // File actions run before the exec, so a relative program path with a slash in it is looked up
    // from folder.
    if (!folder.empty())
      posix_spawn_file_actions_addchdir_np(&actions_, folder.c_str());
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

using TSpawned = TResult<pid_t>;

// The pointers borrow the strings of argv, which must outlive them unchanged; the null at the end
// is what exec takes as the end of the list.
std::vector<char*> ArgvPointers(const std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  for (const auto& word : argv)
    pointers.push_back(const_cast<char*>(word.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

TSpawned Spawn(const std::vector<std::string>& argv, short extraFlags,
               const std::string& folder = {}) {
  if (argv.empty() || argv.front().empty())
    return TError{"No program was named"};
  std::vector<char*> pointers = ArgvPointers(argv);
  TSpawnSetup setup(extraFlags, folder);
  pid_t pid = -1;
  // A name without a slash is searched for in PATH. The error comes back as the return value, not
  // in errno.
  int rc = posix_spawnp(&pid, pointers[0], setup.Actions(), setup.Attr(), pointers.data(), environ);
  if (rc != 0)
    return ErrnoError("Cannot start " + argv.front(), rc);
  return pid;
}

// The image's descriptor and the exec-failure pipe sit at these numbers in
// the child; everything above is closed.
constexpr int kChildImageFd = 3;
constexpr int kChildReportFd = 4;

// Only async-signal-safe calls: the parent has other threads.
[[noreturn]] void ExecImageInChild(int imageFd, bool keepImageOpen, int reportFd,
                                   const char* folder, char* const* argv) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  // SIGKILL and SIGSTOP cannot be changed, so the calls for them fail and the loop goes on.
  for (int sig = 1; sig < NSIG; ++sig)
    ::sigaction(sig, &dfl, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);

  // When the parent had its standard input closed, open itself may give descriptor 0, and there is
  // nothing left to move.
  int nullFd = ::open("/dev/null", O_RDONLY);
  if (nullFd >= 0 && nullFd != STDIN_FILENO) {
    ::dup2(nullFd, STDIN_FILENO);
    ::close(nullFd);
  }
  // Both descriptors lie above kChildReportFd (the parent saw to it), so
  // neither dup2 clobbers the other.
  ::dup2(imageFd, kChildImageFd);
  ::dup2(reportFd, kChildReportFd);
  ::fcntl(kChildReportFd, F_SETFD, FD_CLOEXEC);
  // A script's interpreter opens the image as /dev/fd/3; a binary needs no
  // copy of it.
  ::fcntl(kChildImageFd, F_SETFD, keepImageOpen ? 0 : FD_CLOEXEC);
  ::syscall(SYS_close_range, kChildReportFd + 1, ~0U, 0);

  int err = 0;
  if (folder && ::chdir(folder) != 0)
    err = errno;
  // fexecve returns only when it fails. On success the report descriptor closes by its
  // close-on-exec flag, and the parent reads end of file.
  if (err == 0) {
    ::fexecve(kChildImageFd, argv, environ);
    err = errno;
  }
  ssize_t ignored = ::write(kChildReportFd, &err, sizeof err);
  (void)ignored;
  ::_exit(127);
}

// Returns once the child has either become the image or reported why not, so a failed exec is an
// error here and not an exit code of 127.
TSpawned SpawnImage(const TSealedImage& image, const std::vector<std::string>& argv,
                    const std::string& folder) {
  if (!image.Verified())
    return TError{"The setup was not checked"};
  if (argv.empty())
    return TError{"No program was named"};
  // Built before the fork, as the child must not allocate memory: another thread may have held the
  // allocator's lock at that moment.
  std::vector<char*> pointers = ArgvPointers(argv);

  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0)
    return ErrnoError("Cannot start the setup", errno);
  TUniqueFd readEnd(pipeFds[0]);
  TUniqueFd writeEnd(pipeFds[1]);
  // Copies above the child's fixed numbers, so the child's moves are safe.
  TUniqueFd imageCopy(::fcntl(image.Handle(), F_DUPFD_CLOEXEC, kChildReportFd + 1));
  // Were the report pipe's end at 3, moving the image to 3 would close it before it could be moved
  // to 4.
  TUniqueFd reportCopy(::fcntl(writeEnd.Get(), F_DUPFD_CLOEXEC, kChildReportFd + 1));
  if (!imageCopy.Valid() || !reportCopy.Valid())
    return ErrnoError("Cannot start the setup", errno);

  pid_t pid = ::fork();
  if (pid < 0)
    return ErrnoError("Cannot start the setup", errno);
  if (pid == 0)
    ExecImageInChild(imageCopy.Get(), image.IsScript(), reportCopy.Get(),
                     folder.empty() ? nullptr : folder.c_str(), pointers.data());

  // The parent's write ends must be closed before the read: while one stays open, a successful
  // exec gives no end of file and the read would wait forever.
  writeEnd.Reset();
  reportCopy.Reset();
  int childErrno = 0;
  ssize_t n;
  do {
    n = ::read(readEnd.Get(), &childErrno, sizeof childErrno);
  } while (n < 0 && errno == EINTR);
  // A whole errno value means the exec failed. The child is then about to exit, and waiting for it
  // here keeps it from staying a zombie, since the caller gets no process id.
  if (n == static_cast<ssize_t>(sizeof childErrno)) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return ErrnoError("Cannot start the setup", childErrno);
  }
  return pid;
}

// The outer result tells whether the program started, the inner one whether its end could be
// learnt.
TResult<TExitCode> WaitFor(const TSpawned& spawned) {
  if (!spawned)
    return spawned.Error();
  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(*spawned, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited < 0)
    return TExitCode(ErrnoError("Cannot learn how the program ended", errno));
  if (WIFEXITED(status))
    return TExitCode(WEXITSTATUS(status));
  // Follows the shell's way of telling a death by signal: SIGKILL, which is 9, gives 137. A
  // program that itself exits with 137 looks the same.
  if (WIFSIGNALED(status))
    return TExitCode(128 + WTERMSIG(status));
  return TExitCode(-1);  // stopped or continued: waitpid without WUNTRACED reports neither
}

}  // namespace

TResult<TExitCode> RunProcessAndWait(const std::vector<std::string>& argv) {
  return WaitFor(Spawn(argv, 0));
}

TResult<TExitCode> RunImageAndWait(const TSealedImage& image, const std::vector<std::string>& argv,
                                   const std::string& folder) {
  return WaitFor(SpawnImage(image, argv, folder));
}

bool StartWasDeclined(const TError&) {
  return false;
}

// The child leads a session of its own, so it is detached from the caller's terminal. Success
// means only that it started; how it ends is not reported.
TStatus StartProcess(const std::vector<std::string>& argv, const std::string& folder) {
  const TSpawned spawned = Spawn(argv, POSIX_SPAWN_SETSID, folder);
  if (!spawned)
    return spawned.ToStatus();
  ReapWhenEnded(*spawned);
  return {};
}

// A process's exit status keeps only the low eight bits, so code 3010 arrives as 194; codes that
// differ by a multiple of 256 cannot be told apart.
bool ExitCodeMeans(int exitCode, int code) { return exitCode == (code & 0xFF); }

}  // namespace mi::platform
