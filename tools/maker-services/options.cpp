/*
 * Builds the program's start-up options in two layers: defaults from the build settings and the
 * program's own folder, then command-line flags applied from left to right. Apply handles one flag
 * and its value, using the same parsers and limits as the control API. The first problem ends
 * parsing and comes back as text in the result, so the caller must look at help and error before
 * using the options.
 */
#include "tools/maker-services/options.h"

#include <filesystem>
#include <string_view>

#include "mi/build_settings.h"

namespace mi::tools {
namespace {

// Takes what follows the last colon: "localhost:8443" gives 8443. No colon, a malformed number or
// one above 65535 gives 0, which the listeners read as any free port.
int PortOf(std::string_view hostAndPort) {
  auto colon = hostAndPort.rfind(':');
  if (colon == std::string_view::npos) return 0;
  auto port = ParseCount(hostAndPort.substr(colon + 1));
  return port && *port <= 65535 ? static_cast<int>(*port) : 0;
}

// The folder of this program's file: the build's, where the demo setup is
// made beside it and a link to the banners is (CMakeLists.txt). Not built in,
// so that the program compiles the same in every checkout.
std::filesystem::path ProgramFolder() {
  // The error_code overload reports a failed link read without throwing; the current directory
  // then stands in for the program's folder.
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::current_path(error) : self.parent_path();
}

TOptions Defaults() {
  TOptions options;
  const auto folder = ProgramFolder();
  options.httpsPort = PortOf(mi::settings::kServiceHost);
  options.httpPort = PortOf(mi::settings::kSiteHost);
  options.certFile = std::string(mi::settings::kDemoPkiDir) + "/tls-server.pem";
  options.keyFile = std::string(mi::settings::kDemoPkiDir) + "/tls-server.key";
  // The setup sits one level above the program's folder and the banners inside it: a program in
  // /b/tools looks for /b/demo-setup/merquill-setup.exe and /b/tools/banners.
  options.script.download.file = (folder.parent_path() / "demo-setup/merquill-setup.exe").string();
  options.bannerDir = (folder / "banners").string();
  return options;
}

// Applies one flag with its value; returns an error text or "".
std::string Apply(std::string_view flag, std::string_view value, TOptions& options) {
  // The target is generic because the counts go into both int and std::size_t fields. Each limit
  // must fit its field, since AssignCount casts after checking against the limit alone.
  auto count = [&](long max, auto& target) { return AssignCount(flag, value, max, target); };
  auto& download = options.script.download;
  if (flag == "--https-port") return count(65535, options.httpsPort);
  if (flag == "--http-port") return count(65535, options.httpPort);
  if (flag == "--cert") { options.certFile = value; return ""; }
  if (flag == "--key") { options.keyFile = value; return ""; }
  if (flag == "--setup-file") { download.file = value; return ""; }
  if (flag == "--banners") { options.bannerDir = value; return ""; }
  // An empty value is still a reply, so the link service then sends empty text in place of the
  // built-in answer.
  if (flag == "--reply") { options.script.linkReply = std::string(value); return ""; }
  if (flag == "--download-fail") return count(1'000'000, download.failNext);
  if (flag == "--download-rate") return count(1L << 40, download.bytesPerSecond);
  if (flag == "--download-delay") return count(3'600'000, download.delayMs);
  if (flag == "--download-fail-mode") {
    auto mode = ParseFailMode(value);
    if (!mode) return "--download-fail-mode is 500 or drop";
    download.failMode = *mode;
    return "";
  }
  if (flag == "--ads") {
    auto mode = ParseAdMode(value);
    if (!mode) return "--ads is ok, off (or empty), 404, jpeg or nobeacon";
    options.ads = *mode;
    return "";
  }
  if (flag == "--agreements") {
    auto mode = ParseAgreementMode(value);
    if (!mode) return "--agreements is ok, fail, drop or blank";
    options.script.agreements = *mode;
    return "";
  }
  return "unknown flag " + std::string(flag);
}

}  // namespace

TParsedOptions ParseOptions(int argc, const char* const* argv) {
  TParsedOptions parsed{Defaults(), false, ""};
  // Flags come in pairs, and ++i below consumes the value. A value is never looked at as a flag,
  // so "--cert --help" names a certificate file called --help. A repeated flag overrides the
  // earlier one.
  for (int i = 1; i < argc; ++i) {
    std::string_view flag = argv[i];
    // Help takes no value, so it is tested before the check for one. It wins only if the flags
    // before it were good, as an earlier error has already returned.
    if (flag == "--help" || flag == "-h") {
      parsed.help = true;
      return parsed;
    }
    // This comes before the flag is recognised, so an unknown flag in last place is also told that
    // it needs a value.
    if (i + 1 >= argc) {
      parsed.error = std::string(flag) + " needs a value";
      return parsed;
    }
    parsed.error = Apply(flag, argv[++i], parsed.options);
    if (!parsed.error.empty()) return parsed;
  }
  return parsed;
}

const char* UsageText() {
  return "usage: maker-services [flags]\n"
         "  --https-port N          link service, setup download, agreement pages (0: any free port)\n"
         "  --http-port N           release notes and the control API (0: any free port)\n"
         "  --cert PEM --key PEM    the TLS server certificate and key\n"
         "  --setup-file PATH       the setup served by POST /download/<name>\n"
         "                          (default: the demo build's, ../demo-setup/merquill-setup.exe)\n"
         "  --banners DIR           the ad server's pictures (default: banners beside the program)\n"
         "  --reply TEXT            the link service's reply instead of the built-in one\n"
         "  --download-fail N       the next N downloads fail\n"
         "  --download-fail-mode M  500 (status 500) or drop (connection closed mid-body)\n"
         "  --download-rate BPS     send the setup at this many bytes per second\n"
         "  --download-delay MS     wait before answering a download\n"
         "  --agreements MODE       ok, fail (503), drop, or blank (blanks and line breaks only)\n"
         "  --ads MODE              ok, off (empty zone page), 404 (banner missing), jpeg (banner\n"
         "                          not a PNG) or nobeacon\n"
         "Control API on the HTTP port: POST /control/reply (body: reply text),\n"
         "POST /control/download (fail, mode, rate, delay, file), POST /control/agreements (mode),\n"
         "GET /control/log, POST /control/reset,\n"
         "GET /control/ads (the ad counters), POST /control/ads (mode).\n";
}

}  // namespace mi::tools
