// The flow tests' setup and installed product on Windows, where they must be
// signed programs: with an argument it is the setup and writes that argument
// to "setup-args", ending with MI_FLOW_EXIT_CODE; without, it is the product
// and writes "product-started". The marks go to the folder MI_FLOW_MARKS names.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const char* marks = std::getenv("MI_FLOW_MARKS");
  if (!marks) return 100;
  const bool setup = argc > 1;
  const std::string path = std::string(marks) + (setup ? "/setup-args" : "/product-started");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 101;
  const std::string text = setup ? std::string(argv[1]) + "\n" : "started\n";
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  return setup ? MI_FLOW_EXIT_CODE : 0;
}
