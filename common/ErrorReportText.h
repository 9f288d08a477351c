// The text of the run time's report of an error that no handler caught. Platform-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace brv {

constexpr const char* kUnhandledErrorCaption = "Application Error";

// "Exception <className> in module <moduleName> at <address>." then a line break and the message.
// The address is printed as pointer-width upper-case hex digits. Writes at most size - 1 characters and a
// NUL to out (size > 0); returns the length of the whole text, as snprintf does. Needs no heap.
inline std::size_t FormatUnhandledErrorText(char* out, std::size_t size, const char* className,
                                            const char* moduleName, std::uintptr_t address, const char* message) {
  static const char kDigits[] = "0123456789ABCDEF";
  char hex[sizeof(void*) * 2 + 1] = {};
  for (std::size_t i = sizeof(void*) * 2; i-- > 0; address >>= 4) hex[i] = kDigits[address & 15];
  const char* const parts[] = {"Exception ", className, " in module ", moduleName, " at ", hex, ".\r\n", message};
  std::size_t length = 0;
  for (const char* part : parts) {
    const std::size_t n = std::strlen(part);
    if (length < size - 1) std::memcpy(out + length, part, n < size - 1 - length ? n : size - 1 - length);
    length += n;
  }
  out[length < size - 1 ? length : size - 1] = '\0';
  return length;
}

inline std::string UnhandledErrorText(const std::string& className, const std::string& moduleName,
                                      std::uintptr_t address, const std::string& message) {
  char probe[1];
  const std::size_t length =
      FormatUnhandledErrorText(probe, 1, className.c_str(), moduleName.c_str(), address, message.c_str());
  std::string text(length + 1, '\0');
  FormatUnhandledErrorText(&text[0], text.size(), className.c_str(), moduleName.c_str(), address, message.c_str());
  text.resize(length);
  return text;
}

}  // namespace brv
