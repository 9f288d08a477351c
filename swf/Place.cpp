#include "swf/Place.h"

namespace swf {
void SkipFilterList(Reader& r) {
  unsigned count = r.U8();
  for (unsigned i = 0; i < count; ++i) {
    uint8_t id = r.U8();
    switch (id) {
      case 0: r.Skip(23); break;  // drop shadow
      case 1: r.Skip(9); break;   // blur
      case 2: r.Skip(15); break;  // glow
      case 3: r.Skip(27); break;  // bevel
      case 4:                     // gradient glow
      case 7: {                   // gradient bevel
        unsigned colors = r.U8();
        r.Skip(colors * 5 + 19);
        break;
      }
      case 5: {  // convolution
        unsigned w = r.U8(), h = r.U8();
        r.Skip(8 + 4 * w * h + 4 + 1);
        break;
      }
      case 6: r.Skip(80); break;  // colour matrix
      default: throw ParseError("unknown filter");
    }
  }
}

PlaceObject ReadPlaceObject(Reader& r, int version) {
  PlaceObject p;
  if (version == 1) {
    p.hasCharacter = true;
    p.characterId = r.U16();
    p.depth = r.U16();
    p.hasMatrix = true;
    p.matrix = ReadMatrix(r);
    if (r.Remaining() > 0) {
      try {
        p.cxForm = ReadCxForm(r, false);
        p.hasCxForm = true;
      } catch (const ParseError&) {
      }
    }
    return p;
  }
  uint8_t flags = r.U8();
  uint8_t flags3 = version >= 3 ? r.U8() : 0;
  bool hasClipActions = flags & 0x80;
  (void)hasClipActions;
  p.hasClipDepth = flags & 0x40;
  p.hasName = flags & 0x20;
  p.hasRatio = flags & 0x10;
  p.hasCxForm = flags & 0x08;
  p.hasMatrix = flags & 0x04;
  p.hasCharacter = flags & 0x02;
  p.move = flags & 0x01;
  bool hasFilters = flags3 & 0x01;
  p.hasBlendMode = flags3 & 0x02;
  bool hasCache = flags3 & 0x04;
  bool hasClassName = flags3 & 0x08;
  bool hasImage = flags3 & 0x10;
  p.hasVisible = flags3 & 0x20;
  bool hasBackground = flags3 & 0x40;
  p.depth = r.U16();
  if (hasClassName || (hasImage && p.hasCharacter)) r.String();
  if (p.hasCharacter) p.characterId = r.U16();
  if (p.hasMatrix) p.matrix = ReadMatrix(r);
  if (p.hasCxForm) p.cxForm = ReadCxForm(r, true);
  if (p.hasRatio) p.ratio = r.U16();
  if (p.hasName) p.name = r.String();
  if (p.hasClipDepth) p.clipDepth = r.U16();
  try {
    if (hasFilters) SkipFilterList(r);
    if (p.hasBlendMode) p.blendMode = r.U8();
    if (hasCache) r.U8();
    if (p.hasVisible) p.visible = r.U8() != 0;
    if (hasBackground) {
      p.background = ReadRgba(r);
      p.hasBackground = true;
    }
  } catch (const ParseError&) {
    p.hasBlendMode = p.hasBlendMode && p.blendMode != 0;
  }
  return p;
}

}  // namespace swf
