// Full-screen start to the first movie frame on the screen, against a baseline measured in the same
// run: a blank full-screen window's start to its first paint. Prints the medians and their ratio.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "brvsaver/tests/E2e.h"

namespace {

// Milliseconds from the start of commandLine until the screen's centre pixel shows `rgb`, then ends
// the program with a key; -1 when it never shows.
double TimeToColour(const std::string& commandLine, uint32_t rgb) {
  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  const int cx = GetSystemMetrics(SM_CXSCREEN) / 2, cy = GetSystemMetrics(SM_CYSCREEN) / 2;
  QueryPerformanceCounter(&start);
  auto p = brvdriver::Process::Start(commandLine, e2e::TestDir());
  const bool shown = e2e::WaitUntil(
      [&] {
        auto pixel = brvdriver::CaptureScreen(RECT{cx, cy, cx + 1, cy + 1});
        return !pixel.pixels.empty() && pixel.At(0, 0) == rgb;
      },
      20000);
  QueryPerformanceCounter(&now);
  brvdriver::PressKey('A');
  if (!p.WaitForExit(10000)) p.Kill();
  // The next start must not see this one's picture.
  e2e::WaitUntil(
      [&] {
        auto pixel = brvdriver::CaptureScreen(RECT{cx, cy, cx + 1, cy + 1});
        return !pixel.pixels.empty() && pixel.At(0, 0) != rgb;
      },
      5000);
  return shown ? 1000.0 * double(now.QuadPart - start.QuadPart) / double(frequency.QuadPart) : -1;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string saver = "\"" + e2e::Variant("t_stub") + "\" /s";
  const std::string blank = "\"" + e2e::TestDir() + "brvsaver_bench_blank.exe\"";
  TimeToColour(saver, 0xE03030);  // warm-up: the movie file is written, the caches filled
  std::vector<double> saverTimes, blankTimes;
  for (int i = 0; i < rounds; ++i) {
    blankTimes.push_back(TimeToColour(blank, 0x102060));
    saverTimes.push_back(TimeToColour(saver, 0xE03030));
  }
  for (double t : saverTimes)
    if (t < 0) {
      std::printf("the movie never showed\n");
      return 1;
    }
  const double s = Median(saverTimes), b = Median(blankTimes);
  std::printf("full-screen start to first movie frame: median %.0f ms over %d runs (500 ms wait included)\n", s,
              rounds);
  std::printf("baseline, blank full-screen window to first paint: median %.0f ms\n", b);
  std::printf("ratio saver / baseline: %.2f\n", s / b);
  return 0;
}
