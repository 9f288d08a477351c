/*
 * Resamples voices to 44.1 kHz and sums them into 16-bit stereo. Start and StartStream create
 * voices; for each one Mix has MixVoice step through the source in 16.16 fixed point, apply
 * envelope and gains and add to a shared 32-bit accumulator, which is clamped once all voices are
 * in. Event voices share their samples and end by themselves, their ids then waiting for
 * TakeFinished. Stream voices own a queue that AppendStream fills and Mix trims, and they last
 * until stopped. Samples must be appended ahead of Mix, since a drained queue gives silence.
 */
#include "sound/Mixer.h"

#include <algorithm>

namespace sound {
namespace {

// Source frames per output frame in 16.16 fixed point. The SWF rates are exact ratios of 44.1 kHz
// (5.5 kHz is 5512.5 Hz); MP3's other rates are rounded once here.
uint32_t StepFor(int rate) {
  struct RateStep {
    int rate;
    uint32_t step;
  };
  static const RateStep kSteps[] = {{5512, 0x2000}, {11025, 0x4000}, {22050, 0x8000}, {44100, 0x10000}};
  for (const auto& e : kSteps)
    if (e.rate == rate) return e.step;
  // The step must not be 0, as MixVoice and StreamOutputLeft divide by it: rates of zero or less
  // play as 44.1 kHz, and even a rate of 1 gives 65536 / 44100 = 1. 48000 gives 71331, about 1.088
  // source frames per output frame.
  if (rate <= 0) return 0x10000;
  return uint32_t((uint64_t(std::min(rate, 192000)) << 16) / kOutputRate);
}

// Percent gains to 16.16 coefficients of a 2x2 matrix: ll, rl (into left), lr, rr (into right).
struct Matrix {
  int64_t ll, rl, lr, rr;
};

// Two percentages multiply, hence the division by 10000: 100 at volume 100 gives 65536, which is
// 1.0, and 50 at volume 50 gives 16384, a quarter.
Matrix ToMatrix(const Gains& g) {
  auto clampPercent = [](int v) { return int64_t(std::clamp(v, -1000, 1000)); };
  const int64_t vol = clampPercent(g.volume);
  auto coeff = [&](int percent) { return clampPercent(percent) * vol * 65536 / 10000; };
  return {coeff(g.leftToLeft), coeff(g.rightToLeft), coeff(g.leftToRight), coeff(g.rightToRight)};
}

// Matrix product that applies `inner` (the voice) first, then `outer` (the master). With its bound
// a voice adds at most 2 * 100 * 32768 = 6553600 to a channel, so 32 voices stay well inside
// int32_t.
Matrix Compose(const Matrix& outer, const Matrix& inner) {
  static constexpr int64_t kMax = int64_t(100) << 16;  // a hundredfold at most: no overflow in the mix
  auto c = [](int64_t v) { return std::clamp(v >> 16, -kMax, kMax); };
  return {c(outer.ll * inner.ll + outer.rl * inner.lr), c(outer.ll * inner.rl + outer.rl * inner.rr),
          c(outer.lr * inner.ll + outer.rr * inner.lr), c(outer.lr * inner.rl + outer.rr * inner.rr)};
}

}  // namespace

// `pos` >> 16 indexes a frame of Source(), and its low 16 bits are the fraction towards the next
// frame. For a stream it is relative to the queue's current front, which moves when Mix trims it.
struct Mixer::Voice {
  VoiceId id = 0;
  uint64_t group = 0;
  uint32_t soundKey = 0;
  bool stream = false;
  std::shared_ptr<const Samples> samples;  // event voice
  Samples queue;                           // stream voice: frames not yet dropped
  uint64_t pos = 0;                        // 16.16 source frames from the data's start
  uint32_t step = 0x10000;
  uint64_t startFrame = 0, endFrame = 0;   // event voice: the played range in source frames
  int loopsLeft = 1;
  std::vector<swf::EnvelopePoint> envelope;
  size_t envelopeSegment = 0;
  Gains gains;
  bool done = false;

