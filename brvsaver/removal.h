// Self-removal: schedules the uninstall helper and deletes the screensaver's registry entries.
#pragma once

namespace brvsaver {

// The registry plan: the RunOnce value (throws brv::ERegistryException when it cannot be written,
// with nothing else done), then the vendor key and the uninstall entry, each skipped when it cannot be
// opened.
void RemoveSaver();

// The confirmation, RemoveSaver on Yes and the closing message. Returns the exit code, 0.
int RunRemoval();

}  // namespace brvsaver
