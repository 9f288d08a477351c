/*
 * Rebuilds the path from its checked parts, then reads that file whole into a local string before
 * handing it over.
 */
#include "player/LocalFiles.h"

#include <fstream>
#include <iterator>

namespace player {

bool ReadBesideMovie(const std::string& folder, const std::string& path, std::string& bytes) {
  constexpr size_t kMaxFile = 16u << 20;
  bytes.clear();
  if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos) return false;
  std::string relative;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part == "..") return false;
    // Empty and "." parts vanish: "a//./b\c" becomes "a/b/c".
    if (!part.empty() && part != ".") relative += (relative.empty() ? "" : "/") + part;
    start = end + 1;
  }
  if (relative.empty()) return false;
  std::ifstream in(folder.empty() ? relative : folder + "/" + relative, std::ios::binary);
  if (!in) return false;
  std::string data;
  char buffer[65536];
  // The last, short chunk fails the read but still counts in gcount, so it is appended too.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    data.append(buffer, size_t(in.gcount()));
    // Checked per chunk: an oversized file stops early, with `bytes` still empty.
    if (data.size() > kMaxFile) return false;
  }
  bytes = std::move(data);
  return true;
}

}  // namespace player
