// Checks of the inputs a project names. Each returns the problem as text, or "" when the input is
// fine; callers put the file's name in front.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace authoring {

// Longest name the tool accepts, in bytes. The fields allow 255 (launcher) and 256 (installer), but
// the installed file is WindowsDir + name + ".scr", and ANSI file calls stop at 259 characters: with
// "C:\WINDOWS\" that leaves 244.
constexpr size_t kMaxSaverNameBytes = 244;

// The screensaver name must fit its fields and be usable as a file name and a registry key name.
std::string SaverNameProblem(const std::string& name);
// A SWF movie: signature FWS, CWS or ZWS, a sane declared length, an uncompressed one not truncated.
std::string SwfProblem(const std::vector<uint8_t>& bytes);
// A Windows BMP file: "BM", a known info header, pixel data inside the file, and pixels the programs'
// decoder can show.
std::string BmpProblem(const std::vector<uint8_t>& bytes);

}  // namespace authoring
