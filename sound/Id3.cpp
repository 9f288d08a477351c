#include "sound/Id3.h"

#include <algorithm>
#include <cstring>

namespace sound {
namespace {

constexpr size_t kHeaderBytes = 10;
constexpr size_t kVersion1Bytes = 128;

uint32_t BigEndian(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
  return v;
}
// Sizes of 28 bits written 7 bits a byte, so no byte looks like a frame sync.
uint32_t SyncSafe(const uint8_t* p) { return uint32_t(p[0] & 0x7F) << 21 | (p[1] & 0x7F) << 14 | (p[2] & 0x7F) << 7 | (p[3] & 0x7F); }

void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | c >> 6);
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | c >> 18);
    out += char(0x80 | (c >> 12 & 0x3F));
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// Text encodings of version 2 frames.
enum Encoding : uint8_t { kLatin1 = 0, kUtf16 = 1, kUtf16BigEndian = 2, kUtf8 = 3 };

bool Wide(uint8_t encoding) { return encoding == kUtf16 || encoding == kUtf16BigEndian; }

// Where the string at `p` ends (its terminator, or `end`).
const uint8_t* StringEnd(const uint8_t* p, const uint8_t* end, uint8_t encoding) {
  if (!Wide(encoding)) return std::find(p, end, uint8_t(0));
  for (; end - p >= 2; p += 2)
    if (p[0] == 0 && p[1] == 0) return p;
  return end;
}
// Past the terminator of the string ending at `stop` (or `end`).
const uint8_t* AfterTerminator(const uint8_t* stop, const uint8_t* end, uint8_t encoding) {
  return std::min(end, stop + (Wide(encoding) ? 2 : 1));
}

std::string Decode(const uint8_t* p, const uint8_t* end, uint8_t encoding) {
  std::string out;
  switch (encoding) {
    case kLatin1:
      for (; p < end; ++p) AppendUtf8(out, *p);
      break;
    case kUtf8:
      out.assign(p, end);
      break;
    case kUtf16:
    case kUtf16BigEndian: {
      bool big = encoding == kUtf16BigEndian;
      if (encoding == kUtf16 && end - p >= 2 && (p[0] == 0xFE || p[0] == 0xFF) && p[0] + p[1] == 0xFE + 0xFF) {
        big = p[0] == 0xFE;
        p += 2;
      }
      uint32_t high = 0;  // a high surrogate waiting for its low half
      for (; end - p >= 2; p += 2) {
        const uint32_t u = big ? uint32_t(p[0] << 8 | p[1]) : uint32_t(p[1] << 8 | p[0]);
        if (u >= 0xD800 && u < 0xDC00) {
          high = u;
          continue;
        }
        if (u >= 0xDC00 && u < 0xE000) {
          if (high != 0) AppendUtf8(out, 0x10000 + ((high - 0xD800) << 10) + (u - 0xDC00));
          high = 0;
          continue;
        }
        high = 0;
        AppendUtf8(out, u);
      }
      break;
    }
    default:
      break;
  }
  return out;
}

// A frame's body as text: a text frame's first string; a comment's text after its language and
// description. False for a frame that holds no text of either kind.
bool FrameText(const std::string& id, const uint8_t* p, const uint8_t* end, std::string& text) {
  if (p >= end) return false;
  const uint8_t encoding = *p++;
  if (encoding > kUtf8) return false;
  if (id == "COMM") {
    if (end - p < 3) return false;
    p += 3;  // language
    p = AfterTerminator(StringEnd(p, end, encoding), end, encoding);
  }
  text = Decode(p, StringEnd(p, end, encoding), encoding);
  return true;
}

bool Wanted(const std::string& id) { return id == "COMM" || (id[0] == 'T' && id != "TXXX"); }

// Version 2.2 names of the frames we read, as version 2.3 names them.
struct Rename {
  const char* from;
  const char* to;
};
const Rename kVersion22Names[] = {
    {"COM", "COMM"}, {"TAL", "TALB"}, {"TBP", "TBPM"}, {"TCM", "TCOM"}, {"TCO", "TCON"}, {"TCR", "TCOP"},
    {"TDY", "TDLY"}, {"TEN", "TENC"}, {"TLA", "TLAN"}, {"TLE", "TLEN"}, {"TMT", "TMED"}, {"TOA", "TOPE"},
    {"TOF", "TOFN"}, {"TOL", "TOLY"}, {"TOR", "TORY"}, {"TOT", "TOAL"}, {"TP1", "TPE1"}, {"TP2", "TPE2"},
    {"TP3", "TPE3"}, {"TP4", "TPE4"}, {"TPA", "TPOS"}, {"TPB", "TPUB"}, {"TRK", "TRCK"}, {"TSS", "TSSE"},
    {"TT1", "TIT1"}, {"TT2", "TIT2"}, {"TT3", "TIT3"}, {"TXT", "TEXT"}, {"TYE", "TYER"}};

