// bench_render [CORPUS_DIR [NAME_PART [FRAMES]]]: the work of playing each movie (the sample and every
// corpus movie) at 1920x1080 and 3840x2160, natively, as processor time per frame.
//
// Each movie plays FRAMES frames (default 24; the sample its whole loop) twice: once drawing every
// frame whole (as the control did before it drew only what changed), once as the control draws now
// (only the changed rectangles, one thread). The baseline, measured in the same run, is the
// cheapest possible whole frame: clearing the buffer and filling it with one rectangle. Figures are
// milliseconds of processor time per frame, the ratio to the baseline, and the share of one core at
// the movie's own frame rate (what a screensaver costs the machine). A last row draws the sample with
// every core: the processor time it takes beside the one-thread figure. Each size ends with the
// slowest frame of each movie as the full-screen control draws it (its bands over every core, the
// wall time of its whole work from the timeline's step to the drawn pixels, each frame at its best
// of three plays) against the movie's frame interval, naming every movie over it, beside the slowest
// frame's processor time on one thread.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "player/Player.h"
#include "render/FrameDrawer.h"
#include "render/RasterRenderer.h"

namespace {

struct Size {
  int width, height;
};
constexpr Size kSizes[] = {{1920, 1080}, {3840, 2160}};

double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double CpuMs() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

render::Matrix ShowAll(const player::Player& p, Size s) {
  double k = std::min(double(s.width) / p.StageWidth(), double(s.height) / p.StageHeight());
  return render::Matrix::Translate((s.width - p.StageWidth() * k) / 2, (s.height - p.StageHeight() * k) / 2) *
         render::Matrix::Scale(k, k);
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Processor milliseconds per frame over `frames` frames of play, whole frames or changes only;
// `redrawn` gets the share of the pixels drawn again, `slowest` the processor time of the costliest frame
// and `wall` each frame's wall time (with several threads the two differ).
double PlayMs(const std::shared_ptr<const player::Movie>& movie, Size size, int frames, bool whole, int threads,
              double* redrawn = nullptr, double* slowest = nullptr, std::vector<double>* wall = nullptr) {
  long long area = 0;
  player::Player p(movie);
  render::Image image;
  image.width = size.width, image.height = size.height;
  image.pixels.assign(size_t(size.width) * size.height, 0);
  render::RasterRenderer full(image);
  render::FrameDrawer drawer(threads);
  const render::Matrix m = ShowAll(p, size);
  auto frame = [&] {
    if (whole) {
      full.Clear(p.BackgroundColor());
      p.Render(full, m);
    } else {
      render::DrawListRecorder rec;
      p.Render(rec, m);
      for (const auto& r : drawer.Draw(rec.Take(), size.width, size.height, p.BackgroundColor())) area += r.Area();
    }
  };
  frame();  // the first frame is whole either way: not counted
  area = 0;
  double worst = 0;
  if (wall != nullptr) wall->clear();
  const double start = CpuMs();
  for (int i = 0; i < frames; ++i) {
    const double before = CpuMs(), wallBefore = WallMs();
    p.Advance();
    // The control draws nothing for a frame that changed nothing.
    if (whole || p.DisplayChanged()) frame();
    worst = std::max(worst, CpuMs() - before);
    if (wall != nullptr) wall->push_back(WallMs() - wallBefore);
  }
  const double ms = (CpuMs() - start) / frames;
  if (slowest != nullptr) *slowest = worst;
  if (redrawn != nullptr) *redrawn = 100.0 * area / (double(size.width) * size.height * frames);
  return ms;
}

// The slowest frame's wall time with `threads` drawing, each frame taken at its best of `plays` plays:
// on a machine others share, a frame's wall time also holds the time its threads waited for a core,
// which the best of a few plays leaves out.
double SlowestWallMs(const std::shared_ptr<const player::Movie>& movie, Size size, int frames, int threads,
                     int plays = 3) {
  std::vector<double> best, wall;
  for (int play = 0; play < plays; ++play) {
    PlayMs(movie, size, frames, false, threads, nullptr, nullptr, &wall);
    if (best.empty()) best = wall;
    for (size_t i = 0; i < best.size() && i < wall.size(); ++i) best[i] = std::min(best[i], wall[i]);
  }
  return best.empty() ? 0 : *std::max_element(best.begin(), best.end());
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : BRV_SOURCE_DIR "/../shared/swf-corpus";
  const std::string only = argc > 2 ? argv[2] : "";  // movies whose name holds this
  const int frames = argc > 3 ? std::max(1, std::atoi(argv[3])) : 24;
  std::vector<std::pair<std::string, std::string>> movies{{"sample", BRV_SOURCE_DIR "/samples/sample/movie.swf"}};
  std::ifstream index(dir + "/index.tsv");
  if (!index) std::fprintf(stderr, "bench_render: no corpus at %s; the sample only\n", dir.c_str());
  std::map<std::string, bool> seen;
  std::string line;
  std::getline(index, line);
  while (std::getline(index, line)) {
    std::istringstream row(line);
    std::string name;
    if (row >> name && !seen[name]) seen[name] = true, movies.push_back({name, dir + "/" + name + "/movie.swf"});
  }

  // Wall times mean little on a machine others load: the load average goes with them.
  double load[1] = {0};
  if (getloadavg(load, 1) == 1) std::printf("load average %.1f on %d cores\n", load[0], render::DefaultDrawThreads());
  std::printf("bench_render: processor time per frame while playing; 'whole' draws every frame whole, 'changes'\n"
              "as the control does (changed rectangles only, one thread); %% of a core at the movie's frame rate\n");
  for (Size size : kSizes) {
    render::Image image;
    image.width = size.width, image.height = size.height;
    image.pixels.assign(size_t(size.width) * size.height, 0);
    render::RasterRenderer renderer(image);
    render::Path rect;
    rect.MoveTo(100, 100);
    rect.LineTo(size.width - 100, 100);
    rect.LineTo(size.width - 100, size.height - 100);
    rect.LineTo(100, size.height - 100);
    render::Paint paint;
    paint.color = {40, 90, 200, 255};
    const double start = CpuMs();
    for (int i = 0; i < 20; ++i) {
      renderer.Clear({255, 255, 255, 255});
      renderer.Fill(rect, render::FillRule::NonZero, paint, {}, {});
    }
    const double baseline = (CpuMs() - start) / 20;
    std::printf("\n%dx%d: baseline (clear + one rectangle) %.3f ms\n", size.width, size.height, baseline);
    std::printf("%-52s %9s %7s %7s %9s %7s %7s %9s\n", "movie", "whole ms", "x base", "% core", "changes", "x base",
                "% core", "redrawn");
    struct Slowest {
      std::string name;
      double ms, interval, cpuOneThread;
    };
    const int threads = render::DefaultDrawThreads();
    std::vector<Slowest> slowest;
    for (const auto& [name, path] : movies) {
      if (name.find(only) == std::string::npos) continue;
      const std::vector<uint8_t> data = ReadAll(path);
      auto movie = player::LoadMovie(data.data(), data.size());
      if (!movie) continue;
      const double fps = player::Player(movie).FrameRate();
      const int n = name == "sample" ? std::max(frames, 96) : frames;
      double redrawn = 0, worst = 0;
      const double whole = PlayMs(movie, size, n, true, 1),
                   changes = PlayMs(movie, size, n, false, 1, &redrawn, &worst);
      slowest.push_back({name, SlowestWallMs(movie, size, n, threads), fps > 0 ? 1000.0 / fps : 0, worst});
      std::printf("%-52s %9.3f %7.1f %6.1f%% %9.3f %7.1f %6.1f%% %8.1f%%\n", name.c_str(), whole, whole / baseline,
                  whole * fps / 10, changes, changes / baseline, changes * fps / 10, redrawn);
      if (name == "sample") {
        const double many = PlayMs(movie, size, n, false, threads);
        std::printf("%-52s %9s %7s %7s %9.3f %7.1f %6.1f%%\n", ("sample, " + std::to_string(threads) + " threads").c_str(),
                    "", "", "", many, many / baseline, many * fps / 10);
      }
    }
    std::printf("\n%dx%d: slowest frame as the full-screen control draws it (%d threads, wall time, each frame at\n"
                "its best of 3 plays) against the frame interval; beside it the slowest frame's processor time on one\n"
                "thread\n",
                size.width, size.height, threads);
    std::printf("%-52s %9s %9s %7s %9s\n", "movie", "slowest", "interval", "share", "1 thread");
    int over = 0;
    for (const Slowest& m : slowest) {
      const bool late = m.ms > m.interval;
      over += late;
      std::printf("%-52s %9.3f %9.3f %6.0f%% %9.3f%s\n", m.name.c_str(), m.ms, m.interval,
                  m.interval > 0 ? 100 * m.ms / m.interval : 0.0, m.cpuOneThread, late ? "  OVER" : "");
    }
    std::printf("%dx%d: %d of %zu movies have a frame over their frame interval%s\n", size.width, size.height,
                over, slowest.size(), over ? ":" : "");
    for (const Slowest& m : slowest)
      if (m.ms > m.interval) std::printf("  %s (%.1f ms, interval %.1f ms)\n", m.name.c_str(), m.ms, m.interval);
  }
  return 0;
}
