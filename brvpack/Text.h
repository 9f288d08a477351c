// A fixed-size text that the launcher builds its messages in, without the heap. Appending never overruns;
// text that does not fit is cut (it is only shown).
#pragma once

#include <cstddef>
#include <cstring>

namespace brvpack {

template <std::size_t N>
class Text {
 public:
  Text& operator<<(const char* part) {
    const std::size_t n = std::strlen(part);
    const std::size_t take = n < N - 1 - length_ ? n : N - 1 - length_;
    std::memcpy(text_ + length_, part, take);
    length_ += take;
    text_[length_] = '\0';
    return *this;
  }
  const char* Get() const { return text_; }
  std::size_t Length() const { return length_; }

 private:
  char text_[N] = {};
  std::size_t length_ = 0;
};

}  // namespace brvpack
