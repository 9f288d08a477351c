// Helpers the test programs share for their tables (tab-separated lines). Header only.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

// The fields of one line, split at each tab; an empty line gives no fields. Throws nothing but
// std::bad_alloc.
inline std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream ss(line);
  std::string field;
  while (std::getline(ss, field, '\t')) out.push_back(field);
  return out;
}

}  // namespace testsupport
