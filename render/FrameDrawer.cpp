#include "render/FrameDrawer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "render/Damage.h"
#include "render/PixelMath.h"
#include "render/RasterRenderer.h"

namespace render {

namespace {

constexpr int kMaxThreads = 16;
// Bands thinner than this cost more in walking the frame's calls than they save.
constexpr int kMinBandRows = 32;

}  // namespace

int DefaultDrawThreads() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : int(std::min(n, 8u));
}

struct FrameDrawer::State {
  int threads = 1;
  bool antiAlias = true;
  bool whole = true;  // the next frame is drawn whole
  Rgba background;
  Image image;
  DrawList previous;
  std::vector<std::unique_ptr<RasterRenderer>> renderers;  // one per thread, bound to `image`

  // The batch the threads work on.
  const DrawList* frame = nullptr;
  std::vector<PixelRect> jobs;
  std::atomic<size_t> nextJob{0};
  std::mutex mutex;
  std::condition_variable wake, done;
  uint64_t batch = 0;  // counts batches handed out
  int busy = 0;        // helper threads still working on the batch
  bool quit = false;
  std::exception_ptr failure;
  std::vector<std::thread> helpers;

  void RunJobs(int worker) {
    try {
      RasterRenderer& r = *renderers[size_t(worker)];
      for (size_t i = nextJob++; i < jobs.size(); i = nextJob++) {
        const PixelRect& job = jobs[i];
        r.SetClip(job.x0, job.y0, job.x1, job.y1);
        r.Clear(background);
        Replay(*frame, r, &job);
      }
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex);
      if (!failure) failure = std::current_exception();
      nextJob = jobs.size();  // the others stop too
    }
  }

  void Helper(int worker) {
    uint64_t seen = 0;
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [&] { return quit || batch != seen; });
        if (quit) return;
        seen = batch;
      }
      RunJobs(worker);
      std::lock_guard<std::mutex> lock(mutex);
      if (--busy == 0) done.notify_one();
    }
  }

  // Runs the jobs on this thread and the helpers; returns when all are drawn.
  void RunBatch() {
    nextJob = 0;
    failure = nullptr;
    if (!helpers.empty() && jobs.size() > 1) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        busy = int(helpers.size());
        ++batch;
      }
      wake.notify_all();
      RunJobs(0);
      std::unique_lock<std::mutex> lock(mutex);
      done.wait(lock, [&] { return busy == 0; });
    } else {
      RunJobs(0);
    }
    if (failure) std::rethrow_exception(failure);
  }

  void StopHelpers() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      quit = true;
    }
    wake.notify_all();
    for (std::thread& t : helpers) t.join();
    helpers.clear();
  }
};

FrameDrawer::FrameDrawer(int threads) : s_(new State) {
  s_->threads = std::clamp(threads, 1, kMaxThreads);
  try {
    for (int i = 1; i < s_->threads; ++i) s_->helpers.emplace_back([this, i] { s_->Helper(i); });
  } catch (...) {
    s_->StopHelpers();
    throw;
  }
}

FrameDrawer::~FrameDrawer() { s_->StopHelpers(); }

void FrameDrawer::SetAntiAlias(bool on) {
  if (on != s_->antiAlias) s_->whole = true;
  s_->antiAlias = on;
}

void FrameDrawer::Invalidate() { s_->whole = true; }

const Image& FrameDrawer::Pixels() const { return s_->image; }

std::vector<PixelRect> FrameDrawer::Draw(DrawList frame, int width, int height, Rgba background) {
  State& s = *s_;
  width = std::max(width, 0);
  height = std::max(height, 0);
  background.a = 255;
  if (s.image.width != width || s.image.height != height || s.renderers.empty()) {
    s.whole = true;
    s.renderers.clear();
    s.image.pixels.clear();
    s.image.width = width;
    s.image.height = height;
    s.image.pixels.assign(size_t(width) * size_t(height), 0);
    for (int i = 0; i < s.threads; ++i) s.renderers.push_back(std::make_unique<RasterRenderer>(s.image));
  }
  if (!(background == s.background)) s.whole = true;
  s.background = background;
  for (auto& r : s.renderers) r->SetAntiAlias(s.antiAlias);

  const PixelRect target{0, 0, width, height};
  std::vector<PixelRect> region;
  if (s.whole || frame.needsWholeFrame) {
    region.push_back(target);
  } else {
    region = ChangedRegion(s.previous, frame, target);
  }
  // Until this frame is drawn in full, the buffer is not what `previous` says.
  s.whole = true;
  s.previous = DrawList();
  s.frame = &frame;
  s.jobs.clear();
  if (frame.needsWholeFrame) {
    // Groups whose filters or Alpha mode reach over their own bounds: one pass over everything.
    s.jobs.push_back(target);
  } else {
    for (const PixelRect& r : region) {
      const int rows = r.y1 - r.y0;
      const int bands = std::max(1, std::min(s.threads, rows / kMinBandRows));
      for (int b = 0; b < bands; ++b) {
        s.jobs.push_back({r.x0, r.y0 + int(int64_t(rows) * b / bands), r.x1, r.y0 + int(int64_t(rows) * (b + 1) / bands)});
      }
    }
  }
  if (!target.Empty()) s.RunBatch();
  s.frame = nullptr;
  s.previous = std::move(frame);
  s.whole = false;
  if (target.Empty()) region.clear();
  return region;
}

}  // namespace render
