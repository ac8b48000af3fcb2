// The cost of running a setup from a sealed memory copy: time to copy a
// large signed setup into memory beside the signature check itself, and the
// memory the copy holds. Run by hand: bench/run-bench.sh sealed [MB], or
//   bench_sealed_image [MB [SIGN-SCRIPT]]   (default: tools/sign-setup.sh of the current folder)
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "platform/code_signature.h"
#include "platform/sealed_image.h"

namespace {

using Clock = std::chrono::steady_clock;

// Binary mode keeps the bytes unchanged; a file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Reads /proc/meminfo as triples of name, number and unit. Shmem comes before the HugePages
// counters, which have no unit and would break the pattern. The figure is for the whole system, in
// KiB; -1 when the line is not found.
long ShmemKb() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  long value = 0;
  std::string unit;
  while (meminfo >> key >> value >> unit)
    if (key == "Shmem:") return value;
  return -1;
}

// Any status but 0 ends the benchmark, so later steps can count on the files of earlier ones.
void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "failed: %s\n", command.c_str());
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const long megabytes = argc > 1 ? std::atol(argv[1]) : 300;
  const std::string signScript = argc > 2 ? argv[2] : "tools/sign-setup.sh";
  char pattern[] = "/tmp/bench-sealed-XXXXXX";
  const std::string dir = ::mkdtemp(pattern);
  const std::string cn = "Bench Code Signing";
  // Makes a self-signed certificate for code signing, with its key, just for this run.
  Run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout " + dir + "/k.pem -out " +
      dir + "/c.pem -days 2 -subj '/CN=" + cn + "' -addext extendedKeyUsage=codeSigning 2>/dev/null");
  {
    std::ofstream content(dir + "/setup", std::ios::binary);
    // The fixed seed gives the same content in every run, so timings of equal sizes compare.
    std::mt19937_64 random(1);
    std::string block(1 << 20, '\0');
    for (long i = 0; i < megabytes; ++i) {
      // Fills the 1 MiB block 8 bytes at a time, 131072 random words for each.
      for (size_t j = 0; j + 8 <= block.size(); j += 8) {
        const uint64_t word = random();
        block.replace(j, 8, reinterpret_cast<const char*>(&word), 8);
      }
      content << block;
    }
  }
  Run("bash '" + signScript + "' " + dir + "/setup " + dir + "/signed " + dir + "/c.pem " + dir + "/k.pem");
  // Built from the certificate and name that just signed the setup, so both checks below are
  // expected to pass.
  const mi::platform::TSignaturePolicy policy{ReadAll(dir + "/c.pem"), cn, ""};

  // Warm the page cache as a download that just ended leaves it.
  Run("cat " + dir + "/signed > /dev/null");

  auto start = Clock::now();
  const auto direct = mi::platform::VerifyCodeSignature(dir + "/signed", policy);
  const double checkFile = Seconds(start);

  // Taken right before the load, since shared memory that other processes gain or drop in between
  // also ends up in the difference.
  const long shmemBefore = ShmemKb();
  start = Clock::now();
  auto loaded = mi::platform::TSealedImage::Load(dir + "/signed");
  if (!loaded) {
    std::fprintf(stderr, "failed: %s\n", loaded.ErrorText().c_str());
    return 1;
  }
  auto& image = *loaded;
  const double copy = Seconds(start);
  const long shmemHeld = ShmemKb() - shmemBefore;
  start = Clock::now();
  // Uses the same policy as the check of the file, so the two times differ only by where the
  // content lies and how it is read.
  const auto sealed = image.VerifyAndKeepSignedContent(policy);
  const double checkSealed = Seconds(start);

  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  std::printf("setup size                  %ld MB\n", megabytes);
  std::printf("check of the file (mmap)    %.3f s  %s\n", checkFile, direct ? "valid" : direct.ErrorText().c_str());
  std::printf("copy into sealed memory     %.3f s\n", copy);
  std::printf("check of the sealed copy    %.3f s  %s\n", checkSealed, sealed ? "valid" : sealed.ErrorText().c_str());
  std::printf("sealed check / file check   %.2f\n", checkSealed / checkFile);
  // The full price of the sealed way against checking the file alone: a 0.2 s copy and a 0.3 s
  // check against 0.3 s prints 1.67.
  std::printf("(copy + check) / file check %.2f\n", (copy + checkSealed) / checkFile);
  std::printf("memory held by the copy     %ld MB (shared memory, swappable)\n", shmemHeld / 1024);
  std::printf("peak resident set           %ld MB\n", usage.ru_maxrss / 1024);
  Run("rm -rf " + dir);
  // The timings are printed even when a check fails; the exit status is 0 only if both passed.
  return direct && sealed ? 0 : 1;
}
