// The inflated installer, held in blocks of 1 MiB that the decoder writes into directly: no copy, no
// reallocation, and at most one block more than the data.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace brvpack {

class OutputBuffer {
 public:
  static constexpr std::size_t kBlockSize = std::size_t{1} << 20;

  // Free space for at most `want` (> 0) more bytes, contiguous; sets `got` to its size (1..want).
  unsigned char* Room(std::size_t want, std::size_t& got) {
    std::size_t used = size_ % kBlockSize;
    if (used == 0 && size_ / kBlockSize == blocks_.size()) blocks_.emplace_back(new unsigned char[kBlockSize]);
    got = kBlockSize - used < want ? kBlockSize - used : want;
    return blocks_[size_ / kBlockSize].get() + used;
  }
  // Takes n bytes written into the last Room as data.
  void Commit(std::size_t n) { size_ += n; }
  std::size_t Size() const { return size_; }

  // Calls f(data, length) for each filled piece, in order.
  template <typename F>
  void ForEachPiece(F f) const {
    for (std::size_t i = 0, left = size_; left > 0; ++i) {
      const std::size_t n = left < kBlockSize ? left : kBlockSize;
      f(blocks_[i].get(), n);
      left -= n;
    }
  }
  std::vector<unsigned char> ToVector() const {
    std::vector<unsigned char> out;
    out.reserve(size_);
    ForEachPiece([&](const unsigned char* p, std::size_t n) { out.insert(out.end(), p, p + n); });
    return out;
  }

 private:
  std::vector<std::unique_ptr<unsigned char[]>> blocks_;
  std::size_t size_ = 0;
};

}  // namespace brvpack
