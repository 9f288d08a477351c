/*
 * Drives the mixer with sounds simple enough to work out the output by hand. Most tests start
 * voices on constant samples, mix a block and look at single frames or at how long the sound
 * lasts, while the stream test appends its blocks to a running voice. Output is interleaved, so
 * frame n is at out[2 * n] on the left and out[2 * n + 1] on the right. The last test pins a hash
 * of a longer mix.
 */
#include "sound/Mixer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::shared_ptr<const sound::Samples> Constant(int rate, int channels, size_t frames, int16_t value) {
  auto s = std::make_shared<sound::Samples>();
  s->rate = rate;
  s->channels = channels;
  s->data.assign(frames * size_t(channels), value);
  return s;
}

std::vector<int16_t> Mix(sound::Mixer& m, size_t frames) {
  std::vector<int16_t> out(2 * frames);
  m.Mix(out.data(), frames);
  return out;
}

// Output frames until the first silent one.
size_t Sounding(const std::vector<int16_t>& out) {
  // Works as a length only for sounds without silent frames, which is why the callers use non-zero
  // constants.
  size_t i = 0;
  while (i < out.size() / 2 && (out[2 * i] != 0 || out[2 * i + 1] != 0)) ++i;
  return i;
}

TEST(Mixer, ResamplesEachRateToItsLengthAt44k) {
  // The expected length is frames * 44100 / rate: 480 frames at 48000 Hz give 441. The rate 5512
  // stands for 5512.5, exactly an eighth of the output rate, so 100 frames give 800.
  struct Case {
    int rate;
    size_t frames, expected;
  } cases[] = {{5512, 100, 800}, {11025, 100, 400}, {22050, 100, 200}, {44100, 100, 100}, {48000, 480, 441}};
  for (const auto& c : cases) {
    sound::Mixer m;
    sound::VoiceStart v;
    v.samples = Constant(c.rate, 1, c.frames, 1000);
    ASSERT_NE(m.Start(v), 0u);
    auto out = Mix(m, 2000);
    EXPECT_NEAR(double(Sounding(out)), double(c.expected), 1.0) << c.rate;
    EXPECT_EQ(out[0], 1000);
    EXPECT_EQ(m.VoiceCount(), 0u) << "a voice that ended is gone";
  }
}

TEST(Mixer, LoopsInAndOutPoints) {
  // The length is (out - in) * loops, where an out point of 0 means the end: 40 to 100 played
  // twice is 120 frames. Loops of 0 play once. An in point past the out point leaves nothing to
  // play, and Start returns 0.
  struct Case {
    uint32_t in, out;
    int loops;
    size_t expected;
  } cases[] = {{0, 0, 3, 300}, {40, 0, 2, 120}, {0, 50, 2, 100}, {10, 30, 4, 80}, {0, 0, 0, 100}, {90, 20, 1, 0}};
  for (const auto& c : cases) {
    sound::Mixer m;
    sound::VoiceStart v;
    v.samples = Constant(44100, 2, 100, 500);
    v.inPoint44 = c.in;
    v.outPoint44 = c.out;
    v.loops = c.loops;
    sound::VoiceId id = m.Start(v);
    EXPECT_EQ(id != 0, c.expected > 0);
    auto out = Mix(m, 1000);
    EXPECT_EQ(Sounding(out), c.expected) << c.in << " " << c.out << " " << c.loops;
    if (id != 0) {
      EXPECT_EQ(m.TakeFinished(), std::vector<sound::VoiceId>{id});
    }
  }
}

TEST(Mixer, EnvelopeRampsEachChannel) {
  sound::Mixer m;
  sound::VoiceStart v;
  v.samples = Constant(22050, 1, 200, 10000);
  // Position 200 is frame 100 of this 22050 Hz sound, so the ramp ends halfway through its 400
  // output frames. At output frame 100 both channels are at half level, near 5000.
  v.envelope = {{0, 0, 32768}, {200, 32768, 0}};  // positions at 44.1 kHz
  m.Start(v);
  auto out = Mix(m, 400);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 10000);
  EXPECT_NEAR(out[2 * 100], 5000, 60);
  EXPECT_NEAR(out[2 * 100 + 1], 5000, 60);
  EXPECT_EQ(out[2 * 300], 10000) << "after the last point its level holds";
  EXPECT_EQ(out[2 * 300 + 1], 0);
}

