// Share of one core spent on sound per second of playback, for a stream-MP3 movie (made by ffmpeg,
// see tests/sound/make_fixtures.py) and a movie that keeps every voice of the mixer busy. Each movie
// is played twice: with sound (decoding and mixing) and silent (the same frames and scripts, nothing
// decoded or mixed); the difference in processor time is the sound's cost. The baseline, measured
// in the same run, is the cost of one plain 44.1 kHz voice; the figures are also given as ratios
// to it.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "player/Player.h"

namespace {

// Processor time of this thread: other programs on the machine do not count.
double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Run {
  double seconds = 0;     // processor time spent
  double playback = 0;    // seconds of movie played
};

// Plays `playback` seconds of the movie, looping, with sound on or off.
Run Play(const std::vector<uint8_t>& file, double playback, bool sound) {
  auto movie = player::LoadMovie(file.data(), file.size());
  if (!movie) {
    std::fprintf(stderr, "bench_sound: not a movie\n");
    std::exit(1);
  }
  player::Player p(movie);
  p.SetSoundEnabled(sound);
  std::vector<int16_t> out;
  uint64_t frames = 0, target = uint64_t(playback * 44100);
  const double start = CpuSeconds();
  size_t n = p.FrameAudioLength();
  for (;;) {
    out.resize(2 * n);
    if (sound) p.MixAudio(out.data(), n);
    frames += n;
    if (frames >= target) break;
    p.Advance();
    n = p.FrameAudioLength();
  }
  Run r;
  r.seconds = CpuSeconds() - start;
  r.playback = double(frames) / 44100;
  return r;
}

std::vector<uint8_t> Tag(unsigned code, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> t;
  const unsigned head = code << 6 | 0x3f;
  t = {uint8_t(head), uint8_t(head >> 8)};
  for (int i = 0; i < 4; ++i) t.push_back(uint8_t(body.size() >> (8 * i)));
  t.insert(t.end(), body.begin(), body.end());
  return t;
}

// Event sounds started in frame 1 and looping: `count` of them (every SWF rate, mono and stereo,
// with envelopes), or one plain 44.1 kHz mono sound for the baseline.
std::vector<uint8_t> EventVoices(unsigned count, bool plain) {
  std::vector<uint8_t> tags;
  for (unsigned id = 1; id <= count; ++id) {
    const unsigned rateIndex = plain ? 3 : id % 4, stereo = plain ? 0 : (id / 4) % 2;
    const unsigned frames = 2000 + 97 * id;
    std::vector<uint8_t> body = {uint8_t(id), 0, uint8_t(3 << 4 | rateIndex << 2 | 1 << 1 | stereo)};
    for (int i = 0; i < 4; ++i) body.push_back(uint8_t(frames >> (8 * i)));
    for (unsigned i = 0; i < frames * (stereo + 1); ++i) {
      const int16_t s = int16_t(int((i * (7 + id)) % 2000) * 8 - 8000);
      body.push_back(uint8_t(s));
      body.push_back(uint8_t(uint16_t(s) >> 8));
    }
    auto define = Tag(14, body);
    tags.insert(tags.end(), define.begin(), define.end());
    // StartSound: 1000 loops and, unless plain, an envelope from left to right over a second.
    std::vector<uint8_t> start = {uint8_t(id), 0, 0x14, 0xe8, 0x03};  // no multiple: one voice each
    if (!plain) {
      start[2] = 0x1c;
      start.insert(start.end(), {2, 0, 0, 0, 0, 0x00, 0x80, 0, 0,      // at 0: left full
                                 0x44, 0xac, 0, 0, 0, 0, 0x00, 0x80});  // at 44100: right full
    }
    auto s = Tag(15, start);
    tags.insert(tags.end(), s.begin(), s.end());
  }
  for (int f = 0; f < 24; ++f) tags.insert(tags.end(), {0x40, 0x00});  // ShowFrame
  // Header: an empty stage rectangle, 24 frames a second, 24 frames.
  std::vector<uint8_t> body = {0x00, 0x00, 24, 24, 0};
  body.insert(body.end(), tags.begin(), tags.end());
  body.insert(body.end(), {0, 0});
  std::vector<uint8_t> file = {'F', 'W', 'S', 8};
  const uint32_t size = uint32_t(body.size() + 8);
  for (int i = 0; i < 4; ++i) file.push_back(uint8_t(size >> (8 * i)));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

std::vector<uint8_t> StreamMp3Movie() {
  const std::string dir = "/tmp/bench_sound_fixtures";
  const std::string command = std::string("python3 ") + BRV_SOURCE_DIR + "/tests/sound/make_fixtures.py " + dir;
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "bench_sound: %s failed (ffmpeg and lame needed)\n", command.c_str());
    std::exit(1);
  }
  std::ifstream in(dir + "/stream_mp3.swf", std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Seconds of processor time that sound adds per second of playback.
double SoundCost(const std::vector<uint8_t>& movie, double playback, Run* withSound = nullptr) {
  Run silent = Play(movie, playback, false);
  Run sound = Play(movie, playback, true);
  if (withSound != nullptr) *withSound = sound;
  return (sound.seconds - silent.seconds) / sound.playback;
}

}  // namespace

int main() {
  const double playback = 120;
  const double baseline = SoundCost(EventVoices(1, true), playback);
  std::printf("baseline: one 44.1 kHz voice costs %.3f %% of one core\n", 100 * baseline);
  const std::pair<const char*, std::vector<uint8_t>> movies[] = {
      {"stream MP3 (ffmpeg)", StreamMp3Movie()}, {"32 event voices", EventVoices(32, false)}};
  for (const auto& [name, movie] : movies) {
    const double cost = SoundCost(movie, playback);
    std::printf("%-20s %.3f %% of one core per second of playback (%.1f x the baseline)\n", name, 100 * cost,
                cost / baseline);
  }
  return 0;
}
