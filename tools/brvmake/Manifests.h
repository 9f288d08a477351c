// The application manifests brvmake gives the programs it fills (RT_MANIFEST id 1). The texts are the
// files of manifests/, compiled in so that brvmake needs nothing beside the stubs.
#pragma once

#include <string_view>

namespace brvmake {

// The installer: administrator rights (it writes the Windows directory and HKEY_LOCAL_MACHINE) and the
// supported Windows versions.
extern const std::string_view kSetupManifest;
// The screensaver: runs as whoever starts it (asInvoker), same supported versions.
extern const std::string_view kSaverManifest;

}  // namespace brvmake