  const Samples& Source() const { return stream ? queue : *samples; }
};

// Defined here because destroying `voices_` needs the complete Voice, which the header just
// declares.
Mixer::Mixer() = default;
Mixer::~Mixer() = default;

VoiceId Mixer::Start(VoiceStart start) {
  if (voices_.size() >= kMaxVoices || !start.samples || start.samples->Frames() == 0) return 0;
  auto v = std::make_unique<Voice>();
  const Samples& s = *start.samples;
  v->step = StepFor(s.rate);
  // In and out points count 44.1 kHz samples: to source frames through the step.
  auto toSource = [&](uint32_t at44) { return (uint64_t(at44) * v->step) >> 16; };
  // At 22050 Hz an in point of 44100 becomes source frame 22050. Both points are cut to the data
  // and an empty range is refused, so a loop restart in MixVoice always has a frame to play.
  v->startFrame = std::min<uint64_t>(toSource(start.inPoint44), s.Frames());
  v->endFrame = start.outPoint44 > 0 ? std::min<uint64_t>(toSource(start.outPoint44), s.Frames()) : s.Frames();
  if (v->endFrame <= v->startFrame) return 0;
  v->pos = v->startFrame << 16;
  v->loopsLeft = std::max(1, start.loops);
  v->samples = std::move(start.samples);
  v->envelope = std::move(start.envelope);
  v->gains = start.gains;
  v->group = start.group;
  v->soundKey = start.soundKey;
  v->id = nextId_++;
  // 0 means no voice, so the counter skips it when it wraps.
  if (nextId_ == 0) nextId_ = 1;
  VoiceId id = v->id;
  voices_.push_back(std::move(v));
  return id;
}

VoiceId Mixer::StartStream(uint64_t group) {
  if (voices_.size() >= kMaxVoices) return 0;
  auto v = std::make_unique<Voice>();
  v->stream = true;
  v->queue.channels = 0;  // fixed by the first append
  v->group = group;
  v->id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;
  VoiceId id = v->id;
  voices_.push_back(std::move(v));
  return id;
}

void Mixer::AppendStream(VoiceId id, const Samples& samples) {
  Voice* v = Find(id);
  if (v == nullptr || !v->stream || samples.channels < 1 || samples.channels > 2) return;
  if (v->queue.channels == 0) {
    v->queue.channels = samples.channels;
    v->queue.rate = samples.rate;
    v->step = StepFor(samples.rate);
  }
  // The queue has one step and one channel count for all its frames, so samples of another layout
  // cannot join it.
  if (samples.channels != v->queue.channels || samples.rate != v->queue.rate) return;
  v->queue.data.insert(v->queue.data.end(), samples.data.begin(), samples.data.end());
}

size_t Mixer::StreamQueued(VoiceId id) const {
  const Voice* v = Find(id);
  if (v == nullptr || !v->stream) return 0;
  const uint64_t at = v->pos >> 16;
  return v->queue.Frames() > at ? size_t(v->queue.Frames() - at) : 0;
}

size_t Mixer::StreamOutputLeft(VoiceId id) const {
  const Voice* v = Find(id);
  if (v == nullptr || !v->stream) return 0;
  const uint64_t end = uint64_t(v->queue.Frames()) << 16;
  if (end <= v->pos) return 0;
  // Rounded up, as a partial step still takes an output frame: one frame left at 22050 Hz is
  // (65536 + 32767) / 32768 = 2 output frames.
  return size_t((end - v->pos + v->step - 1) / v->step);
}

Mixer::Voice* Mixer::Find(VoiceId id) {
  for (auto& v : voices_)
    if (v->id == id) return v.get();
  return nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceId id) const {
  for (const auto& v : voices_)
    if (v->id == id) return v.get();
  return nullptr;
}

// Voices removed by the Stop methods are not added to `finished_`; TakeFinished reports natural
// ends.
void Mixer::Stop(VoiceId id) {
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [id](const auto& v) { return v->id == id; }),
                voices_.end());
}

void Mixer::StopGroup(uint64_t group) {
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [group](const auto& v) { return v->group == group; }),
                voices_.end());
}

void Mixer::StopSound(uint32_t soundKey) {
  // Key 0 marks voices without a sound key, streams among them; matching it would stop them all.
  if (soundKey == 0) return;
  voices_.erase(
      std::remove_if(voices_.begin(), voices_.end(), [soundKey](const auto& v) { return v->soundKey == soundKey; }),
      voices_.end());
}

void Mixer::StopAll() { voices_.clear(); }

bool Mixer::Playing(VoiceId id) const { return Find(id) != nullptr; }

bool Mixer::PlayingSound(uint32_t soundKey) const {
  for (const auto& v : voices_)
    if (soundKey != 0 && v->soundKey == soundKey) return true;
  return false;
}

// Heard from the next Mix on, since MixVoice builds its matrix once per call.
void Mixer::SetGains(VoiceId id, const Gains& gains) {
  if (Voice* v = Find(id)) v->gains = gains;
}

void Mixer::SetGroupGains(uint64_t group, const Gains& gains) {
  for (auto& v : voices_)
    if (v->group == group) v->gains = gains;
}

double Mixer::PositionMs(VoiceId id) const {
  const Voice* v = Find(id);
  // Trimming the queue rebases a stream's `pos`, so it does not tell the time since the start.
  if (v == nullptr || v->stream) return 0;
  const double rate = v->samples->rate == 5512 ? 5512.5 : v->samples->rate;
  return double(v->pos >> 16) * 1000.0 / rate;
}

std::vector<VoiceId> Mixer::TakeFinished() {
  std::vector<VoiceId> out;
  out.swap(finished_);
  return out;
}

