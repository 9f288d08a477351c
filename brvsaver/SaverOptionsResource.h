// The author's options of this screensaver, read from its own SAVEROPTIONS resource.
#pragma once

#include "brvsaver/records.h"

namespace brvsaver {

// The options of the running program; the defaults when it holds no SAVEROPTIONS resource (a stub
// filled by a tool that writes none behaves as it always did). Never throws.
SaverOptions LoadSaverOptions();

}  // namespace brvsaver
