// MP3 decoding through the platform's well-kept decoder: Debian's libmpg123 natively, the audio
// compression manager's MP3 codec on Windows (present on every Windows since 2000, and in Wine).
// Neither is ours; the samples they give may differ by a least significant bit or so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace sound {

class Mp3Decoder {
 public:
  // A decoder for one MP3 byte stream; null when the platform has no MP3 codec (the sound is then
  // silent). May throw std::bad_alloc.
  static std::unique_ptr<Mp3Decoder> Create();
  virtual ~Mp3Decoder() = default;

  // Takes the next bytes of the stream (any split, frames may straddle calls) and appends the
  // 16-bit samples of the frames they complete to `out`, interleaved by Channels(). Never throws on
  // bad data: what cannot be decoded is skipped. Rate() and Channels() are 0 until the first frame
  // has been decoded; they do not change after it (later frames of another layout are dropped or
  // converted).
  virtual void Feed(const uint8_t* data, size_t size, std::vector<int16_t>& out) = 0;
  int Rate() const { return rate_; }
  int Channels() const { return channels_; }

 protected:
  int rate_ = 0;
  int channels_ = 0;
};

// The fields of an MPEG audio frame header that decoders need.
struct Mp3FrameHeader {
  int rate = 0;
  int channels = 0;
  int bitrate = 0;          // bits per second
  size_t bytes = 0;         // the whole frame, header included
  int samplesPerFrame = 0;  // per channel
};

// Reads the 4-byte header at `p` (at least 4 bytes). False for anything but a valid MPEG-1, 2 or
// 2.5 layer III header with a bitrate (free format is not supported).
bool ReadMp3FrameHeader(const uint8_t* p, Mp3FrameHeader& header);

}  // namespace sound
