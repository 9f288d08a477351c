/*
 * Reads button definitions and maps keys to the codes their conditions use. ReadDefineButton fills
 * its result as it goes, so a definition that breaks off after its id still gives the records and
 * actions read whole before that point. A break inside the id itself throws to the caller.
 */
#include "swf/Button.h"

#include <map>

namespace swf {
namespace {

void ReadRecords(Reader& r, bool version2, ButtonDefinition& out) {
  for (;;) {
    const uint8_t flags = r.U8();
    if (flags == 0) return;
    ButtonRecord record;
    record.states = flags & 0x0F;
    PlaceObject& p = record.place;
    p.hasCharacter = true;
    p.characterId = r.U16();
    p.depth = r.U16();
    p.hasMatrix = true;
    p.matrix = ReadMatrix(r);
    if (version2) {
      p.cxForm = ReadCxForm(r, true);
      p.hasCxForm = true;
      if (flags & 0x10) {
        p.filters = ReadFilterList(r);
        p.hasFilters = true;
      }
      if (flags & 0x20) {
        p.blendMode = r.U8();
        p.hasBlendMode = true;
      }
    }
    // Added only once complete, so a record cut short is dropped.
    out.records.push_back(std::move(record));
  }
}

std::vector<uint8_t> Bytes(Reader& r) {
  return std::vector<uint8_t>(r.Current(), r.Current() + r.Remaining());
}

}  // namespace

ButtonDefinition ReadDefineButton(Reader& r, bool version2) {
  ButtonDefinition out;
  out.id = r.U16();
  try {
    size_t actionOffset = 0;
    if (version2) {
      out.trackAsMenu = (r.U8() & 1) != 0;
      actionOffset = r.U16();
    }
    ReadRecords(r, version2, out);
    if (!version2) {
      // The older form has no conditions: all the bytes left are one action list, run on release
      // over the button.
      out.actions.push_back({kOverDownToOverUp, 0, Bytes(r)});
      return out;
    }
    if (actionOffset == 0) return out;
    // Each condition's size counts from its own start; 0 marks the last.
    for (;;) {
      const size_t size = r.U16();
      const uint16_t conditions = r.U16();
      ButtonAction action;
      action.transitions = conditions & 0x01FF;
      // The top seven bits hold the key: 0x1A00 >> 9 is 13, Enter.
      action.keyCode = uint8_t(conditions >> 9);
      if (size == 0) {
        action.actions = Bytes(r);
        out.actions.push_back(std::move(action));
        return out;
      }
      // The size includes its own two bytes and the conditions' two, so a smaller one would make
      // size - 4 wrap.
      if (size < 4) return out;
      Reader body = r.Sub(size - 4);
      action.actions = Bytes(body);
      out.actions.push_back(std::move(action));
    }
  } catch (const ParseError&) {
  }
  return out;
}

// Special keys go by key code first, then printable characters by ASCII: (37, 0) gives 1 and (65,
// 97) gives 97. Anything else gives 0.
uint8_t ButtonKeyCode(int code, int ascii) {
  static const std::map<int, uint8_t> special = {
      {37, 1},  {39, 2},  {36, 3},  {35, 4},  {45, 5},  {46, 6},  {8, 8},   {13, 13},
      {38, 14}, {40, 15}, {33, 16}, {34, 17}, {9, 18},  {27, 19}};
  auto it = special.find(code);
  if (it != special.end()) return it->second;
  if (ascii >= 32 && ascii < 128) return uint8_t(ascii);
  return 0;
}

}  // namespace swf
