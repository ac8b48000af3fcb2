// cobrand: writes a branded copy of the installer for a partner.
#include <getopt.h>

#include <cstdio>
#include <string>

#include "tools/cobrand/branded_copy.h"

namespace {

// Goes to standard output for --help and to standard error after a wrong call.
constexpr const char* kUsage =
    "usage: cobrand --company-name NAME --cobrand-id ID [--company-url URL] [--logo LOGO.png] INSTALLER OUTPUT\n"
    "Writes OUTPUT: a copy of INSTALLER that shows the partner's logo. INSTALLER is not changed;\n"
    "a block it already carries is replaced.\n";

}  // namespace

int main(int argc, char** argv) {
  mi::tools::TBranding branding;
  // Each entry's last member is what getopt_long returns for that option. The short option string
  // is empty, so these letters serve only as case labels and -n is not accepted.
  const option options[] = {
      {"company-name", required_argument, nullptr, 'n'}, {"cobrand-id", required_argument, nullptr, 'i'},
      {"company-url", required_argument, nullptr, 'u'},  {"logo", required_argument, nullptr, 'l'},
      {"help", no_argument, nullptr, 'h'},               {nullptr, 0, nullptr, 0},
  };
  // An option given twice keeps its last value. An unknown option or a missing argument ends in
  // the default case.
  for (int opt; (opt = getopt_long(argc, argv, "", options, nullptr)) != -1;) {
    switch (opt) {
      case 'n': branding.companyName = optarg; break;
      case 'i': branding.cobranderId = optarg; break;
      case 'u': branding.companyUrl = optarg; break;
      case 'l': branding.logoFile = optarg; break;
      case 'h': std::fputs(kUsage, stdout); return 0;
      default: std::fputs(kUsage, stderr); return 2;
    }
  }
  // For "cobrand --company-name Acme --cobrand-id a1 IN OUT", argc is 7 and optind 5, which leaves
  // the two paths.
  if (argc - optind != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string input = argv[optind];
  const std::string output = argv[optind + 1];
  // A missing name or identifier is found in there, so it exits with 1, not with the 2 of a usage
  // error.
  if (auto error = mi::tools::WriteBrandedCopy(input, output, branding); !error.empty()) {
    std::fprintf(stderr, "cobrand: %s\n", error.c_str());
    return 1;
  }
  std::printf("cobrand: wrote %s for %s (%s)\n", output.c_str(), branding.companyName.c_str(),
              branding.cobranderId.c_str());
  return 0;
}
