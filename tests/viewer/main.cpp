#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

// Listing the tests needs no display; running them starts wx on the one the
// test command provides.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) {
    fprintf(stderr, "viewer_tests: cannot start wx (is DISPLAY set?)\n");
    return 1;
  }
  int rc = RUN_ALL_TESTS();
  wxEntryCleanup();
  return rc;
}
