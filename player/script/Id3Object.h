// A loaded sound's ID3 tag as scripts see it: Sound.id3 and onID3. Internal to the interpreter.
#pragma once

#include <vector>

#include "player/Script.h"
#include "sound/Id3.h"

namespace player {

// At the end of the frame (before onLoad, which the caller queues after this), the frames go
// into the sound's id3 object and its onID3 runs. The object is made on first use, without a
// prototype, and the member is then read-only; a member id3 the script set itself before keeps
// its value (the frames go into it when it is an object). Each frame sets its id, a repeated id
// becoming an array of its texts, and before it the documented short name (comment, album,
// genre, songname, artist, track, year). Nothing is queued when `frames` is empty; false when
// the queue was full.
bool TellId3AtFrameEnd(Machine& m, const Value& sound, const std::vector<sound::Id3Frame>& frames);

}  // namespace player
