/*
 * Splits action byte code into records and decodes the bodies that have a structure of their own.
 * ReadActionRecord finds one record and the offset of the next, so a caller walks the code by
 * passing `next` back as the offset. The other functions each take a record's body as a Reader by
 * value, which leaves the caller's own copy where it was.
 */
#include "swf/Actions.h"

#include <cstring>

namespace swf {

// When this returns false, `out` may already hold the new code and length, so it is to be used
// only after true.
bool ReadActionRecord(const uint8_t* data, size_t offset, size_t end, ActionRecord& out) {
  if (offset >= end) return false;
  uint8_t code = data[offset++];
  if (code == 0) return false;
  out.code = ActionCode(code);
  out.length = 0;
  if (code >= 0x80) {
    if (end - offset < 2) return false;
    out.length = size_t(data[offset] | data[offset + 1] << 8);
    offset += 2;
    // Compared by subtraction, since offset never passes end here and the difference cannot wrap.
    if (out.length > end - offset) return false;
  }
  out.body = data + offset;
  out.next = offset + out.length;
  return true;
}

std::vector<PushItem> ReadPush(Reader body) {
  std::vector<PushItem> items;
  while (body.Remaining() > 0) {
    PushItem item;
    uint8_t type = body.U8();
    switch (type) {
      case 0: item.type = PushItem::Type::String; item.string = body.String(); break;
      case 1: item.type = PushItem::Type::Float; item.number = body.Float(); break;
      case 2: item.type = PushItem::Type::Null; break;
      case 3: item.type = PushItem::Type::Undefined; break;
      case 4: item.type = PushItem::Type::Register; item.index = body.U8(); break;
      case 5: item.type = PushItem::Type::Boolean; item.index = body.U8() != 0 ? 1 : 0; break;
      case 6: {
        // Two 32-bit halves, the high one first.
        uint32_t hi = body.U32(), lo = body.U32();
        uint64_t bits = uint64_t(hi) << 32 | lo;
        std::memcpy(&item.number, &bits, sizeof item.number);
        item.type = PushItem::Type::Double;
        break;
      }
      // The cast gives the sign back: 0xFFFFFFFF becomes -1, not 4294967295.
      case 7: item.type = PushItem::Type::Integer; item.number = int32_t(body.U32()); break;
      case 8: item.type = PushItem::Type::Constant; item.index = body.U8(); break;
      case 9: item.type = PushItem::Type::Constant; item.index = body.U16(); break;
      // The size of an unknown type's value is unknown, so the items after it cannot be found.
      default: throw ParseError("bad push type");
    }
    items.push_back(std::move(item));
  }
  return items;
}

FunctionHeader ReadFunctionHeader(Reader body, bool v2) {
  FunctionHeader h;
  h.v2 = v2;
  h.name = body.String();
  unsigned params = body.U16();
  if (v2) {
    h.registerCount = body.U8();
    h.flags = body.U16();
    for (unsigned i = 0; i < params; ++i) {
      // Read in its own statement because C++ does not fix the order in which arguments are
      // evaluated, and the register comes before the name.
      uint8_t reg = body.U8();
      h.params.emplace_back(reg, body.String());
    }
  } else {
    for (unsigned i = 0; i < params; ++i) h.params.emplace_back(0, body.String());
  }
  h.codeSize = body.U16();
  return h;
}

TryHeader ReadTryHeader(Reader body) {
  TryHeader h;
  uint8_t flags = body.U8();
  h.hasCatch = flags & 1;
  h.hasFinally = flags & 2;
  h.catchInRegister = flags & 4;
  h.trySize = body.U16();
  h.catchSize = body.U16();
  h.finallySize = body.U16();
  // The same place in the body holds either a register byte or a name, so just one of them is
  // read.
  if (h.catchInRegister) {
    h.catchRegister = body.U8();
  } else {
    h.catchName = body.String();
  }
  return h;
}

std::vector<std::string> ReadConstantPool(Reader body) {
  std::vector<std::string> pool;
  unsigned n = body.U16();
  // The declared count may exceed what the body holds. The pool is then shorter, so an index into
  // it needs a check.
  for (unsigned i = 0; i < n && body.Remaining() > 0; ++i) pool.push_back(body.String());
  return pool;
}

}  // namespace swf
