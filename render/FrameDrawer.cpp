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

void CopyRect(const Image& from, Image& to, const PixelRect& r) {
  for (int y = r.y0; y < r.y1; ++y) {
    const auto row = static_cast<std::ptrdiff_t>(y) * from.width;
    std::copy(from.pixels.begin() + row + r.x0, from.pixels.begin() + row + r.x1, to.pixels.begin() + row + r.x0);
  }
}

// Whether `frame` starts with the `count` calls of `base`.
bool StartsWith(const DrawList& frame, const DrawList& base, size_t count) {
  return SharedStart(frame, base) >= count;
}

// Splits `r` into up to `threads` bands of whole rows, appended to `jobs`.
void AddBands(const PixelRect& r, int threads, std::vector<PixelRect>* jobs) {
  const int rows = r.y1 - r.y0;
  const int bands = std::max(1, std::min(threads, rows / kMinBandRows));
  for (int b = 0; b < bands; ++b)
    jobs->push_back({r.x0, r.y0 + int(int64_t(rows) * b / bands), r.x1, r.y0 + int(int64_t(rows) * (b + 1) / bands)});
}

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
  // The frame's first calls that stay the same from frame to frame (a still background, say),
  // drawn once: changed rectangles start from these pixels instead of drawing those calls again.
  Image base;
  DrawList baseCalls;     // holds the calls `base` shows (only their keys are compared)
  size_t baseCount = 0;   // how many; 0: no base
  size_t lastShared = 0;  // SharedStart of the last two frames
  bool buildingBase = false;  // this batch draws `base` from the frame's first `baseCount` calls
  std::vector<std::unique_ptr<RasterRenderer>> renderers;      // one per thread, bound to `image`
  std::vector<std::unique_ptr<RasterRenderer>> baseRenderers;  // one per thread, bound to `base`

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
      for (size_t i = nextJob++; i < jobs.size(); i = nextJob++) {
        const PixelRect& job = jobs[i];
        if (buildingBase) {
          // The still start alone, into its own buffer: the frame's changed rectangles start from it.
          RasterRenderer& r = *baseRenderers[size_t(worker)];
          r.SetClip(job.x0, job.y0, job.x1, job.y1);
          r.Clear(background);
          Replay(*frame, r, &job, 0, baseCount);
          continue;
        }
        RasterRenderer& r = *renderers[size_t(worker)];
        r.SetClip(job.x0, job.y0, job.x1, job.y1);
        size_t first = 0;
        if (baseCount > 0) {
          CopyRect(base, image, job);
          first = baseCount;
        } else {
          r.Clear(background);
        }
        Replay(*frame, r, &job, first);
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
    s.baseCount = 0;
    s.base = Image();
    s.renderers.clear();
    s.baseRenderers.clear();
    s.image.pixels.clear();
    s.image.width = width;
    s.image.height = height;
    s.image.pixels.assign(size_t(width) * size_t(height), 0);
    // The still start's buffer too, now: this frame is drawn whole anyway, and a buffer the size of
    // the screen costs a frame interval or more of page faults at 4K, which a later frame that
    // builds the base would otherwise pay on top of its whole draw.
    s.base.width = width, s.base.height = height;
    s.base.pixels.assign(s.image.pixels.size(), 0);
    for (int i = 0; i < s.threads; ++i) {
      s.renderers.push_back(std::make_unique<RasterRenderer>(s.image));
      s.baseRenderers.push_back(std::make_unique<RasterRenderer>(s.base));
    }
  }
  if (!(background == s.background)) s.whole = true;
  if (s.whole) s.baseCount = 0;
  s.background = background;
  for (auto& r : s.renderers) r->SetAntiAlias(s.antiAlias);
  for (auto& r : s.baseRenderers) r->SetAntiAlias(s.antiAlias);

  const PixelRect target{0, 0, width, height};
  std::vector<PixelRect> region;
  if (s.whole || frame.needsWholeFrame) {
    region.push_back(target);
  } else {
    region = ChangedRegion(s.previous, frame, target);
  }
  // A base that the frame no longer starts with goes; a start that stayed the same over the last
  // three frames becomes the new base (one that changes every frame would cost a copy for nothing).
  // Building it draws only those calls over the whole buffer; the frame itself is still drawn only
  // in its changed region, from the new base.
  size_t buildBase = 0;
  const size_t shared = SharedStart(s.previous, frame);
  if (frame.needsWholeFrame || (s.baseCount > 0 && !StartsWith(frame, s.baseCalls, s.baseCount))) s.baseCount = 0;
  if (!frame.needsWholeFrame && s.baseCount == 0 && shared > 0 && shared == s.lastShared) buildBase = shared;
  s.lastShared = shared;
  // Until this frame is drawn in full, the buffer is not what `previous` says.
  s.whole = true;
  s.previous = DrawList();
  s.frame = &frame;
  if (buildBase > 0 && !target.Empty()) {
    s.baseCount = buildBase;
    s.buildingBase = true;
    s.jobs.clear();
    AddBands(target, s.threads, &s.jobs);
    try {
      s.RunBatch();
    } catch (...) {
      s.baseCount = 0;
      s.buildingBase = false;
      throw;
    }
    s.buildingBase = false;
    s.baseCalls.commands.assign(frame.commands.begin(), frame.commands.begin() + static_cast<std::ptrdiff_t>(buildBase));
  }
  s.jobs.clear();
  if (frame.needsWholeFrame) {
    // Groups whose filters or Alpha mode reach over their own bounds: one pass over everything.
    s.jobs.push_back(target);
  } else {
    for (const PixelRect& r : region) AddBands(r, s.threads, &s.jobs);
  }
  if (!target.Empty()) s.RunBatch();
  s.frame = nullptr;
  s.previous = std::move(frame);
  s.whole = false;
  if (target.Empty()) region.clear();
  return region;
}

}  // namespace render
