// How the command line chooses what the screensaver does. Platform-free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brvsaver {

enum RunMode : uint8_t { rmSaver = 0, rmConfig = 1, rmPreview = 2, rmRemove = 3 };

// args: the arguments after the program name. Reads the second argument as decimal text into
// previewParent; returns false and leaves previewParent unchanged when there is none or it is not a
// signed 32-bit decimal number.
bool ParsePreviewParent(const std::vector<std::string>& args, int32_t& previewParent);

// Chooses the mode from the first argument (upper-cased, one leading "/" or blank dropped, first
// character looked at). `mode` holds the starting mode (rmSaver) and is only changed as the rules say;
// a P switch with a usable handle also sets previewParent. An argument that is empty once its "/" or
// blank is dropped counts as an unknown switch: full screen.
void ParseRunMode(const std::vector<std::string>& args, RunMode& mode, int32_t& previewParent);

}  // namespace brvsaver
