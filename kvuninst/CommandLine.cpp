#include "CommandLine.h"

namespace kvuninst {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string PathArgument(std::string_view line) {
  size_t i = 0;
  // The program name, quoted or not.
  if (i < line.size() && line[i] == '"') {
    const size_t close = line.find('"', i + 1);
    i = close == std::string_view::npos ? line.size() : close + 1;
  } else {
    while (i < line.size() && !IsBlank(line[i])) ++i;
  }
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i < line.size() && line[i] == '"') {
    const size_t close = line.find('"', i + 1);
    return std::string(line.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1));
  }
  size_t end = line.size();
  while (end > i && IsBlank(line[end - 1])) --end;
  return std::string(line.substr(i, end - i));
}

}  // namespace kvuninst
