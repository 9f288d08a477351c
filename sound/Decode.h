// Turns a movie's sound data into samples: event sounds whole, stream sounds block by block.
// PCM and ADPCM are decoded by our own code (the same samples everywhere), MP3 by the platform's
// decoder (sound/Mp3.h). Nellymoser and Speex are not played: they give no samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "sound/Mp3.h"
#include "sound/Samples.h"
#include "swf/Sound.h"

namespace sound {

// The samples of a DefineSound, at most `sampleCount` frames of them (MP3: after skipping the
// SeekSamples the data begins with). Null for codecs we do not play, or when nothing decodes.
// Never throws on bad data; may throw std::bad_alloc.
std::shared_ptr<const Samples> DecodeSound(const swf::SoundFormat& format, const uint8_t* data, size_t size,
                                           uint32_t sampleCount);

// Whether sounds of this codec give samples.
bool Playable(swf::SoundCodec codec);

// Decodes the SoundStreamBlocks of one stream in order; MP3 keeps its decoder across blocks.
class StreamDecoder {
 public:
  explicit StreamDecoder(const swf::SoundStreamHead& head);
  bool Playable() const;
  // Appends the block's samples to `into` (whose rate and channels it sets from the first block
  // that decodes). `first` says this block starts a new voice: an MP3 block's SeekSamples are then
  // skipped. Never throws on bad data; may throw std::bad_alloc.
  void Decode(const uint8_t* block, size_t size, bool first, Samples& into);

 private:
  swf::SoundStreamHead head_;
  std::unique_ptr<Mp3Decoder> mp3_;
  size_t skip_ = 0;  // MP3 samples still to drop
};

}  // namespace sound
