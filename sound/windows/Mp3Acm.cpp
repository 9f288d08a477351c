// MP3 on Windows: the audio compression manager's MP3 codec. We cut the stream into whole
// frames ourselves (the codec converts whole blocks), and convert every run of complete frames in
// one call.
#include <windows.h>
// WIN32_LEAN_AND_MEAN leaves the multimedia types out; the codec headers need them.
#include <mmsystem.h>
#include <mmreg.h>
#include <msacm.h>

#include <algorithm>

#include "sound/Mp3.h"

namespace sound {
namespace {

// Owns an open conversion stream.
class AcmStream {
 public:
  AcmStream() = default;
  ~AcmStream() {
    if (handle_ != nullptr) acmStreamClose(handle_, 0);
  }
  AcmStream(const AcmStream&) = delete;
  AcmStream& operator=(const AcmStream&) = delete;
  bool Open(const Mp3FrameHeader& h) {
    MPEGLAYER3WAVEFORMAT mp3 = {};
    mp3.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
    mp3.wfx.nChannels = WORD(h.channels);
    mp3.wfx.nSamplesPerSec = DWORD(h.rate);
    mp3.wfx.nAvgBytesPerSec = DWORD(h.bitrate / 8);
    mp3.wfx.nBlockAlign = 1;
    mp3.wfx.wBitsPerSample = 0;
    mp3.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
    mp3.wID = MPEGLAYER3_ID_MPEG;
    mp3.fdwFlags = MPEGLAYER3_FLAG_PADDING_ISO;
    mp3.nBlockSize = WORD(h.bytes);
    mp3.nFramesPerBlock = 1;
    mp3.nCodecDelay = 0;
    WAVEFORMATEX pcm = {};
    pcm.wFormatTag = WAVE_FORMAT_PCM;
    pcm.nChannels = WORD(h.channels);
    pcm.nSamplesPerSec = DWORD(h.rate);
    pcm.wBitsPerSample = 16;
    pcm.nBlockAlign = WORD(2 * h.channels);
    pcm.nAvgBytesPerSec = pcm.nSamplesPerSec * pcm.nBlockAlign;
    return acmStreamOpen(&handle_, nullptr, &mp3.wfx, &pcm, nullptr, 0, 0, 0) == 0;
  }
  // Converts `size` bytes of whole frames; appends what comes out.
  void Convert(const uint8_t* data, size_t size, size_t maxOutBytes, std::vector<int16_t>& out) {
    std::vector<uint8_t> src(data, data + size);
    std::vector<uint8_t> dst(maxOutBytes);
    ACMSTREAMHEADER header = {};
    header.cbStruct = sizeof header;
    header.pbSrc = src.data();
    header.cbSrcLength = DWORD(src.size());
    header.pbDst = dst.data();
    header.cbDstLength = DWORD(dst.size());
    if (acmStreamPrepareHeader(handle_, &header, 0) != 0) return;
    if (acmStreamConvert(handle_, &header, ACM_STREAMCONVERTF_BLOCKALIGN) == 0) {
      const int16_t* samples = reinterpret_cast<const int16_t*>(dst.data());
      out.insert(out.end(), samples, samples + std::min<size_t>(header.cbDstLengthUsed, dst.size()) / 2);
    }
    acmStreamUnprepareHeader(handle_, &header, 0);
  }

 private:
  HACMSTREAM handle_ = nullptr;
};

class AcmMp3Decoder : public Mp3Decoder {
 public:
  void Feed(const uint8_t* data, size_t size, std::vector<int16_t>& out) override {
    pending_.insert(pending_.end(), data, data + size);
    size_t pos = 0, runStart = 0, runSamples = 0;
    auto flush = [&] {
      if (pos > runStart && stream_) stream_->Convert(pending_.data() + runStart, pos - runStart, runSamples * 2 * size_t(channels_), out);
      runSamples = 0;
    };
    while (pending_.size() - pos >= 4) {
      Mp3FrameHeader h;
      if (!ReadMp3FrameHeader(pending_.data() + pos, h) || (rate_ != 0 && (h.rate != rate_ || h.channels != channels_))) {
        flush();
        ++pos;  // not a frame of this stream: look for the next one
        runStart = pos;
        continue;
      }
      if (pending_.size() - pos < h.bytes) break;  // the rest comes with the next bytes
      if (rate_ == 0) {
        stream_ = std::make_unique<AcmStream>();
        if (!stream_->Open(h)) {
          stream_.reset();
          failed_ = true;
        }
        rate_ = h.rate;
        channels_ = h.channels;
      }
      pos += h.bytes;
      runSamples += size_t(h.samplesPerFrame) + 1152;  // room for what the codec held back
    }
    flush();
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(pos));
    if (failed_) pending_.clear();
  }

 private:
  std::vector<uint8_t> pending_;
  std::unique_ptr<AcmStream> stream_;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<Mp3Decoder> Mp3Decoder::Create() { return std::make_unique<AcmMp3Decoder>(); }

}  // namespace sound
