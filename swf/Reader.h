// Bounded little-endian reader for SWF data: bytes and MSB-first bit fields.
// Every read checks the bytes left; reading past the end throws ParseError, so a caller that
// parses one tag catches it and drops only that tag.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace swf {

class ParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Reader {
 public:
  Reader() = default;
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t Position() const { return pos_; }
  size_t Size() const { return size_; }
  size_t Remaining() const { return size_ - pos_; }
  bool AtEnd() const { return pos_ >= size_ && bitCount_ == 0; }
  const uint8_t* Current() const { return data_ + pos_; }

  uint8_t U8() {
    Align();
    Need(1);
    return data_[pos_++];
  }
  uint16_t U16() {
    Align();
    Need(2);
    uint16_t v = uint16_t(data_[pos_] | data_[pos_ + 1] << 8);
    pos_ += 2;
    return v;
  }
  int16_t S16() { return int16_t(U16()); }
  uint32_t U32() {
    Align();
    Need(4);
    uint32_t v = uint32_t(data_[pos_]) | uint32_t(data_[pos_ + 1]) << 8 | uint32_t(data_[pos_ + 2]) << 16 |
                 uint32_t(data_[pos_ + 3]) << 24;
    pos_ += 4;
    return v;
  }
  // 8.8 signed fixed point.
  double Fixed8() { return S16() / 256.0; }
  // 16.16 signed fixed point.
  double Fixed() { return int32_t(U32()) / 65536.0; }
  float Float() {
    uint32_t bits = U32();
    float f;
    static_assert(sizeof f == sizeof bits, "float size");
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }

  // Unsigned bit field of n bits (0..32), most significant bit first.
  uint32_t UB(unsigned n) {
    if (n > 32) throw ParseError("bit field too wide");
    uint32_t v = 0;
    for (unsigned i = 0; i < n; ++i) {
      if (bitCount_ == 0) {
        Need(1);
        bitBuffer_ = data_[pos_++];
        bitCount_ = 8;
      }
      --bitCount_;
      v = (v << 1) | ((bitBuffer_ >> bitCount_) & 1);
    }
    return v;
  }
  int32_t SB(unsigned n) {
    uint32_t v = UB(n);
    if (n == 0) return 0;
    if (n < 32 && (v & (1u << (n - 1)))) v |= ~0u << n;
    return int32_t(v);
  }
  // Signed 16.16 fixed-point bit field.
  double FB(unsigned n) { return SB(n) / 65536.0; }
  bool Flag() { return UB(1) != 0; }
  void Align() { bitCount_ = 0; }

  // NUL-terminated string; an unterminated one runs to the end of the data.
  std::string String() {
    Align();
    size_t start = pos_;
    while (pos_ < size_ && data_[pos_] != 0) ++pos_;
    std::string s(reinterpret_cast<const char*>(data_ + start), pos_ - start);
    if (pos_ < size_) ++pos_;
    return s;
  }
  void Skip(size_t n) {
    Align();
    Need(n);
    pos_ += n;
  }
  // A reader over the next n bytes, which this reader skips.
  Reader Sub(size_t n) {
    Align();
    Need(n);
    Reader r(data_ + pos_, n);
    pos_ += n;
    return r;
  }
  // A reader over everything left.
  Reader Rest() { return Sub(Remaining()); }

 private:
  void Need(size_t n) const {
    if (n > size_ - pos_) throw ParseError("unexpected end of data");
  }

  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
  uint8_t bitBuffer_ = 0;
  unsigned bitCount_ = 0;
};

}  // namespace swf
