// Tag codes and the bounded tag iterator.
#pragma once

#include <cstddef>
#include <cstdint>

#include "swf/Reader.h"

namespace swf {

enum TagCode : uint16_t {
  kEnd = 0,
  kShowFrame = 1,
  kDefineShape = 2,
  kPlaceObject = 4,
  kRemoveObject = 5,
  kDefineBits = 6,
  kDefineButton = 7,
  kJpegTables = 8,
  kSetBackgroundColor = 9,
  kDefineFont = 10,
  kDefineText = 11,
  kDoAction = 12,
  kDefineBitsLossless = 20,
  kDefineBitsJpeg2 = 21,
  kDefineShape2 = 22,
  kPlaceObject2 = 26,
  kRemoveObject2 = 28,
  kDefineShape3 = 32,
  kDefineText2 = 33,
  kDefineButton2 = 34,
  kDefineBitsJpeg3 = 35,
  kDefineBitsLossless2 = 36,
  kDefineEditText = 37,
  kDefineSprite = 39,
  kFrameLabel = 43,
  kDefineMorphShape = 46,
  kDefineFont2 = 48,
  kDoInitAction = 59,
  kScriptLimits = 65,
  kFileAttributes = 69,
  kPlaceObject3 = 70,
  kDoAbc = 72,
  kCsmTextSettings = 74,
  kDefineFont3 = 75,
  kDefineShape4 = 83,
  kDefineMorphShape2 = 84,
  kDefineBitsJpeg4 = 90,
};

struct Tag {
  uint16_t code = 0;
  Reader body;  // bounded to the tag's length
};

// Walks a tag stream. A tag whose declared length runs past the data is cut to the data left.
class TagIterator {
 public:
  TagIterator(const uint8_t* data, size_t size) : r_(data, size) {}

  // False at the end of the data or at an End tag.
  bool Next(Tag& tag) {
    if (r_.Remaining() < 2) return false;
    uint16_t codeAndLength = r_.U16();
    tag.code = codeAndLength >> 6;
    size_t length = codeAndLength & 0x3f;
    if (length == 0x3f) {
      if (r_.Remaining() < 4) return false;
      length = r_.U32();
    }
    if (length > r_.Remaining()) length = r_.Remaining();
    tag.body = r_.Sub(length);
    if (tag.code == kEnd) ended_ = true;
    return tag.code != kEnd;
  }
  // Whether the tags ended with an End tag (a cut file has none).
  bool Ended() const { return ended_; }

 private:
  Reader r_;
  bool ended_ = false;
};

}  // namespace swf
