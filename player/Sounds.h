// Sound at play time: the mixer of one player, the stream voice of each timeline, the script
// Sound object. Internal to the player; the hooks below are called from the timeline, the
// interpreter and the player.
//
// Sounds belong to the clip whose timeline (or Sound object) started them: a Sound(target)'s
// volume and pan act on the sounds of that clip, a Sound without a target on all sounds; a clip
// that is removed stops its sounds. A stream sound plays while its timeline shows consecutive
// frames with blocks; a jump restarts it at the block of the frame jumped to, a stopped timeline
// lets what is queued play out and ends it.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "sound/Decode.h"
#include "sound/Mixer.h"

namespace player {

struct Clip;
struct Context;
struct Object;

struct SoundState {
  struct Stream {
    sound::VoiceId voice = 0;
    int lastFrame = -2;  // the frame last shown, 0-based
    std::unique_ptr<sound::StreamDecoder> decoder;
  };
  sound::Mixer mixer;
  bool enabled = true;
  std::unordered_map<const Clip*, Stream> streams;
  std::unordered_map<uint64_t, sound::Gains> groupGains;  // Sound(target) transforms by clip
  // Sound objects and the voices they started: kept alive until those end (each ending voice is
  // an onSoundComplete).
  std::vector<std::pair<Object*, sound::VoiceId>> playing;
};

// Starts the sounds of the frame `clip` shows now, and feeds its stream.
void PlayFrameSounds(Clip& clip);
// Stops what `clip` started (it is going away).
void StopClipSounds(Context& ctx, const Clip& clip);
void StopAllSounds(Context& ctx);
// Adds Sound and stopAllSounds to the globals.
void InitSoundGlobals(Context& ctx, Object* globals);
// Marks the Sound objects that still play, for the collector.
void MarkSounds(Context& ctx);
// End of a tick: streams of stopped or ended timelines end; Sound objects whose voice ended hear
// onSoundComplete; position is brought up to date.
void EndSoundTick(Context& ctx, Clip& root);

}  // namespace player
