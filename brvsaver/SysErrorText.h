// The system's description of an error code, as the error texts quote it.
#pragma once

#include <string>

namespace brvsaver {

// Without trailing blanks, line breaks and full stop; empty when the system has no text for it.
std::string SysErrorText(unsigned long code);

}  // namespace brvsaver
