// An output stream that hands each finished line to a function: the build's step lines become a
// progress bar's steps and a status text.
#pragma once

#include <functional>
#include <ostream>
#include <streambuf>
#include <string>

namespace brvmake {

class ProgressStream : private std::streambuf {
 public:
  explicit ProgressStream(std::function<void(const std::string& line)> onLine)
      : onLine_(std::move(onLine)), stream_(this) {}
  std::ostream& Stream() { return stream_; }

 private:
  int_type overflow(int_type c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    if (c == '\n') {
      onLine_(line_);
      line_.clear();
    } else {
      line_ += static_cast<char>(c);
    }
    return c;
  }

  std::function<void(const std::string&)> onLine_;
  std::string line_;
  std::ostream stream_;
};

}  // namespace brvmake
