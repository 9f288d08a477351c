// Encoders of the screensaver's and installer's fixed records: packed, little-endian, NUL-padded
// fixed-width ANSI text fields, 32-bit flags written as -1 for on (as the unfilled stub holds them).
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace authoring {

using Bytes = std::vector<uint8_t>;

constexpr size_t kSaverSettingsSize = 32;
constexpr size_t kLabelRecordSize = 537;
constexpr size_t kLabelTextWidth = 256;
constexpr size_t kFontNameWidth = 256;
constexpr size_t kNameFieldWidth = 256;  // SCRNAME
constexpr size_t kMovieNameSize = 38;    // SWFMAINNAME: a braced GUID

constexpr uint8_t kFsBold = 1, kFsItalic = 2, kFsUnderline = 4, kFsStrikeOut = 8;
constexpr int32_t kClWindowText = static_cast<int32_t>(0xFF000008u);
constexpr int32_t kClBlue = 0x00FF0000;

struct SaverSettings {
  int32_t dialogWidth = 476;
  int32_t dialogHeight = 341;
  bool showBackground = false;
  bool interactive = false;
  int32_t logoLeft = 1;
  int32_t logoTop = 1;
};

struct LabelRecord {
  std::string text;  // at most 256 bytes
  int32_t left = 0;
  int32_t top = 0;
  std::string fontName = "MS Sans Serif";  // at most 256 bytes
  uint8_t fontStyle = 0;
  int32_t fontSize = 8;
  int32_t fontColor = kClWindowText;
  bool visible = true;
  bool isLink = false;
};

// The screensaver's options (resource SAVEROPTIONS), what its author chose beyond the fixed records.
enum class MonitorMode { Primary, All };
struct SaverOptions {
  bool sound = true;                               // the movie's sound plays
  MonitorMode monitors = MonitorMode::Primary;     // the movie on the primary monitor only, or on all
};

Bytes EncodeSaverSettings(const SaverSettings& s);
// Lines "key=value\n" in ASCII, every option written; never throws but for memory.
Bytes EncodeSaverOptions(const SaverOptions& o);
// Throws std::length_error when a text does not fit its field (validation happens before this).
Bytes EncodeLabelRecord(const LabelRecord& r);
// SCRNAME: the name padded with NULs to 256 bytes; std::length_error when longer than 256.
Bytes EncodeNameField(const std::string& name);
// SWFMAINNAME: the 38 characters of a braced GUID, no NUL; std::invalid_argument for another shape.
Bytes EncodeMovieName(const std::string& guid);

// A fresh random (version 4) GUID in braced upper-case text form, 38 characters.
std::string NewGuidText(std::mt19937_64& random);
// The same, seeded from the system's random source: a fresh name for each build.
std::string NewGuidText();
// True for "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with hexadecimal digits.
bool IsBracedGuid(const std::string& text);

}  // namespace authoring
