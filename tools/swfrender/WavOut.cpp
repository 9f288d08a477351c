#include "WavOut.h"

#include <cstdio>
#include <stdexcept>

#include "sound/WavFile.h"

namespace swfrender {

void WriteWav(const std::string& path, const std::vector<int16_t>& samples) {
  std::vector<uint8_t> bytes = sound::EncodeWav(samples);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot create \"" + path + "\"");
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) {
    std::remove(path.c_str());
    throw std::runtime_error("cannot write \"" + path + "\"");
  }
}

}  // namespace swfrender
