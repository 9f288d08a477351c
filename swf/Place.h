// PlaceObject, PlaceObject2 and PlaceObject3: what changes at one depth of the display list.
#pragma once

#include <cstdint>
#include <string>

#include "swf/Records.h"

namespace swf {

struct PlaceObject {
  uint16_t depth = 0;
  bool move = false;  // modifies (or with a character, replaces) what is at the depth
  bool hasCharacter = false, hasMatrix = false, hasCxForm = false, hasRatio = false, hasName = false,
       hasClipDepth = false, hasBlendMode = false, hasVisible = false;
  uint16_t characterId = 0;
  Matrix matrix;
  CxForm cxForm;
  uint16_t ratio = 0;
  std::string name;
  uint16_t clipDepth = 0;
  uint8_t blendMode = 0;  // 0 and 1 normal, 2 layer, 3 multiply, ... 14 hardlight
  bool visible = true;
  bool hasBackground = false;  // PlaceObject3 opaque background: the bounds filled with this colour
  Rgba background;
};

// `version`: 1, 2 or 3 for PlaceObject, PlaceObject2, PlaceObject3. Throws ParseError when the
// fields that place the object cannot be read; later optional fields that are cut are dropped.
PlaceObject ReadPlaceObject(Reader& r, int version);

// Skips a FILTERLIST (PlaceObject3, DefineButton2 records); filters are not drawn.
void SkipFilterList(Reader& r);

}  // namespace swf
