// What the resource test writes into the probe program and what the probe expects to find.
#pragma once

#include <string>

namespace probe {

inline const char* const kRemoved = "GONE";     // a placeholder the rewrite removes
inline const char* const kAdded = "NEWREC";     // a record the stub does not have
inline const char* const kPlaceholderName = "placeholder-name";

inline std::string NameRecord() {  // replaces SCRNAME: a full 256-byte field
  std::string s = "Probe Saver";
  s.resize(256, '\0');
  return s;
}

inline std::string MovieRecord() {  // replaces SWFDATA: larger than the whole old section
  std::string s = "FWS";
  for (int i = 0; s.size() < 70000; ++i) s.push_back(static_cast<char>(i * 31 + 7));
  return s;
}

inline std::string AddedRecord() { return "added by the rewrite"; }

inline std::string Manifest() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
         "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\r\n"
         "  <trustInfo xmlns=\"urn:schemas-microsoft-com:asm.v3\"><security><requestedPrivileges>\r\n"
         "    <requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>\r\n"
         "  </requestedPrivileges></security></trustInfo>\r\n"
         "</assembly>\r\n";
}

}  // namespace probe
