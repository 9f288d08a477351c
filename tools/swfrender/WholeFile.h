// Output files written whole or not at all: the PNG, the WAV and the trace text of swfrender.
#pragma once

#include <cstddef>
#include <string>

namespace swfrender {

// Writes `size` bytes to "<path>.partial", then renames it over `path`. Throws std::runtime_error
// naming `path` (with the system's reason when there is one) when any step fails; the temporary
// file is removed then, and `path` is left as it was before the call (absent, or its old content).
void WriteWholeFile(const std::string& path, const void* data, size_t size);

}  // namespace swfrender
