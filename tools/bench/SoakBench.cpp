// bench_soak [--jobs N] [--frames N] [--only NAME_PART] [MOVIE_FOLDER...]: a screensaver runs for
// hours, so every movie of the SWF corpus and of the script suite plays for 100,000 frames (scripts,
// intervals and attachMovie churn included) and its peak memory is taken at 1,000, 10,000 and
// 100,000 frames. It must stay flat: a movie whose peak grows by more than 10 % (and 2 MB) after
// 1,000 frames is reported. The baseline, measured in the same run, is the same process playing
// nothing (an empty movie). Each movie plays in a child process of its own (the peak is per process),
// N at a time. Frames are drawn small (64 x 48) every 100th tick, so drawing caches count too.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "player/Player.h"
#include "render/RasterRenderer.h"

namespace {

const int kCheckpoints[] = {1000, 10000, 100000};
constexpr int kDrawEvery = 100;
constexpr double kGrowthShare = 0.10;
constexpr long kGrowthFloorKb = 2048;

long PeakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;  // kilobytes on Linux
}

double NowSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Worker: plays one movie and prints "peak1k peak10k peak100k seconds" (kilobytes), or "refused".
int PlayOne(const std::string& path, int frames) {
  const std::vector<uint8_t> data = ReadBytes(path);
  std::shared_ptr<const player::Movie> movie = player::LoadMovie(data.data(), data.size());
  if (!movie) {
    std::printf("refused\n");
    return 0;
  }
  const double start = NowSeconds();
  player::Player p(movie);
  render::Image image;
  image.width = 64;
  image.height = 48;
  image.pixels.assign(size_t(image.width) * image.height, 0);
  const double scale = std::min(64.0 / p.StageWidth(), 48.0 / p.StageHeight());
  std::vector<long> peaks;
  size_t next = 0;
  for (int frame = 1; frame <= frames; ++frame) {
    if (frame > 1) p.Advance();
    if (frame % kDrawEvery == 0) {
      render::RasterRenderer r(image);
      r.Clear(p.BackgroundColor());
      p.Render(r, render::Matrix::Scale(scale, scale));
    }
    if (next < std::size(kCheckpoints) && frame == std::min(kCheckpoints[next], frames)) {
      peaks.push_back(PeakKb());
      ++next;
    }
  }
  while (peaks.size() < std::size(kCheckpoints)) peaks.push_back(PeakKb());
  std::printf("%ld %ld %ld %.1f\n", peaks[0], peaks[1], peaks[2], NowSeconds() - start);
  return 0;
}

struct Result {
  std::string name;
  bool refused = false, failed = false;
  long peak[3] = {0, 0, 0};
  double seconds = 0;
};

