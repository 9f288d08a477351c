/*
 * Decodes sound data to interleaved 16-bit samples, either whole in one call or block by block for
 * a stream. Both ways look the codec up in one table; an entry with a plain function decodes
 * directly, while MP3 goes through a decoder object and then loses its leading seek samples. A
 * stream keeps that object and the count still to be skipped between calls, so its blocks must
 * arrive in order.
 */
#include "sound/Decode.h"

#include <algorithm>

#include "sound/Adpcm.h"

namespace sound {
namespace {

using swf::SoundCodec;

// Little-endian (and, as the original player ran on little-endian machines, native) PCM.
void DecodePcm(const swf::SoundFormat& f, const uint8_t* data, size_t size, size_t maxFrames, std::vector<int16_t>& out) {
  const size_t channels = f.stereo ? 2 : 1;
  const size_t bytesPerFrame = channels * (f.sixteenBit ? 2 : 1);
  // Rounding down drops a partial last frame, so the loop never reads beyond `size`.
  const size_t frames = std::min(size / bytesPerFrame, maxFrames);
  out.reserve(out.size() + frames * channels);
  for (size_t i = 0; i < frames * channels; ++i) {
    if (f.sixteenBit) {
      out.push_back(int16_t(data[2 * i] | data[2 * i + 1] << 8));
    } else {
      // Byte 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
      out.push_back(int16_t((int(data[i]) - 128) * 256));  // 8-bit PCM is unsigned
    }
  }
}

void DecodeAdpcmFormat(const swf::SoundFormat& f, const uint8_t* data, size_t size, size_t maxFrames,
                       std::vector<int16_t>& out) {
  DecodeAdpcm(data, size, f.stereo ? 2 : 1, maxFrames, out);
}

using Decoder = void (*)(const swf::SoundFormat&, const uint8_t*, size_t, size_t, std::vector<int16_t>&);

struct CodecEntry {
  SoundCodec codec;
  Decoder decode;  // null: MP3, which needs a decoder object
};
constexpr CodecEntry kCodecs[] = {
    {SoundCodec::PcmNative, DecodePcm},
    {SoundCodec::PcmLittle, DecodePcm},
    {SoundCodec::Adpcm, DecodeAdpcmFormat},
    {SoundCodec::Mp3, nullptr},
};

const CodecEntry* FindCodec(SoundCodec codec) {
  for (const auto& e : kCodecs)
    if (e.codec == codec) return &e;
  return nullptr;
}

// Frames of MP3 output in `samples` beyond `skip`, dropped from the front.
void DropFront(std::vector<int16_t>& samples, size_t offset, size_t count) {
  // `offset` must not exceed the size, or the unsigned subtraction wraps and the clamp no longer
  // limits the erase.
  count = std::min(count, samples.size() - offset);
  samples.erase(samples.begin() + std::ptrdiff_t(offset), samples.begin() + std::ptrdiff_t(offset + count));
}

}  // namespace

bool Playable(SoundCodec codec) { return FindCodec(codec) != nullptr; }

std::shared_ptr<const Samples> DecodeSound(const swf::SoundFormat& format, const uint8_t* data, size_t size,
                                           uint32_t sampleCount) {
  const CodecEntry* codec = FindCodec(format.codec);
  if (codec == nullptr) return nullptr;
  auto s = std::make_shared<Samples>();
  s->rate = format.Rate();
  s->channels = format.stereo ? 2 : 1;
  const size_t maxFrames = sampleCount;
  if (codec->decode != nullptr) {
    codec->decode(format, data, size, maxFrames, s->data);
  } else {
    if (size < 2) return nullptr;
    // MP3 data opens with a signed little-endian count of frames to skip; a negative one counts as
    // zero.
    const int seek = std::max(0, int(int16_t(data[0] | data[1] << 8)));
    auto mp3 = Mp3Decoder::Create();
    if (!mp3) return nullptr;
    mp3->Feed(data + 2, size - 2, s->data);
    if (mp3->Channels() == 0) return nullptr;
    s->rate = mp3->Rate();
    s->channels = mp3->Channels();
    DropFront(s->data, 0, size_t(seek) * size_t(s->channels));
    // The cap comes after the skip, so `sampleCount` doesn't count the skipped frames.
    s->data.resize(std::min(s->data.size(), maxFrames * size_t(s->channels)));
  }
  if (s->data.empty()) return nullptr;
  // This is the caller's count, which can be larger than the number of frames decoded.
  s->declaredFrames = sampleCount;
  return s;
}

StreamDecoder::StreamDecoder(const swf::SoundStreamHead& head) : head_(head) {}

bool StreamDecoder::Playable() const { return sound::Playable(head_.stream.codec); }

void StreamDecoder::Decode(const uint8_t* block, size_t size, bool first, Samples& into) {
  const CodecEntry* codec = FindCodec(head_.stream.codec);
  if (codec == nullptr) return;
  if (codec->decode != nullptr) {
    // Only the first block to reach an empty `into` sets its format; later blocks just append.
    if (into.data.empty()) {
      into.rate = head_.stream.Rate();
      into.channels = head_.stream.stereo ? 2 : 1;
    }
    codec->decode(head_.stream, block, size, SIZE_MAX, into.data);
    return;
  }
  // MP3: SampleCount, SeekSamples, then frames.
  if (size < 4) return;
  if (!mp3_) {
    mp3_ = Mp3Decoder::Create();
    if (!mp3_) return;
  }
  // Only the first block's seek value is used; for later blocks `skip_` holds what is still owed.
  if (first) skip_ = size_t(std::max(0, int(int16_t(block[2] | block[3] << 8))));
  const size_t before = into.data.size();
  mp3_->Feed(block + 4, size - 4, into.data);
  // Leaving here also keeps the division below from dividing by zero.
  if (mp3_->Channels() == 0) return;
  into.rate = mp3_->Rate();
  into.channels = mp3_->Channels();
  const size_t channels = size_t(into.channels);
  // Only frames this block added can be dropped. If 1000 are owed and the block gives 576, all 576
  // go and 424 carry over to the next block.
  const size_t drop = std::min(skip_, (into.data.size() - before) / channels);
  DropFront(into.data, before, drop * channels);
  skip_ -= drop;
}

}  // namespace sound
