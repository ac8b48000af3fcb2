// Deletes its own program file, then prints the version text of its own
// program as every analytics hit names it.
#include <unistd.h>

#include <cstdio>

#include "diag/version_text.h"

int main(int argc, char** argv) {
  if (argc != 2 || ::unlink(argv[1]) != 0) return 2;
  std::printf("%s\n", mi::diag::GetFileVersionText("", false).c_str());
  return 0;
}
