/*
 * Turns sound tag bodies into plain structs, in stream order, since each read advances the Reader
 * passed in. ReadFormatBits serves sound definitions and stream heads; ReadSoundInfo serves
 * started sounds and button sounds. Sample data is referenced, not copied, so the tag's bytes must
 * outlive a DefineSound.
 */
#include "swf/Sound.h"

namespace swf {
namespace {

// Takes 8 bits with the codec and 4 without, where codec keeps its PcmNative default.
SoundFormat ReadFormatBits(Reader& r, bool withCodec) {
  SoundFormat f;
  if (withCodec) f.codec = SoundCodec(r.UB(4));
  f.rateIndex = uint8_t(r.UB(2));
  f.sixteenBit = r.Flag();
  f.stereo = r.Flag();
  return f;
}

}  // namespace

int SoundFormat::Rate() const {
  static const int kRates[4] = {5512, 11025, 22050, 44100};
  return kRates[rateIndex & 3];
}

DefineSound ReadDefineSound(Reader& r) {
  DefineSound s;
  s.id = r.U16();
  s.format = ReadFormatBits(r, true);
  s.sampleCount = r.U32();
  s.data = r.Current();
  s.size = r.Remaining();
  return s;
}

SoundInfo ReadSoundInfo(Reader& r) {
  SoundInfo info;
  r.UB(2);  // reserved
  info.syncStop = r.Flag();
  info.syncNoMultiple = r.Flag();
  bool hasEnvelope = r.Flag();
  info.hasLoops = r.Flag();
  info.hasOutPoint = r.Flag();
  info.hasInPoint = r.Flag();
  // The values follow in the reverse order of their flags: in point first.
  if (info.hasInPoint) info.inPoint = r.U32();
  if (info.hasOutPoint) info.outPoint = r.U32();
  if (info.hasLoops) info.loops = r.U16();
  if (hasEnvelope) {
    unsigned count = r.U8();
    // A point takes 4 + 2 + 2 bytes, so 3 points need 24; checked before allocating.
    if (count * 8u > r.Remaining()) throw ParseError("sound envelope runs past the tag");
    info.envelope.resize(count);
    for (auto& p : info.envelope) {
      p.pos44 = r.U32();
      p.left = r.U16();
      p.right = r.U16();
    }
  }
  return info;
}

StartSound ReadStartSound(Reader& r, bool version2) {
  StartSound s;
  if (version2) {
    s.className = r.String();
  } else {
    s.id = r.U16();
  }
  s.info = ReadSoundInfo(r);
  return s;
}

SoundStreamHead ReadSoundStreamHead(Reader& r) {
  SoundStreamHead h;
  r.UB(4);  // reserved
  // These 4 bits complete the byte begun by the reserved ones.
  h.playback = ReadFormatBits(r, false);
  h.stream = ReadFormatBits(r, true);
  h.samplesPerBlock = r.U16();
  // Stays 0 when an MP3 head ends early.
  if (h.stream.codec == SoundCodec::Mp3 && r.Remaining() >= 2) h.latencySeek = r.S16();
  return h;
}

ButtonSounds ReadDefineButtonSound(Reader& r) {
  ButtonSounds b;
  b.buttonId = r.U16();
  for (StartSound& change : b.changes) {
    change.id = r.U16();
    if (change.id != 0) change.info = ReadSoundInfo(r);  // present only for a sound
  }
  return b;
}

}  // namespace swf
