// Arbitrary bytes as a project: the text before the first "\0\0" is the project file, the rest is the
// content of every file it names (so the SWF and BMP checks see arbitrary bytes too). Parsing must
// succeed or refuse with ProjectError, and a parsed project must encode into its records.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Fill.h"
#include "ProjectError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string all(reinterpret_cast<const char*>(data), size);
  size_t split = all.find(std::string("\0\0", 2));
  std::string ini = all.substr(0, split);
  authoring::Bytes file;
  if (split != std::string::npos) file.assign(all.begin() + split + 2, all.end());
  authoring::Project project;
  try {
    project = authoring::ParseProject(ini, "fuzz/project.ini",
                                      [&](const std::string&) -> std::optional<authoring::Bytes> { return file; });
  } catch (const authoring::ProjectError&) {
    return 0;
  }
  authoring::SaverRecords(project, "{00000000-1111-2222-3333-444455556666}");
  authoring::EncodeNameField(project.name);
  return 0;
}
