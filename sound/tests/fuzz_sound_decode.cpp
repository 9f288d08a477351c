// Our decoders (PCM, ADPCM of every code size) and the mixer over them, on any byte string. The
// first byte picks the format; the rest is the sound data.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/Decode.h"
#include "sound/Mixer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  swf::SoundFormat f;
  const uint8_t pick = data[0];
  static const swf::SoundCodec kCodecs[] = {swf::SoundCodec::PcmNative, swf::SoundCodec::PcmLittle,
                                            swf::SoundCodec::Adpcm, swf::SoundCodec::Adpcm};
  f.codec = kCodecs[pick & 3];
  f.rateIndex = (pick >> 2) & 3;
  f.sixteenBit = (pick >> 4) & 1;
  f.stereo = (pick >> 5) & 1;
  const uint32_t sampleCount = uint32_t(data[1]) * 97;
  auto samples = sound::DecodeSound(f, data + 2, size - 2, sampleCount);
  if (!samples) return 0;
  sound::Mixer mixer;
  sound::VoiceStart v;
  v.samples = samples;
  v.inPoint44 = data[1] & 0x0f ? data[1] * 13u : 0;
  v.outPoint44 = data[1] & 0x10 ? data[1] * 701u : 0;
  v.loops = 1 + (data[2] & 3);
  if (data[2] & 4) v.envelope = {{0, 0, 32768}, {uint32_t(data[2]) * 31, 32768, 100}, {100000, 1, 1}};
  v.gains.volume = (pick & 0x40) ? 300 : 100;
  mixer.Start(v);
  mixer.Start(v);
  std::vector<int16_t> out(2 * 4096);
  for (int i = 0; i < 8 && mixer.VoiceCount() > 0; ++i) mixer.Mix(out.data(), 4096);
  // The same bytes as a stream.
  swf::SoundStreamHead head;
  head.stream = f;
  sound::StreamDecoder stream(head);
  sound::Samples block;
  stream.Decode(data + 2, size - 2, true, block);
  sound::VoiceId id = mixer.StartStream(1);
  mixer.AppendStream(id, block);
  mixer.Mix(out.data(), 1024);
  return 0;
}
