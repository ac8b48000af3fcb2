// What the window's creation spends on the client id: computed in place,
// against taken from the fingerprint started at the top of main.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "analytics/client_id.h"
#include "analytics/hardware_id.h"
#include "analytics/hardware_id_prefetch.h"
#include "analytics/md5_hex.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 101;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <class F>
double TimeMicros(F&& f) {
  const auto start = Clock::now();
  f();
  return Micros(Clock::now() - start);
}

}  // namespace

int main() {
  using namespace mi::analytics;
  std::vector<double> fingerprint, inPlace, prefetched;
  std::string sink;
  for (int i = 0; i < kRuns; ++i) {
    fingerprint.push_back(TimeMicros([&] { sink = GetHardwareIdText(); }));
    inPlace.push_back(TimeMicros([&] { sink = ClientIdFor(MD5Hex(GetHardwareIdText()), "255"); }));
    StartHardwareIdTextEarly();
    // wx's start lies between the two in the program; far longer than this.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    prefetched.push_back(TimeMicros([&] { sink = ClientIdFor(MD5Hex(TakeHardwareIdText()), "255"); }));
  }
  const double f = Median(fingerprint), a = Median(inPlace), b = Median(prefetched);
  std::printf("median of %d runs\n", kRuns);
  std::printf("fingerprint alone              %9.1f us\n", f);
  std::printf("client id computed in place    %9.1f us\n", a);
  std::printf("client id from the early start %9.1f us   (%.3f of in place)\n", b, b / a);
  return sink.empty() ? 1 : 0;
}
