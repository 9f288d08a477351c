// Inflating the payload chunk by chunk while a progress bar is painted. Platform-free: the painter is an
// interface; the launcher's paints into its window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "OutputBuffer.h"

namespace brvpack {

constexpr std::size_t kInputBlock = 65536;   // payload bytes handed to the decoder at a time
constexpr std::size_t kOutputChunk = 16534;  // bytes taken from the decoder per chunk (16534, not 16384)

class ProgressPainter {
 public:
  virtual ~ProgressPainter() = default;
  virtual void Paint(int percent) = 0;
};

// The integer part of (taken / length) * 100, computed in floating point with the division first.
// length > 0.
int ProgressPercent(std::uint64_t taken, std::uint64_t length);

// The bar's right edge for a percentage: it spans from (10, 20) to (3 * percent + 8, 60).
constexpr int kBarLeft = 10, kBarTop = 20, kBarBottom = 60;
constexpr int BarRightEdge(int percent) { return 3 * percent + 8; }

// Inflates the zlib stream (window bits 15) in payload into output, feeding kInputBlock bytes at a time and
// taking kOutputChunk-byte chunks; after each chunk, the empty last one included, paints the percentage of
// payload bytes fed so far (painter may be null: no drawing). Returns the output size.
// Throws EZDecompressionError ("Error") on a bad header, a preset dictionary, corrupt data, a wrong Adler-32,
// a stream that the payload cuts short, and bytes after the end of the stream. Output then holds whatever was
// inflated; the caller must not use it.
std::size_t InflateWithProgress(const std::vector<unsigned char>& payload, OutputBuffer& output,
                                ProgressPainter* painter);

}  // namespace brvpack
