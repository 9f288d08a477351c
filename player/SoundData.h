// What a movie holds of sound, as loaded: decoded event sounds, the sound commands of each frame
// and each timeline's stream format. Read-only once loaded. Internal to the player.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "sound/Samples.h"
#include "swf/Reader.h"
#include "swf/Sound.h"

namespace player {

class Movie;
struct Frame;
struct Timeline;

// One sound command of a frame, in tag order: an event sound to start (or stop), or a block of
// the timeline's stream.
struct FrameSound {
  bool streamBlock = false;
  swf::StartSound start;
  std::shared_ptr<const std::vector<uint8_t>> block;
};

struct MovieSounds {
  std::unordered_map<uint16_t, std::shared_ptr<const sound::Samples>> byId;  // DefineSound, decoded
  // DefineButtonSound by button id: kept, never started. A button's state changes only under the
  // pointer, and a screensaver ends at the first input, so no button of ours ever changes state.
  std::unordered_map<uint16_t, swf::ButtonSounds> buttons;
  std::shared_ptr<const sound::Samples> Find(uint16_t id) const {
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
  }
};

// Loader hooks. Each throws swf::ParseError on a cut tag (the caller drops it) and may throw
// std::bad_alloc; the movie is unchanged by a tag that throws.
bool IsTimelineSoundTag(uint16_t code);
void ReadTimelineSoundTag(uint16_t code, swf::Reader& body, Frame& frame, Timeline& timeline);
void ReadDefineSoundTag(swf::Reader& body, MovieSounds& sounds);
void ReadDefineButtonSoundTag(swf::Reader& body, MovieSounds& sounds);

}  // namespace player