void Mixer::MixVoice(Voice& v, int32_t* acc, size_t frames) {
  const Samples& s = v.Source();
  if (s.channels < 1) return;  // a stream that has had no samples yet
  const Matrix m = Compose(ToMatrix(master_), ToMatrix(v.gains));
  const int16_t* data = s.data.data();
  const size_t channels = size_t(s.channels);
  const uint64_t end = v.stream ? s.Frames() : v.endFrame;
  for (size_t i = 0; i < frames; ++i) {
    uint64_t at = v.pos >> 16;
    if (at >= end) {
      if (v.stream) return;  // waits for more, silent
      // `loopsLeft` counts the pass just ended, so 1 plays once. The end is noticed when a further
      // frame is asked for: a voice whose last frame exactly fills a Mix call finishes in the next
      // one.
      if (--v.loopsLeft > 0) {
        v.pos = v.startFrame << 16;
        v.envelopeSegment = 0;
        at = v.startFrame;
      } else {
        v.done = true;
        return;
      }
    }
    const int32_t frac = int32_t(v.pos & 0xffff);
    const bool hasNext = at + 1 < end;
    const int16_t* a = data + at * channels;
    // The last frame of the range is blended with itself, so nothing beyond `end` is read.
    // Otherwise 100 and 200 at fraction 0x8000 give 150.
    const int16_t* b = hasNext ? a + channels : a;
    // The difference of two samples times the fraction needs more than 32 bits.
    int32_t left = a[0] + int32_t((int64_t(b[0]) - a[0]) * frac >> 16);
    int32_t right = channels == 2 ? a[1] + int32_t((int64_t(b[1]) - a[1]) * frac >> 16) : left;
    if (!v.envelope.empty()) {
      // Levels between envelope points are interpolated; before the first and after the last they hold.
      const uint64_t at44 = (v.pos / v.step);
      // Moves forward only, which is why a loop restart resets the segment. Afterwards the next
      // point, if there is one, lies beyond `at44`, so `span` below is positive.
      while (v.envelopeSegment + 1 < v.envelope.size() && v.envelope[v.envelopeSegment + 1].pos44 <= at44)
        ++v.envelopeSegment;
      const swf::EnvelopePoint& p = v.envelope[v.envelopeSegment];
      int64_t levelL = p.left, levelR = p.right;
      if (at44 > p.pos44 && v.envelopeSegment + 1 < v.envelope.size()) {
        const swf::EnvelopePoint& q = v.envelope[v.envelopeSegment + 1];
        const int64_t span = int64_t(q.pos44) - p.pos44, done = int64_t(at44) - p.pos44;
        levelL += (int64_t(q.left) - p.left) * done / span;
        levelR += (int64_t(q.right) - p.right) * done / span;
      }
      // 32768 is full level. Between points (0, level 0) and (1000, level 32768), position 250
      // gives level 8192, turning a sample of 4000 into 1000.
      left = int32_t(left * std::min<int64_t>(levelL, 32768) >> 15);
      right = int32_t(right * std::min<int64_t>(levelR, 32768) >> 15);
    }
    acc[2 * i] += int32_t((left * m.ll + right * m.rl) >> 16);
    acc[2 * i + 1] += int32_t((left * m.lr + right * m.rr) >> 16);
    v.pos += v.step;
  }
}

void Mixer::Mix(int16_t* out, size_t frames) {
  if (voices_.empty()) {
    // Most frames of most movies are silent: no accumulator to fill and clamp.
    std::fill(out, out + 2 * frames, int16_t(0));
    return;
  }
  accumulator_.assign(2 * frames, 0);
  for (auto& v : voices_) MixVoice(*v, accumulator_.data(), frames);
  // Clamping waits for the full sum, so loud voices that partly cancel are not distorted one by
  // one.
  for (size_t i = 0; i < 2 * frames; ++i) out[i] = int16_t(std::clamp(accumulator_[i], -32768, 32767));
  for (auto& v : voices_) {
    if (v->done) finished_.push_back(v->id);
    if (v->stream) {
      // Played frames go, but for the one interpolation still needs.
      const uint64_t at = v->pos >> 16;
      // Trimming waits for more than 8192 played frames, so the remaining data is not shifted down
      // on each call. The upper bound matters because `pos` can step past the queue's end when the
      // step exceeds 1.0.
      if (at > 8192 && at <= v->queue.Frames()) {
        const uint64_t drop = at - 1;
        v->queue.data.erase(v->queue.data.begin(), v->queue.data.begin() + std::ptrdiff_t(drop * v->queue.channels));
        // Moves `pos` with the data and keeps its fraction: at frame 9000, 8999 frames go and
        // playing resumes at frame 1.
        v->pos -= drop << 16;
      }
    }
  }
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const auto& v) { return v->done; }), voices_.end());
  // Bounds the list when TakeFinished is not called; the oldest ids go first.
  if (finished_.size() > 1024) finished_.erase(finished_.begin(), finished_.end() - 1024);
}

}  // namespace sound
