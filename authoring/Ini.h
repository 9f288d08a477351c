// A small INI reader: "[section]" lines, "key = value" lines, comment lines starting with ';' or '#',
// and comments after a value that start with a ';' following a blank. Section and key names are
// case-insensitive (kept in lower case). A value is trimmed; a value in double quotes is taken
// between its first and last quote, so it can keep blanks at its ends and hold " ;". Values are raw
// bytes: the project file is read in the code page the screensaver will show its texts in.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace authoring {

struct IniValue {
  std::string text;
  int line = 0;
};

struct IniSection {
  int line = 0;
  std::map<std::string, IniValue> values;
};

using IniFile = std::map<std::string, IniSection>;

// Parses `text`; throws ProjectError naming `fileName` and the line for a line that is neither
// section, key nor comment, a key outside any section, a repeated section or a repeated key.
IniFile ParseIni(const std::string& text, const std::string& fileName);

}  // namespace authoring
