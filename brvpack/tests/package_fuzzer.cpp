// Arbitrary bytes as a package file: trailer, payload, inflating. Must never crash, leak or read past the
// input; malformed input ends in the error classes the launcher reports.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Errors.h"
#include "Inflate.h"
#include "PackageReader.h"

namespace {

struct CheckingPainter : brvpack::ProgressPainter {
  void Paint(int percent) override {
    if (percent < 0 || percent > 100) std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brvpack::MemorySource source(data, size);
  try {
    const std::string name = brvpack::ReadSaverName(source);
    if (name.size() > brvpack::kNameReadSize) std::abort();
    const std::vector<unsigned char> payload = brvpack::ReadPayload(source);
    CheckingPainter painter;
    brvpack::OutputBuffer output;
    brvpack::InflateWithProgress(payload, output, &painter);
  } catch (const brv::EReadError&) {
  } catch (const brv::EZDecompressionError&) {
  }
  return 0;
}