// Undoes the unsynchronisation of a tag's bytes: each 0xFF 0x00 was written for 0xFF.
std::vector<uint8_t> Resynchronised(const uint8_t* p, const uint8_t* end) {
  std::vector<uint8_t> out;
  out.reserve(size_t(end - p));
  for (; p < end; ++p) {
    out.push_back(*p);
    if (*p == 0xFF && end - p >= 2 && p[1] == 0) ++p;
  }
  return out;
}

std::vector<Id3Frame> ReadVersion2(const uint8_t* data, size_t size) {
  std::vector<Id3Frame> frames;
  const uint8_t version = data[3], flags = data[5];
  if (version < 2 || version > 4) return frames;
  const size_t tagBytes = std::min<size_t>(SyncSafe(data + 6), size - kHeaderBytes);
  std::vector<uint8_t> body(data + kHeaderBytes, data + kHeaderBytes + tagBytes);
  if ((flags & 0x80) && version < 4) body = Resynchronised(body.data(), body.data() + body.size());
  const uint8_t* p = body.data();
  const uint8_t* const end = p + body.size();
  if ((flags & 0x40) && version >= 3 && end - p >= 4) {  // extended header: skipped
    const size_t extended = version == 4 ? SyncSafe(p) : BigEndian(p, 4) + 4;
    p += std::min<size_t>(extended, size_t(end - p));
  }
  const int idBytes = version == 2 ? 3 : 4;
  const int frameHeaderBytes = version == 2 ? 6 : 10;
  while (end - p >= frameHeaderBytes && p[0] != 0 && frames.size() < kMaxId3Frames) {
    std::string id(reinterpret_cast<const char*>(p), size_t(idBytes));
    const size_t bytes = version == 2 ? BigEndian(p + 3, 3) : version == 3 ? BigEndian(p + 4, 4) : SyncSafe(p + 4);
    const uint16_t frameFlags = version == 2 ? 0 : uint16_t(BigEndian(p + 8, 2));
    p += frameHeaderBytes;
    if (bytes > size_t(end - p)) break;
    const uint8_t* frameBody = p;
    const uint8_t* frameEnd = p + bytes;
    p = frameEnd;
    if (version == 2) {
      const Rename* rename = std::find_if(std::begin(kVersion22Names), std::end(kVersion22Names),
                                          [&](const Rename& r) { return id == r.from; });
      if (rename == std::end(kVersion22Names)) continue;
      id = rename->to;
    }
    // Compressed or encrypted frames are left out; a data length before the body is skipped.
    const bool hidden = version == 3 ? (frameFlags & 0x00C0) != 0 : (frameFlags & 0x000C) != 0;
    if (hidden || !Wanted(id)) continue;
    std::vector<uint8_t> resynced;
    if (version == 4 && (frameFlags & 0x0001)) frameBody += std::min<size_t>(4, size_t(frameEnd - frameBody));
    if (version == 4 && (frameFlags & 0x0002)) {
      resynced = Resynchronised(frameBody, frameEnd);
      frameBody = resynced.data();
      frameEnd = frameBody + resynced.size();
    }
    Id3Frame frame{id, ""};
    if (FrameText(id, frameBody, frameEnd, frame.text)) frames.push_back(std::move(frame));
  }
  return frames;
}

// A version 1 field: Latin-1, padded with zeros or spaces.
std::string Field(const uint8_t* p, size_t bytes) {
  const uint8_t* end = std::find(p, p + bytes, uint8_t(0));
  while (end > p && end[-1] == ' ') --end;
  return Decode(p, end, kLatin1);
}

std::vector<Id3Frame> ReadVersion1(const uint8_t* tag) {
  std::vector<Id3Frame> frames;
  auto add = [&frames](const char* id, std::string text) {
    if (!text.empty()) frames.push_back({id, std::move(text)});
  };
  add("TIT2", Field(tag + 3, 30));
  add("TPE1", Field(tag + 33, 30));
  add("TALB", Field(tag + 63, 30));
  add("TYER", Field(tag + 93, 4));
  // Version 1.1: a zero then the track number in the comment's last two bytes.
  const bool hasTrack = tag[125] == 0 && tag[126] != 0;
  add("COMM", Field(tag + 97, hasTrack ? 28 : 30));
  if (hasTrack) add("TRCK", std::to_string(tag[126]));
  if (tag[127] != 0xFF) add("TCON", std::to_string(tag[127]));
  return frames;
}

}  // namespace

std::vector<Id3Frame> ReadId3(const uint8_t* data, size_t size) {
  if (data == nullptr) return {};
  if (size >= kHeaderBytes && std::memcmp(data, "ID3", 3) == 0) return ReadVersion2(data, size);
  if (size >= kVersion1Bytes && std::memcmp(data + size - kVersion1Bytes, "TAG", 3) == 0)
    return ReadVersion1(data + size - kVersion1Bytes);
  return {};
}

}  // namespace sound
