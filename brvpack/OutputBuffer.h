// The inflated installer, held in blocks of 1 MiB that the decoder writes into directly: no copy, no
// reallocation of data, and at most one block more than the data. Uses malloc and no exceptions (the
// launcher's small build).
#pragma once

#include <cstddef>
#include <cstdlib>

namespace brvpack {

class OutputBuffer {
 public:
  static constexpr std::size_t kBlockSize = std::size_t{1} << 20;

  OutputBuffer() = default;
  ~OutputBuffer() {
    for (std::size_t i = 0; i < count_; ++i) std::free(blocks_[i]);
    std::free(blocks_);
  }
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // Free space for at most `want` (> 0) more bytes, contiguous; sets `got` to its size (1..want). nullptr
  // when memory is short.
  unsigned char* Room(std::size_t want, std::size_t& got) {
    const std::size_t used = size_ % kBlockSize;
    if (used == 0 && size_ / kBlockSize == count_ && !AddBlock()) return nullptr;
    got = kBlockSize - used < want ? kBlockSize - used : want;
    return blocks_[size_ / kBlockSize] + used;
  }
  // Takes n bytes written into the last Room as data.
  void Commit(std::size_t n) { size_ += n; }
  std::size_t Size() const { return size_; }

  // Calls f(data, length) for each filled piece, in order, while f returns true; returns false when f did.
  template <typename F>
  bool ForEachPiece(F f) const {
    for (std::size_t i = 0, left = size_; left > 0; ++i) {
      const std::size_t n = left < kBlockSize ? left : kBlockSize;
      if (!f(static_cast<const unsigned char*>(blocks_[i]), n)) return false;
      left -= n;
    }
    return true;
  }

 private:
  bool AddBlock() {
    if (count_ == capacity_) {
      const std::size_t capacity = capacity_ ? capacity_ * 2 : 16;
      void* grown = std::realloc(blocks_, capacity * sizeof *blocks_);
      if (!grown) return false;
      blocks_ = static_cast<unsigned char**>(grown);
      capacity_ = capacity;
    }
    unsigned char* block = static_cast<unsigned char*>(std::malloc(kBlockSize));
    if (!block) return false;
    blocks_[count_++] = block;
    return true;
  }

  unsigned char** blocks_ = nullptr;
  std::size_t count_ = 0, capacity_ = 0, size_ = 0;
};

}  // namespace brvpack
