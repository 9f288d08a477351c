// The system's text for a Win32 error code, as the error messages quote it ("... %s").
#pragma once

#include <cstddef>
#include <string>

namespace brv {

// FormatMessageA's text for code without its trailing line break; "" when the system has none.
std::string SystemErrorText(unsigned long code);
// The same into a buffer (size > 0), NUL-terminated; returns its length. Needs no heap.
std::size_t SystemErrorTextInto(unsigned long code, char* out, std::size_t size);

}  // namespace brv
