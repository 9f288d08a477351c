// Sound tags: DefineSound, StartSound/StartSound2 with their sound info, SoundStreamHead/Head2,
// SoundStreamBlock and DefineButtonSound. Parsing only; decoding is sound/'s job.
// Every Read* throws swf::ParseError when the tag is cut short (the reader is then past its end);
// the caller drops that tag.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "swf/Reader.h"

namespace swf {

enum SoundTagCode : uint16_t {
  kDefineSound = 14,
  kStartSound = 15,
  kDefineButtonSound = 17,
  kSoundStreamHead = 18,
  kSoundStreamBlock = 19,
  kSoundStreamHead2 = 45,
  kStartSound2 = 89,
};

// SoundFormat values of the 4-bit field.
enum class SoundCodec : uint8_t {
  PcmNative = 0,
  Adpcm = 1,
  Mp3 = 2,
  PcmLittle = 3,
  Nelly16k = 4,
  Nelly8k = 5,
  Nelly = 6,
  Speex = 11,
};

struct SoundFormat {
  SoundCodec codec = SoundCodec::PcmNative;
  uint8_t rateIndex = 0;  // 0: 5512.5 Hz, 1: 11025, 2: 22050, 3: 44100
  bool sixteenBit = true;
  bool stereo = false;
  // Samples per second per channel. The 5.5 kHz rate is really 5512.5 Hz; it is given as 5512
  // here and sound/ keeps the exact ratio (a quarter of 44100).
  int Rate() const;
};

struct DefineSound {
  uint16_t id = 0;
  SoundFormat format;
  uint32_t sampleCount = 0;      // per channel
  const uint8_t* data = nullptr;  // points into the tag's bytes
  size_t size = 0;
};

struct EnvelopePoint {
  uint32_t pos44 = 0;  // in samples at 44.1 kHz from the start of the sound
  uint16_t left = 0, right = 0;  // 0..32768
};

struct SoundInfo {
  bool syncStop = false;
  bool syncNoMultiple = false;
  bool hasInPoint = false, hasOutPoint = false, hasLoops = false;
  uint32_t inPoint = 0, outPoint = 0;  // samples at 44.1 kHz
  uint16_t loops = 1;
  std::vector<EnvelopePoint> envelope;
};

struct StartSound {
  uint16_t id = 0;          // StartSound
  std::string className;    // StartSound2
  SoundInfo info;
};

struct SoundStreamHead {
  SoundFormat playback;
  SoundFormat stream;
  uint16_t samplesPerBlock = 0;
  int16_t latencySeek = 0;  // MP3 only
};

// DefineButtonSound: a button's sounds for its four state changes, in the tag's order
// (OverUpToIdle, IdleToOverUp, OverUpToOverDown, OverDownToOverUp); id 0 means none.
struct ButtonSounds {
  uint16_t buttonId = 0;
  StartSound changes[4];
};

DefineSound ReadDefineSound(Reader& r);
SoundInfo ReadSoundInfo(Reader& r);
StartSound ReadStartSound(Reader& r, bool version2);
SoundStreamHead ReadSoundStreamHead(Reader& r);
ButtonSounds ReadDefineButtonSound(Reader& r);

}  // namespace swf
