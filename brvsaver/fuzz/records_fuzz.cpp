// Any byte string through every record decoder: either a record or the read error, never a crash.
#include <cstddef>
#include <cstdint>

#include "brvsaver/records.h"
#include "common/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    brvsaver::DecodeSaverSettings(data, size);
  } catch (const brv::EReadError&) {
  }
  try {
    brvsaver::LabelRecord l = brvsaver::DecodeLabelRecord(data, size);
    if (l.Text.size() > 256 || l.FontName.size() > 256) __builtin_trap();
    brvsaver::FontHeightFor(l.FontSize, l.Left);
    brvsaver::FontFaceOf(l.FontName);
  } catch (const brv::EReadError&) {
  }
  try {
    if (brvsaver::DecodeMovieName(data, size).size() != 38) __builtin_trap();
  } catch (const brv::EReadError&) {
  }
  brvsaver::DecodeSaverOptions(data, size);
  return 0;
}
