// The system's text for a Win32 error code, as the error messages quote it ("... %s").
#pragma once

#include <string>

namespace brv {

// FormatMessageA's text for code without its trailing line break; "" when the system has none.
std::string SystemErrorText(unsigned long code);

}  // namespace brv
