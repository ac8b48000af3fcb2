// Started by the process tests: writes what it was given and what it
// inherited to the file named by its first argument, then exits with the
// code in its second.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) return 99;
  FILE* out = std::fopen(argv[1], "w");
  if (!out) return 98;
  for (int i = 0; i < argc; ++i) std::fprintf(out, "arg=%s\n", argv[i]);
  char c;
  std::fprintf(out, "stdin-read=%zd\n", read(STDIN_FILENO, &c, 1));
  // Descriptors beyond 0-2, less the one listing them and the output file.
  int extra = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (dirent* e = readdir(dir)) {
      if (e->d_name[0] == '.') continue;
      int fd = std::atoi(e->d_name);
      if (fd > 2 && fd != dirfd(dir) && fd != fileno(out)) ++extra;
    }
    closedir(dir);
  }
  std::fprintf(out, "extra-fds=%d\n", extra);
  std::fclose(out);
  return std::atoi(argv[2]);
}
