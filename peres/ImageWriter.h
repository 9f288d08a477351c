// Writing a program image with a new set of resources.
#pragma once

#include "Bytes.h"
#include "ResourceTable.h"

namespace peres {

// Reads the resources of a PE32/PE32+ image; throws FormatError for a malformed image or tree.
ResourceTable ReadImageResources(const Bytes& image);

// A copy of `image` whose resources are exactly `table`. Every other section keeps its bytes and
// address. When the resource section is the image's last section (in memory and in the file) it is
// rewritten where it is; otherwise (mingw places .reloc after .rsrc) the new tree goes into a new last
// section and the old one is zeroed and renamed ".oldrsrc", so nothing that code or relocations point
// at moves. The resource data directory, SizeOfImage, SizeOfInitializedData and the checksum are set
// anew. Throws FormatError (and returns nothing) for a malformed or signed image, or when the headers
// have no room for another section header.
Bytes WithResources(const Bytes& image, const ResourceTable& table);

}  // namespace peres
