#pragma once

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace mi::test {

// The checkout's and this build's folders come from the test's environment,
// set by ctest (tests/CMakeLists.txt), not compiled in: an object that held
// them would differ from clone to clone and miss the compiler cache in each.
// Under wine these are the Linux paths as they are, which wine reads on the
// current drive (Z:, the root). Call them in a test, never while the program
// starts: ctest lists the tests without that environment.
inline std::string PathFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value)
    throw std::runtime_error(std::string(name) + " is not set: run the test program through ctest");
  return value;
}

inline std::string SourceDir() {
  return PathFromEnvironment("MI_TEST_SOURCE_DIR");
}
inline std::string BuildDir() {
  return PathFromEnvironment("MI_TEST_BUILD_DIR");
}
inline std::string FixturesDir() {
  return SourceDir() + "/tests/fixtures";
}
// The scripts that make the test signers and sign a setup.
inline std::string SignSetupScript() {
  return SourceDir() + "/tools/sign-setup.sh";
}
inline std::string SigningPkiScript() {
  return SourceDir() + "/tests/unit/helpers/make-signing-pki.sh";
}

}  // namespace mi::test
