// A small INI reader: "[section]" lines, "key = value" lines, comments starting with ';' or '#'.
// Section and key names are case-insensitive (kept in lower case). A value is trimmed; surrounding
// double quotes are removed so a value can keep leading or trailing blanks. Values are raw bytes:
// the project file is read in the code page the screensaver will show its texts in.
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
