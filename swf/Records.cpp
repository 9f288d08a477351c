/*
 * Decodes the small records other parsers build on. The bit-packed ones align on entry and exit,
 * so byte reads can follow directly; colours are whole bytes. Short data throws ParseError.
 */
#include "swf/Records.h"

namespace swf {

Rect ReadRect(Reader& r) {
  r.Align();
  // One width serves all four fields; width 0 reads no bits and gives zeros.
  unsigned n = r.UB(5);
  Rect rect;
  rect.xMin = r.SB(n);
  rect.xMax = r.SB(n);
  rect.yMin = r.SB(n);
  rect.yMax = r.SB(n);
  r.Align();
  return rect;
}

Matrix ReadMatrix(Reader& r) {
  r.Align();
  Matrix m;
  if (r.Flag()) {
    unsigned n = r.UB(5);
    m.a = r.FB(n);
    m.d = r.FB(n);
  }
  if (r.Flag()) {
    unsigned n = r.UB(5);
    m.b = r.FB(n);
    m.c = r.FB(n);
  }
  // Translation has no presence flag, unlike scale and rotation.
  unsigned n = r.UB(5);
  m.tx = r.SB(n);
  m.ty = r.SB(n);
  r.Align();
  return m;
}

CxForm ReadCxForm(Reader& r, bool withAlpha) {
  r.Align();
  CxForm cx;
  bool hasAdd = r.Flag();
  bool hasMul = r.Flag();
  unsigned n = r.UB(4);
  // The add flag comes first, but the multipliers are stored first.
  if (hasMul) {
    cx.mulR = r.SB(n);
    cx.mulG = r.SB(n);
    cx.mulB = r.SB(n);
    if (withAlpha) cx.mulA = r.SB(n);
  }
  if (hasAdd) {
    cx.addR = r.SB(n);
    cx.addG = r.SB(n);
    cx.addB = r.SB(n);
    if (withAlpha) cx.addA = r.SB(n);
  }
  r.Align();
  return cx;
}

Rgba ReadRgb(Reader& r) {
  Rgba c;
  c.r = r.U8();
  c.g = r.U8();
  c.b = r.U8();
  return c;
}

Rgba ReadRgba(Reader& r) {
  Rgba c = ReadRgb(r);
  c.a = r.U8();
  return c;
}

Rgba ReadArgb(Reader& r) {
  Rgba c;
  c.a = r.U8();
  c.r = r.U8();
  c.g = r.U8();
  c.b = r.U8();
  return c;
}

}  // namespace swf
