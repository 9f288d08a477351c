// The LZMA body of "ZWS" movies, decoded with liblzma (Debian's, or built from its xz-utils source
// for Windows).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace swf {

// Size of the LZMA properties that precede the stream: the lc/lp/pb byte and the dictionary size.
constexpr size_t kLzmaPropertiesSize = 5;

// Decodes a raw LZMA stream (`data`, `size` bytes) written with `properties`, stopping at
// `declaredSize` when one is given, at the stream's end marker, at damage, at the end of the input or
// at `limit` bytes, whichever comes first; a damaged or cut stream keeps what came out before the
// damage. Bad properties give nothing. Never allocates more than `limit` bytes of output, nor a
// dictionary larger than the declared size or `limit` (a stream never looks back further than its
// own output); a dictionary beyond 1 MB is only taken when a stream turns out to need it.
// Throws only std::bad_alloc.
std::vector<uint8_t> LzmaDecodeUpTo(const uint8_t (&properties)[kLzmaPropertiesSize], const uint8_t* data,
                                    size_t size, std::optional<uint64_t> declaredSize, size_t limit);

}  // namespace swf
