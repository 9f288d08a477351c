// The text of the run time's report of an error that no handler caught. Platform-free.
#pragma once

#include <cstdint>
#include <string>

namespace brv {

constexpr const char* kUnhandledErrorCaption = "Application Error";

// "Exception <className> in module <moduleName> at <address>." then a line break and the message.
// The address is printed as pointer-width upper-case hex digits.
inline std::string UnhandledErrorText(const std::string& className, const std::string& moduleName,
                                      std::uintptr_t address, const std::string& message) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex(sizeof(void*) * 2, '0');
  for (std::size_t i = hex.size(); i-- > 0; address >>= 4) hex[i] = kDigits[address & 15];
  return "Exception " + className + " in module " + moduleName + " at " + hex + ".\r\n" + message;
}

}  // namespace brv
