/*
 * Turns the first argument of a script's call into a string and codes it byte by byte in one pass,
 * with no state kept between calls. Without an argument both functions give undefined.
 */
#include "player/script/UrlCoding.h"

#include <cctype>

#include "player/script/Support.h"

namespace player {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Value EscapeFn(Machine& m, const Value&, std::vector<Value>& a) {
  if (a.empty()) return Value();
  // Escaping can triple the length, so the result goes through Cut; unescaping never lengthens its
  // input.
  return Value::String(Cut(Escape(m.Str(a[0]))));
}

Value UnescapeFn(Machine& m, const Value&, std::vector<Value>& a) {
  if (a.empty()) return Value();
  return Value::String(Unescape(m.Str(a[0])));
}

}  // namespace

std::string Escape(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  // Unsigned, so that c >> 4 stays within kHex: byte 0xE9 gives "%E9".
  for (unsigned char c : bytes) {
    if (std::isalnum(c) && c < 0x80) {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string Unescape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c != '%') {
      out += c;
    } else {
      const int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
      if (high < 0) {
        // With the loop's own step this passes '%' and one character: "%zzA" leaves "zA".
        ++i;
        continue;
      }
      const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
      i += 2;
      // "%41" gives 4 << 4 | 1 = 65, 'A'; "%4z" adds nothing.
      if (low >= 0) out += char(high << 4 | low);
    }
  }
  return out;
}

void InitUrlCoding(Context& ctx, Object& global) {
  const bool lower = ctx.version < 7;
  const std::pair<const char*, NativeFunction> functions[] = {{"escape", EscapeFn}, {"unescape", UnescapeFn}};
  for (const auto& [name, f] : functions) {
    const std::string key = lower ? Lower(name) : name;
    global.props[key] = NewFunction(ctx, f);
    // Enumeration skips a name so flagged.
    global.flags[key] = Object::kDontEnum;
  }
}

}  // namespace player
