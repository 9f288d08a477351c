// Sound tags into the movie: DefineSound decoded once at load; DefineButtonSound kept; StartSound and stream blocks kept
// with their frame; the stream head with its timeline.
#include "player/Movie.h"
#include "sound/Decode.h"
#include "swf/Sound.h"

namespace player {

bool IsTimelineSoundTag(uint16_t code) {
  switch (code) {
    case swf::kStartSound:
    case swf::kStartSound2:
    case swf::kSoundStreamHead:
    case swf::kSoundStreamHead2:
    case swf::kSoundStreamBlock:
      return true;
    default:
      return false;
  }
}

void ReadTimelineSoundTag(uint16_t code, swf::Reader& body, Frame& frame, Timeline& timeline) {
  FrameSound s;
  switch (code) {
    case swf::kStartSound:
    case swf::kStartSound2:
      s.start = swf::ReadStartSound(body, code == swf::kStartSound2);
      frame.sounds.push_back(std::move(s));
      break;
    case swf::kSoundStreamHead:
    case swf::kSoundStreamHead2:
      timeline.stream = std::make_shared<const swf::SoundStreamHead>(swf::ReadSoundStreamHead(body));
      break;
    case swf::kSoundStreamBlock:
      // Blocks before any head have no format: they are not played.
      if (!timeline.stream || !sound::Playable(timeline.stream->stream.codec)) break;
      s.streamBlock = true;
      s.block = std::make_shared<const std::vector<uint8_t>>(body.Current(), body.Current() + body.Remaining());
      frame.sounds.push_back(std::move(s));
      break;
    default:
      break;
  }
}

void ReadDefineSoundTag(swf::Reader& body, MovieSounds& sounds) {
  swf::DefineSound d = swf::ReadDefineSound(body);
  auto samples = sound::DecodeSound(d.format, d.data, d.size, d.sampleCount);
  if (samples) sounds.byId[d.id] = std::move(samples);
}

void ReadDefineButtonSoundTag(swf::Reader& body, MovieSounds& sounds) {
  swf::ButtonSounds b = swf::ReadDefineButtonSound(body);
  sounds.buttons[b.buttonId] = std::move(b);
}

}  // namespace player
