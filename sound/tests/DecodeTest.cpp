/*
 * Checks the sound decoders on small inputs built by hand. The PCM and skipped-codec tests go
 * through DecodeSound with a format made by Format, while the ADPCM test packs its own bit stream
 * and calls DecodeAdpcm directly. Expected values are worked out from the input bytes, so a change
 * of scaling, byte order or length limit shows as a wrong sample or count.
 */
#include "sound/Decode.h"

#include <gtest/gtest.h>

#include "sound/Adpcm.h"

namespace {

swf::SoundFormat Format(swf::SoundCodec codec, bool sixteen, bool stereo, uint8_t rateIndex = 3) {
  swf::SoundFormat f;
  f.codec = codec;
  f.sixteenBit = sixteen;
  f.stereo = stereo;
  f.rateIndex = rateIndex;
  return f;
}

// The same eight bytes are read in each layout. An 8-bit sample is centred on 0x80 and scaled by
// 256: 0xff gives (255 - 128) * 256 = 32512. The count is an upper limit: 10 stereo frames are
// asked for in the second case, but eight bytes hold two.
TEST(Decode, PcmLayouts) {
  const std::vector<uint8_t> bytes = {0x00, 0x80, 0xff, 0x7f, 0x01, 0x00, 0x80, 0x00};
  struct Case {
    swf::SoundCodec codec;
    bool sixteen, stereo;
    uint32_t count;
    std::vector<int16_t> expected;
  } cases[] = {
      {swf::SoundCodec::PcmLittle, true, false, 4, {-32768, 32767, 1, 128}},
      {swf::SoundCodec::PcmNative, true, true, 10, {-32768, 32767, 1, 128}},
      {swf::SoundCodec::PcmLittle, true, false, 2, {-32768, 32767}},
      {swf::SoundCodec::PcmLittle, false, false, 3, {-32768, 0, 32512}},
      {swf::SoundCodec::PcmNative, false, true, 4, {-32768, 0, 32512, -256, -32512, -32768, 0, -32768}},
  };
  for (const auto& c : cases) {
    auto s = sound::DecodeSound(Format(c.codec, c.sixteen, c.stereo), bytes.data(), bytes.size(), c.count);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->data, c.expected);
    EXPECT_EQ(s->channels, c.stereo ? 2 : 1);
  }
}

TEST(Decode, RatesOfTheFormatField) {
  const int expected[4] = {5512, 11025, 22050, 44100};
  // Eight bytes of 0x80 are eight silent 8-bit mono frames, enough for the count at each rate.
  const std::vector<uint8_t> bytes(8, 0x80);
  for (uint8_t i = 0; i < 4; ++i) {
    auto s = sound::DecodeSound(Format(swf::SoundCodec::PcmLittle, false, false, i), bytes.data(), bytes.size(), 8);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->rate, expected[i]);
  }
}

TEST(Decode, SkippedCodecsGiveNothing) {
  const std::vector<uint8_t> bytes(64, 0x55);
  for (auto codec : {swf::SoundCodec::Nelly, swf::SoundCodec::Nelly8k, swf::SoundCodec::Nelly16k, swf::SoundCodec::Speex}) {
    EXPECT_FALSE(sound::Playable(codec));
    EXPECT_FALSE(sound::DecodeSound(Format(codec, true, false), bytes.data(), bytes.size(), 100));
  }
  // A codec we do play gives nothing either when there are no bytes.
  EXPECT_FALSE(sound::DecodeSound(Format(swf::SoundCodec::PcmLittle, true, false), bytes.data(), 0, 100));
}

// ADPCM packets: a header (initial sample and index) per channel, then 4095 codes per channel.
// Codes of zero magnitude move the predictor by a small step at the smallest index; a packet
// boundary resets it from the next header.
TEST(Decode, AdpcmPacketsOfEachCodeSize) {
  for (unsigned bits = 2; bits <= 5; ++bits) {
    for (int channels = 1; channels <= 2; ++channels) {
      // code size, then one header per channel: sample 1000, index 0; then codes of 0 up to two
      // packets' worth of frames, whole bytes.
      std::vector<uint8_t> data;
      uint64_t acc = 0;
      int accBits = 0;
      // Appends the low n bits of v, highest first. Fewer than 8 bits stay pending between calls,
      // so the bits already written out may shift off the top of acc without harm.
      auto put = [&](uint32_t v, int n) {
        acc = acc << n | v;
        accBits += n;
        while (accBits >= 8) {
          data.push_back(uint8_t(acc >> (accBits - 8)));
          accBits -= 8;
        }
      };
      put(bits - 2, 2);
      for (int packet = 0; packet < 2; ++packet) {
        for (int c = 0; c < channels; ++c) {
          put(uint16_t(1000 + 100 * packet), 16);
          put(0, 6);
        }
        // Starts at 1 because the header's sample is itself the first frame: 1 + 4095 = 4096
        // frames a packet.
        for (int i = 1; i < 4096; ++i)
          for (int c = 0; c < channels; ++c) put(0, int(bits));
      }
      while (accBits > 0) put(0, 1);
      std::vector<int16_t> out;
      // With no frame limit, the end of the data must stop the decoder, and the padding bits must
      // not become frames.
      sound::DecodeAdpcm(data.data(), data.size(), channels, SIZE_MAX, out);
      ASSERT_EQ(out.size(), 2u * 4096 * size_t(channels)) << bits;
      EXPECT_EQ(out[0], 1000);
      // The rise is 3 for 2-bit codes, 1 for 3-bit ones and 0 for the larger sizes.
      EXPECT_EQ(out[size_t(channels)], 1000 + (7 >> (bits - 1))) << "zero code: plus half a step";
      EXPECT_EQ(out[4096 * size_t(channels)], 1100) << "the second packet starts from its header";
      out.clear();
      // A third of the data still holds over 2700 frames, so it is the limit of 100 that stops
      // decoding here.
      sound::DecodeAdpcm(data.data(), data.size() / 3, channels, 100, out);
      EXPECT_EQ(out.size(), 100u * size_t(channels)) << "at most the frames asked for";
    }
  }
}

}  // namespace
