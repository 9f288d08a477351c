// Mixes playing sounds into 44.1 kHz 16-bit stereo: resampling (linear, in integer arithmetic, so
// the same samples come out on every machine), in and out points, loops, envelopes, a 2x2 volume
// matrix per voice (volume and pan) and a master one, at most kMaxVoices at once.
// Not thread-safe: one owner calls it (the player, from one thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sound/Samples.h"
#include "swf/Sound.h"

namespace sound {

using VoiceId = uint32_t;  // 0: no voice

// Output left = in left * leftToLeft + in right * rightToLeft, likewise right; 100 is unity.
// The Sound object's transform in percent (ll, lr, rr, rl).
struct Gains {
  int leftToLeft = 100, leftToRight = 0, rightToRight = 100, rightToLeft = 0;
  int volume = 100;  // applied on top, 0..100 (more is allowed and amplifies)
};

struct VoiceStart {
  std::shared_ptr<const Samples> samples;  // event sounds; null for a stream voice
  uint32_t inPoint44 = 0;                  // first sample played, at 44.1 kHz
  uint32_t outPoint44 = 0;                 // 0: to the end
  int loops = 1;                           // times played; 0 counts as 1
  std::vector<swf::EnvelopePoint> envelope;
  Gains gains;
  uint64_t group = 0;  // the owner's key: StopGroup stops them all
  uint32_t soundKey = 0;  // which sound it plays (for stop and no-multiple); 0: none
};

class Mixer {
 public:
  static constexpr size_t kMaxVoices = 32;

  Mixer();
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // A new voice, or 0 when kMaxVoices play already or there is nothing to play.
  VoiceId Start(VoiceStart start);
  // A stream voice fed by AppendStream: it plays what it was given and waits, silent, for more.
  VoiceId StartStream(uint64_t group);
  // Adds samples to a stream voice (any rate and layout; the first append fixes them, later ones
  // of another layout are dropped). No effect on a finished voice. May throw std::bad_alloc.
  void AppendStream(VoiceId id, const Samples& samples);
  // Frames (at its own rate) queued but not yet played on a stream voice.
  size_t StreamQueued(VoiceId id) const;
  // Output frames until a stream voice has played all it was given.
  size_t StreamOutputLeft(VoiceId id) const;
  void Stop(VoiceId id);
  void StopGroup(uint64_t group);
  void StopSound(uint32_t soundKey);
  void StopAll();
  bool Playing(VoiceId id) const;
  bool PlayingSound(uint32_t soundKey) const;
  void SetGains(VoiceId id, const Gains& gains);
  void SetGroupGains(uint64_t group, const Gains& gains);
  void SetMaster(const Gains& gains) { master_ = gains; }
  const Gains& Master() const { return master_; }
  // Milliseconds played of the voice's current loop from the sound's start; 0 for none.
  double PositionMs(VoiceId id) const;
  size_t VoiceCount() const { return voices_.size(); }

  // Writes `frames` stereo frames (2 * frames samples) of the mix, advancing every voice.
  void Mix(int16_t* out, size_t frames);
  // Voices that reached their end by themselves since the last call, in the order they ended.
  std::vector<VoiceId> TakeFinished();

 private:
  struct Voice;
  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  void MixVoice(Voice& v, int32_t* acc, size_t frames);

  std::vector<std::unique_ptr<Voice>> voices_;
  std::vector<VoiceId> finished_;
  std::vector<int32_t> accumulator_;
  Gains master_;
  VoiceId nextId_ = 1;
};

}  // namespace sound