// Runs the worker for each movie, `jobs` at a time.
std::vector<Result> RunAll(const char* self, const std::vector<std::string>& movies, int jobs, int frames) {
  std::vector<Result> results(movies.size());
  struct Running {
    pid_t pid;
    size_t index;
    std::string out;
  };
  std::vector<Running> running;
  size_t next = 0;
  const std::string tmp = std::filesystem::temp_directory_path() / ("bench_soak." + std::to_string(getpid()));
  std::filesystem::create_directories(tmp);
  while (next < movies.size() || !running.empty()) {
    while (next < movies.size() && int(running.size()) < jobs) {
      std::fflush(stdout);  // or the child would write our buffered lines again
      const std::string out = tmp + "/" + std::to_string(next);
      pid_t pid = fork();
      if (pid == 0) {
        if (!std::freopen(out.c_str(), "w", stdout)) _exit(3);
        execl(self, self, "--play", movies[next].c_str(), std::to_string(frames).c_str(), nullptr);
        _exit(3);
      }
      running.push_back({pid, next, out});
      ++next;
    }
    int status = 0;
    pid_t done = wait(&status);
    auto it = std::find_if(running.begin(), running.end(), [&](const Running& r) { return r.pid == done; });
    if (it == running.end()) continue;
    Result& r = results[it->index];
    r.name = std::filesystem::path(movies[it->index]).parent_path().filename().string();
    std::ifstream in(it->out);
    std::string first;
    in >> first;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      r.failed = true;
    } else if (first == "refused") {
      r.refused = true;
    } else {
      r.peak[0] = std::atol(first.c_str());
      in >> r.peak[1] >> r.peak[2] >> r.seconds;
    }
    std::filesystem::remove(it->out);
    std::fprintf(stderr, "\r%zu of %zu movies", next - running.size() + 1, movies.size());
    running.erase(it);
  }
  std::fprintf(stderr, "\n");
  std::filesystem::remove_all(tmp);
  return results;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--play") == 0) return PlayOne(argv[2], std::atoi(argv[3]));
  int jobs = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
  int frames = kCheckpoints[2];
  std::string only;
  std::vector<std::string> folders;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--jobs" && i + 1 < argc) {
      jobs = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--frames" && i + 1 < argc) {
      frames = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--only" && i + 1 < argc) {
      only = argv[++i];
    } else {
      folders.push_back(a);
    }
  }
  if (folders.empty()) folders = {BRV_SOURCE_DIR "/../shared/swf-corpus", BRV_SOURCE_DIR "/../shared/avm1-suite"};
  std::vector<std::string> movies;
  for (const std::string& folder : folders) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      for (const char* name : {"movie.swf", "test.swf"}) {
        const auto path = entry.path() / name;
        if (std::filesystem::exists(path) && entry.path().filename().string().find(only) != std::string::npos)
          movies.push_back(path.string());
      }
    }
  }
  std::sort(movies.begin(), movies.end());
  if (movies.empty()) {
    std::fprintf(stderr, "bench_soak: no movies under the folders given\n");
    return 1;
  }
  // The baseline: an empty movie (a header and an end tag) in the same kind of process.
  const std::string empty = std::filesystem::temp_directory_path() / "bench_soak_empty.swf";
  {
    const uint8_t bytes[] = {'F', 'W', 'S', 8, 17, 0, 0, 0, 0x00, 0, 12, 1, 0, 0, 0};
    std::ofstream(empty, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }
  std::printf("bench_soak: %zu movies, %d frames each, %d at a time\n", movies.size(), frames, jobs);
  Result base = RunAll(argv[0], {empty}, 1, frames)[0];
  std::filesystem::remove(empty);
  std::vector<Result> results = RunAll(argv[0], movies, jobs, frames);
  std::printf("%-60s %10s %10s %10s %8s %8s\n", "movie", "peak 1k", "peak 10k", "peak 100k", "x base", "seconds");
  std::printf("%-60s %7ld KB %7ld KB %7ld KB %8.2f %8.1f\n", "(baseline: empty movie)", base.peak[0], base.peak[1],
              base.peak[2], 1.0, base.seconds);
  int grown = 0, failed = 0, refused = 0;
  long worst = 0;
  for (const Result& r : results) {
    if (r.failed || r.refused) {
      std::printf("%-60s %s\n", r.name.c_str(), r.failed ? "FAILED (crashed or stopped)" : "refused (not a movie)");
      failed += r.failed, refused += r.refused;
      continue;
    }
    const long growth = r.peak[2] - r.peak[0];
    const bool grows = growth > kGrowthFloorKb && growth > r.peak[0] * kGrowthShare;
    grown += grows;
    worst = std::max(worst, growth);
    std::printf("%-60s %7ld KB %7ld KB %7ld KB %8.2f %8.1f%s\n", r.name.c_str(), r.peak[0], r.peak[1], r.peak[2],
                double(r.peak[2]) / std::max(1L, base.peak[2]), r.seconds, grows ? "  GROWS" : "");
  }
  std::printf("\n%zu movies: %d grow after frame 1,000 (more than 10 %% and 2 MB), %d failed, %d refused; "
              "largest growth from 1,000 to the last frame %ld KB\n",
              movies.size(), grown, failed, refused, worst);
  return grown || failed ? 1 : 0;
}
