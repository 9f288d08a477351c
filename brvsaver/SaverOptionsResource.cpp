#include "brvsaver/SaverOptionsResource.h"

#include <windows.h>

namespace brvsaver {

SaverOptions LoadSaverOptions() {
  HRSRC info = FindResourceA(nullptr, "SAVEROPTIONS", MAKEINTRESOURCEA(10));  // RT_RCDATA
  HGLOBAL loaded = info ? LoadResource(nullptr, info) : nullptr;
  // Module resources stay mapped for the life of the process; there is nothing to release.
  const void* data = loaded ? LockResource(loaded) : nullptr;
  return DecodeSaverOptions(data, data ? SizeofResource(nullptr, info) : 0);
}

}  // namespace brvsaver
