// Reading the co-branding block of a 64 MiB program file, side by side with
// `cp` of the same file (what a read through a temporary copy would cost at
// least).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_processes.h"
#include "platform/base64_text.h"
#include "cobranding/cobranding_block.h"
#include "cobranding/installer_cobranding.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr long long kMiB = 1024 * 1024;
constexpr int kRuns = 7;

// Takes a copy, so sorting leaves the caller's order alone. With the 7 runs made here index 3 is
// the true middle; the list must not be empty.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// 64 MiB of program-like bytes with an "@" now and then, then the block.
bool MakeProgram(const std::string& path, bool withBlock) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
  if (fd < 0) return false;
  std::string chunk(kMiB, '\0');
  // Puts an "@" at offsets 0, 509, 1018 and so on, 2061 in each chunk; the bytes between them
  // cycle through the values 0 to 250.
  for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = i % 509 == 0 ? '@' : static_cast<char>(i * 131 % 251);
  bool ok = true;
  // A short write counts as a failure, and the first failure ends the loop.
  for (int i = 0; ok && i < 64; ++i) ok = ::write(fd, chunk.data(), chunk.size()) == static_cast<ssize_t>(chunk.size());
  if (withBlock) {
    const std::string marker(mi::cobranding::CobrandingMarker());
    // The marker stands on both sides of the XML, and the block is the last thing in the file, so
    // a reader that starts at the front passes all 64 MiB first.
    const std::string block = marker +
        "<cobranding><company_name>Acme</company_name><cobrand_id>acme-7</cobrand_id><files><about_logo>" +
        mi::platform::EncodeBase64(std::string(20000, 'L'), 76) + "</about_logo></files></cobranding>" + marker;
    ok = ok && ::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size());
  }
  // The close comes first in the condition, so the descriptor is released even after a failed
  // write, and an error that shows only at the close still fails the file.
  return ::close(fd) == 0 && ok;
}

template <class Fn>
double MedianSeconds(Fn fn) {
  std::vector<double> times;
  for (int i = 0; i < kRuns; ++i) {
    const auto start = Clock::now();
    fn();
    times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  return Median(times);
}

}  // namespace

int main() {
  char pattern[] = "/tmp/bench-cobranding-XXXXXX";
  // mkdtemp fills in the X's in place, so dir points into pattern.
  const char* dir = ::mkdtemp(pattern);
  if (!dir) return 1;
  const std::string branded = std::string(dir) + "/branded";
  const std::string plain = std::string(dir) + "/plain";
  const std::string copy = std::string(dir) + "/copy";
  if (!MakeProgram(branded, true) || !MakeProgram(plain, false)) {
    std::fprintf(stderr, "could not make the files in %s\n", dir);
    return 1;
  }

  // Warm the page cache for all three, so each reads cached bytes.
  mi::bench::TChildProcess({"/bin/cp", branded, copy}).Wait();
  // Stays true only while the branded file shows a block and the plain one shows none; one wrong
  // answer makes the program exit with 1.
  bool read = true;
  // This time includes starting the cp process and waiting for its exit, not the copying alone.
  const double cp = MedianSeconds([&] { mi::bench::TChildProcess({"/bin/cp", branded, copy}).Wait(); });
  const double withBlock = MedianSeconds([&] { read = read && mi::cobranding::TInstallerCobranding(branded).IsExist(); });
  const double withoutBlock = MedianSeconds([&] { read = read && !mi::cobranding::TInstallerCobranding(plain).IsExist(); });

  std::printf("file_mib=64 runs=%d\n", kRuns);
  std::printf("cp_seconds=%.6f\n", cp);
  std::printf("cobranding_read_seconds=%.6f\n", withBlock);
  // Below 1 the read is cheaper than the copy: 0.010 s against 0.040 s prints 0.2500.
  std::printf("cobranding_read_ratio_vs_cp=%.4f\n", withBlock / cp);
  std::printf("cobranding_scan_without_block_ratio_vs_cp=%.4f\n", withoutBlock / cp);
  ::unlink(branded.c_str());
  ::unlink(plain.c_str());
  ::unlink(copy.c_str());
  ::rmdir(dir);
  // Checked after the files are removed, so a wrong answer leaves nothing behind either.
  if (!read) {
    std::fprintf(stderr, "the block was not read as expected\n");
    return 1;
  }
  return 0;
}