TEST(Mixer, VolumePanMasterAndClipping) {
  sound::Mixer m;
  sound::VoiceStart v;
  v.samples = Constant(44100, 1, 10, 20000);
  v.gains.volume = 50;
  v.gains.leftToLeft = 100;
  v.gains.rightToRight = 40;  // pan 60 to the left
  m.Start(v);
  v.gains = sound::Gains();
  // On the left the sum is 10000 + 20000 + 20000 = 50000, which must clip and not wrap to a
  // negative sample.
  m.Start(v);
  m.Start(v);  // three voices of 20000 clip at the top
  auto out = Mix(m, 10);
  EXPECT_EQ(out[0], 32767);
  sound::Mixer quiet;
  quiet.SetMaster({100, 0, 100, 0, 25});
  v.gains.volume = 50;
  v.gains.rightToRight = 0;
  quiet.Start(v);
  out = Mix(quiet, 10);
  // The voice's gain and the master's multiply: 20000 * 50% * 25% = 2500.
  EXPECT_EQ(out[0], 2500);
  EXPECT_EQ(out[1], 0);
}

TEST(Mixer, BoundedVoicesAndStops) {
  sound::Mixer m;
  sound::VoiceStart v;
  v.samples = Constant(44100, 1, 1000, 1);
  v.group = 7;
  v.soundKey = 3;
  for (size_t i = 0; i < sound::Mixer::kMaxVoices; ++i) ASSERT_NE(m.Start(v), 0u);
  EXPECT_EQ(m.Start(v), 0u) << "no voice beyond the limit";
  EXPECT_TRUE(m.PlayingSound(3));
  m.StopGroup(7);
  EXPECT_EQ(m.VoiceCount(), 0u);
  // The limit counts voices now playing, so there is room again after StopGroup.
  sound::VoiceId a = m.Start(v);
  m.StopSound(3);
  EXPECT_FALSE(m.Playing(a));
  EXPECT_TRUE(m.TakeFinished().empty()) << "stopped voices did not finish";
}

TEST(Mixer, StreamWaitsSilentForMoreAndKeepsItsPlace) {
  sound::Mixer m;
  sound::VoiceId id = m.StartStream(1);
  sound::Samples block;
  block.rate = 11025;
  block.channels = 1;
  // Each sample lasts four output frames at 11025 Hz, so the block fills 400 frames and sample 1,
  // of value 100, falls on frame 4.
  for (int i = 0; i < 100; ++i) block.data.push_back(int16_t(i * 100));
  m.AppendStream(id, block);
  auto out = Mix(m, 600);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[2 * 4], 100);
  EXPECT_EQ(out[2 * 2], 50) << "linear between samples";
  EXPECT_EQ(out[2 * 500], 0) << "waits, silent";
  EXPECT_TRUE(m.Playing(id));
  EXPECT_EQ(m.StreamQueued(id), 0u);
  m.AppendStream(id, block);
  out = Mix(m, 8);
  // The new block starts at frame 0 of this mix: the silent frames before it used up none of its
  // samples.
  EXPECT_EQ(out[2 * 4], 100) << "goes on where it waited";
}

TEST(Mixer, InterpolatesBetweenTheExtremes) {
  // From -32768 to 32767 at 5.5 kHz: the difference times the fraction needs more than 32 bits.
  auto s = std::make_shared<sound::Samples>();
  s->rate = 5512;
  s->data = {-32768, 32767, -32768};
  sound::Mixer m;
  sound::VoiceStart v;
  v.samples = s;
  m.Start(v);
  auto out = Mix(m, 24);
  EXPECT_EQ(out[0], -32768);
  // Sample 1 falls on output frame 8, so frame 4 is the mean of -32768 and 32767, or -0.5.
  // Rounding toward zero would give 0.
  EXPECT_EQ(out[2 * 4], -1) << "half way, rounded down";
  EXPECT_EQ(out[2 * 8], 32767);
}

TEST(Mixer, SameSamplesEveryRun) {
  auto run = [] {
    sound::Mixer m;
    auto s = std::make_shared<sound::Samples>();
    s->rate = 22050;
    s->channels = 2;
    for (int i = 0; i < 5000; ++i) s->data.push_back(int16_t((i * 37) % 24000 - 12000));  // integers: no libm in the input
    sound::VoiceStart v;
    v.samples = s;
    v.loops = 2;
    v.envelope = {{0, 32768, 0}, {9000, 0, 32768}};
    v.gains = {70, 20, 90, 10, 80};
    m.Start(v);
    uint64_t hash = 1469598103934665603ull;
    // The sound is 2500 stereo frames, 5000 at the output rate and 10000 for both loops, so the
    // hash also covers the silence after the voice ends.
    for (int16_t x : Mix(m, 22000)) hash = (hash ^ uint16_t(x)) * 1099511628211ull;
    return hash;
  };
  // Compares two fresh mixers first, so state carried from one run to the next shows up apart from
  // a change in the arithmetic.
  EXPECT_EQ(run(), run());
  // The figure pins the integer arithmetic: a change to it is a change of the samples we play.
  EXPECT_EQ(run(), 10517756411879271507ull) << "update the pinned hash after a deliberate change";
}

}  // namespace
