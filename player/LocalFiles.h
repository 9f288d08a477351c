// Files a movie's scripts load (XML.load ...), read from the movie's own folder. Nothing reaches
// the network.
#pragma once

#include <string>

namespace player {

// Reads `path` (as the movie gives it: relative, '/' or '\' between parts) from `folder` into
// `bytes`; at most 16 MB. False, with `bytes` left empty, for a path that is absolute, names a
// scheme ("http://..."), climbs out with "..", or a file that cannot be read. Throws nothing but
// std::bad_alloc.
bool ReadBesideMovie(const std::string& folder, const std::string& path, std::string& bytes);

}  // namespace player
