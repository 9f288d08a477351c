// MP3 natively: Debian's libmpg123 in feed mode.
#include <mpg123.h>

#include <mutex>

#include "sound/Mp3.h"

namespace sound {
namespace {

class Mpg123Decoder : public Mp3Decoder {
 public:
  Mpg123Decoder() {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
    int err = 0;
    handle_ = mpg123_new(nullptr, &err);
    if (handle_ == nullptr) return;
    // Quiet on damaged data; always stereo 16-bit, at whatever rate the stream has. Stream blocks
    // hold whole frames: each frame is decoded as it comes, not when the next one confirms it.
    mpg123_param(handle_, MPG123_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO | MPG123_NO_READAHEAD, 0);
    mpg123_param(handle_, MPG123_RESYNC_LIMIT, -1, 0);
    mpg123_format_none(handle_);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i) mpg123_format(handle_, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(handle_) != MPG123_OK) {
      mpg123_delete(handle_);
      handle_ = nullptr;
    }
  }
  ~Mpg123Decoder() override {
    if (handle_ != nullptr) mpg123_delete(handle_);
  }
  bool Ok() const { return handle_ != nullptr; }

  void Feed(const uint8_t* data, size_t size, std::vector<int16_t>& out) override {
    unsigned char buffer[16384];
    const unsigned char* in = data;
    size_t inSize = size;
    // Bounded: each round either takes the input or gives samples; a stuck decoder ends the call.
    for (int round = 0; round < 100000; ++round) {
      size_t done = 0;
      int rc = mpg123_decode(handle_, in, inSize, buffer, sizeof buffer, &done);
      in = nullptr;
      inSize = 0;
      if (rc == MPG123_NEW_FORMAT) {
        long rate = 0;
        int channels = 0, encoding = 0;
        mpg123_getformat(handle_, &rate, &channels, &encoding);
        if (rate_ == 0) {
          rate_ = int(rate);
          channels_ = 2;
        }
        // A later rate change is played at the first rate: no real stream changes it.
      }
      if (done > 0 && rate_ != 0) {
        const int16_t* samples = reinterpret_cast<const int16_t*>(buffer);
        out.insert(out.end(), samples, samples + done / 2);
      }
      if (rc == MPG123_NEED_MORE || rc == MPG123_ERR || rc == MPG123_DONE) break;
      if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) break;
    }
  }

 private:
  mpg123_handle* handle_ = nullptr;
};

}  // namespace

std::unique_ptr<Mp3Decoder> Mp3Decoder::Create() {
  auto d = std::make_unique<Mpg123Decoder>();
  if (!d->Ok()) return nullptr;
  return d;
}

}  // namespace sound
