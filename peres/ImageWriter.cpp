#include "ImageWriter.h"

#include <algorithm>

#include "PeImage.h"
#include "ResourceSection.h"

namespace peres {

namespace {

constexpr uint32_t kSectionHeaderSize = 40;
constexpr char kOldSectionName[8] = {'.', 'o', 'l', 'd', 'r', 's', 'r', 'c'};

// The bytes a section takes in memory, as the loader maps it. Sections follow one another without a
// gap, so the next section starts at this span rounded up to the section alignment.
uint32_t SpanOf(const Section& s) { return s.virtualSize ? s.virtualSize : s.rawSize; }

void WriteSectionHeader(Bytes& out, uint64_t at, const char* name, uint32_t virtualSize, uint32_t va,
                        uint32_t rawSize, uint32_t rawPointer, uint32_t characteristics) {
  std::fill(out.begin() + at, out.begin() + at + kSectionHeaderSize, 0);
  for (int i = 0; i < 8 && name[i]; ++i) out[at + i] = static_cast<uint8_t>(name[i]);
  Put32(out, at + 8, virtualSize);
  Put32(out, at + 12, va);
  Put32(out, at + 16, rawSize);
  Put32(out, at + 20, rawPointer);
  Put32(out, at + 36, characteristics);
}

// True when the section's file bytes are its own: apart from the headers and every other section's bytes.
bool OwnsItsBytes(const PeImage& image, size_t index) {
  const Section& s = image.Sections()[index];
  uint64_t begin = s.rawPointer, end = begin + s.rawSize;
  if (begin < image.SizeOfHeaders()) return false;
  for (size_t i = 0; i < image.Sections().size(); ++i) {
    const Section& o = image.Sections()[i];
    if (i == index || o.rawSize == 0) continue;
    if (o.rawPointer < end && begin < uint64_t{o.rawPointer} + o.rawSize) return false;
  }
  return true;
}

}  // namespace

ResourceTable ReadImageResources(const Bytes& image) { return ReadResources(PeImage(image)); }

Bytes WithResources(const Bytes& file, const ResourceTable& table) {
  PeImage image(file);
  ReadResources(image);  // refuse a malformed tree before touching anything
  if (image.Directory(kDirSecurity).size != 0)
    throw FormatError("image is signed; changing its resources would break the signature");
  const std::vector<Section>& sections = image.Sections();
  const uint32_t fileAlign = image.FileAlignment(), sectionAlign = image.SectionAlignment();

  DataDirectory dir = image.Directory(kDirResource);
  int old = (dir.rva || dir.size) ? image.SectionOfRange(dir.rva, 1) : -1;
  size_t last = 0;
  for (size_t i = 1; i < sections.size(); ++i)
    if (sections[i].virtualAddress > sections[last].virtualAddress) last = i;
  uint64_t endOfSections = 0;
  for (const Section& s : sections)
    if (s.rawSize) endOfSections = std::max<uint64_t>(endOfSections, uint64_t{s.rawPointer} + s.rawSize);

  bool ownsSection = old >= 0 && sections[old].virtualAddress == dir.rva && sections[old].name == ".rsrc" &&
                     OwnsItsBytes(image, static_cast<size_t>(old));
  bool inPlace = ownsSection && static_cast<size_t>(old) == last && sections[old].rawSize != 0 &&
                 uint64_t{sections[old].rawPointer} + sections[old].rawSize == file.size() &&
                 sections[old].rawPointer % fileAlign == 0;

  Bytes out;
  uint64_t headerAt;
  uint32_t va, rawPointer;
  if (inPlace) {
    headerAt = sections[old].headerOffset;
    va = sections[old].virtualAddress;
    rawPointer = sections[old].rawPointer;
    out.assign(file.begin(), file.begin() + rawPointer);
  } else {
    headerAt = image.SectionTableOffset() + uint64_t{kSectionHeaderSize} * sections.size();
    uint64_t room = image.SizeOfHeaders();
    for (const Section& s : sections) {
      if (s.rawSize) room = std::min<uint64_t>(room, s.rawPointer);
      room = std::min<uint64_t>(room, s.virtualAddress);
    }
    if (headerAt + kSectionHeaderSize > room || !InRange(file.size(), headerAt, kSectionHeaderSize) ||
        !std::all_of(file.begin() + headerAt, file.begin() + headerAt + kSectionHeaderSize, [](uint8_t b) { return b == 0; }))
      throw FormatError("no room in the headers for another section");
    uint64_t nextVa = AlignUp(uint64_t{sections[last].virtualAddress} + SpanOf(sections[last]), sectionAlign);
    uint64_t nextRaw = AlignUp(std::max<uint64_t>(file.size(), endOfSections), fileAlign);
    if (nextVa > 0xFFFFFFFFull || nextRaw > 0xFFFFFFFFull) throw FormatError("image too large for another section");
    va = static_cast<uint32_t>(nextVa);
    rawPointer = static_cast<uint32_t>(nextRaw);
    out = file;
    out.resize(rawPointer, 0);
    Put16(out, image.FileHeaderOffset() + 2, static_cast<uint16_t>(sections.size() + 1));
    if (ownsSection) {
      // The old tree stays unreferenced; zeros keep it from being mistaken for live data and compress well.
      const Section& s = sections[old];
      std::fill(out.begin() + s.rawPointer, out.begin() + s.rawPointer + s.rawSize, 0);
      std::copy(kOldSectionName, kOldSectionName + 8, out.begin() + s.headerOffset);
    }
  }

  Bytes tree = SerializeResources(table, va);
  uint64_t rawSize = AlignUp(tree.size(), fileAlign);
  if (uint64_t{rawPointer} + rawSize > 0xFFFFFFFFull) throw FormatError("image too large");
  out.insert(out.end(), tree.begin(), tree.end());
  out.resize(rawPointer + rawSize, 0);
  WriteSectionHeader(out, headerAt, ".rsrc", static_cast<uint32_t>(tree.size()), va, static_cast<uint32_t>(rawSize),
                     rawPointer, kScnInitializedData | kScnMemRead);

  uint64_t opt = image.OptionalHeaderOffset();
  Put32(out, image.DirectoryOffset(kDirResource), va);
  Put32(out, image.DirectoryOffset(kDirResource) + 4, static_cast<uint32_t>(tree.size()));

  uint64_t imageEnd = AlignUp(uint64_t{va} + tree.size(), sectionAlign);
  for (size_t i = 0; i < sections.size(); ++i) {
    if (inPlace && static_cast<int>(i) == old) continue;
    const Section& s = sections[i];
    imageEnd = std::max(imageEnd, AlignUp(uint64_t{s.virtualAddress} + SpanOf(s), sectionAlign));
  }
  if (imageEnd > 0xFFFFFFFFull) throw FormatError("image too large");
  Put32(out, opt + 56, static_cast<uint32_t>(imageEnd));  // SizeOfImage

  uint64_t initialized = Get32(file, opt + 8, "optional header");
  if (inPlace) initialized -= std::min<uint64_t>(initialized, sections[old].rawSize);
  initialized += rawSize;
  Put32(out, opt + 8, static_cast<uint32_t>(std::min<uint64_t>(initialized, 0xFFFFFFFFull)));

  Put32(out, image.ChecksumOffset(), PeChecksum(out, image.ChecksumOffset()));
  return out;
}

}  // namespace peres
