#include "player/Actions.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "swf/Reader.h"

namespace player {
namespace {

// A pushed value as far as timeline control needs it: a string, a number, or a reference to a
// timeline by its path (what GetVariable and GetMember give for "_root", "_parent.menu", ...).
struct Value {
  bool isString = false;
  bool isTimeline = false;
  std::string text;  // the string, or the timeline's path
  double number = 0;
};

std::string Lower(std::string s) {
  for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void GotoValue(const Value& v, bool play, const std::string& target, std::vector<TimelineAction>& out) {
  TimelineAction a;
  a.play = play;
  a.target = target;
  if (v.isString) {
    // "target:frame" names the timeline and its frame.
    std::string s = v.text;
    size_t colon = s.rfind(':');
    if (colon != std::string::npos) {
      a.target = s.substr(0, colon);
      s = s.substr(colon + 1);
    }
    char* end = nullptr;
    long n = std::strtol(s.c_str(), &end, 10);
    if (!s.empty() && end != nullptr && *end == '\0') {
      a.kind = TimelineAction::Kind::GotoFrame;
      a.frame = int(n) - 1;
    } else {
      a.kind = TimelineAction::Kind::GotoLabel;
      a.label = s;
    }
  } else {
    if (!std::isfinite(v.number)) return;
    a.kind = TimelineAction::Kind::GotoFrame;
    double f = std::floor(v.number) - 1;
    a.frame = f < -1 ? -1 : f > 1e6 ? 1000000 : int(f);
  }
  out.push_back(a);
}

}  // namespace

std::vector<TimelineAction> DecodeActions(const uint8_t* data, size_t size) {
  std::vector<TimelineAction> out;
  std::vector<Value> stack;
  std::vector<std::string> constants;
  std::string target;
  swf::Reader r(data, size);
  try {
    while (r.Remaining() > 0) {
      uint8_t code = r.U8();
      if (code == 0) break;
      size_t length = 0;
      if (code >= 0x80) length = r.U16();
      if (length > r.Remaining()) break;
      swf::Reader body = r.Sub(length);
      TimelineAction a;
      size_t before = out.size();
      switch (code) {
        case 0x04: a.kind = TimelineAction::Kind::NextFrame; out.push_back(a); break;
        case 0x05: a.kind = TimelineAction::Kind::PrevFrame; out.push_back(a); break;
        case 0x06: a.kind = TimelineAction::Kind::Play; out.push_back(a); break;
        case 0x07: a.kind = TimelineAction::Kind::Stop; out.push_back(a); break;
        case 0x81:  // ActionGotoFrame
          a.kind = TimelineAction::Kind::GotoFrame;
          a.frame = body.U16();
          out.push_back(a);
          break;
        case 0x8C:  // ActionGoToLabel
          a.kind = TimelineAction::Kind::GotoLabel;
          a.label = body.String();
          out.push_back(a);
          break;
        case 0x88: {  // ActionConstantPool
          constants.clear();
          unsigned n = body.U16();
          for (unsigned i = 0; i < n && body.Remaining() > 0; ++i) constants.push_back(body.String());
          break;
        }
        case 0x96:  // ActionPush
          while (body.Remaining() > 0) {
            uint8_t type = body.U8();
            Value v;
            switch (type) {
              case 0: v.isString = true; v.text = body.String(); break;
              case 1: v.number = body.Float(); break;
              case 2: case 3: break;
              case 4: body.U8(); break;
              case 5: v.number = body.U8(); break;
              case 6: {
                uint32_t hi = body.U32(), lo = body.U32();
                uint64_t bits = uint64_t(hi) << 32 | lo;
                double d;
                static_assert(sizeof d == sizeof bits, "double size");
                std::memcpy(&d, &bits, sizeof d);
                v.number = d;
                break;
              }
              case 7: v.number = int32_t(body.U32()); break;
              case 8: case 9: {
                unsigned i = type == 8 ? body.U8() : body.U16();
                v.isString = true;
                if (i < constants.size()) v.text = constants[i];
                break;
              }
              default: throw swf::ParseError("bad push");
            }
            stack.push_back(std::move(v));
          }
          break;
        case 0x9F: {  // ActionGotoFrame2
          uint8_t flags = body.U8();
          if (stack.empty()) break;
          Value v = stack.back();
          stack.pop_back();
          if (flags & 2) {
            double bias = body.U16();
            if (!v.isString) v.number += bias;
          }
          GotoValue(v, flags & 1, target, out);
          break;
        }
        case 0x1C: {  // ActionGetVariable: a timeline named by a path
          if (stack.empty() || !stack.back().isString) {
            stack.clear();
            break;
          }
          stack.back().isString = false;
          stack.back().isTimeline = true;
          break;
        }
        case 0x4E: {  // ActionGetMember: a child of a timeline
          if (stack.size() < 2 || !stack.back().isString || !stack[stack.size() - 2].isTimeline) {
            stack.clear();
            break;
          }
          std::string name = stack.back().text;
          stack.pop_back();
          stack.back().text += "." + name;
          break;
        }
        case 0x4C:  // ActionPushDuplicate
          if (!stack.empty()) stack.push_back(stack.back());
          break;
        case 0x52:    // ActionCallMethod: timeline.gotoAndPlay(...) and the like
        case 0x3D: {  // ActionCallFunction: gotoAndPlay(...) and the like on our own timeline
          size_t need = code == 0x52 ? 3 : 2;
          if (stack.size() < need) {
            stack.clear();
            break;
          }
          Value method = stack.back();
          stack.pop_back();
          Value object;
          if (code == 0x52) {
            object = stack.back();
            stack.pop_back();
          }
          Value argc = stack.back();
          stack.pop_back();
          if (argc.isString || argc.isTimeline || !(argc.number >= 0) || argc.number > double(stack.size())) {
            stack.clear();
            break;
          }
          std::vector<Value> args;
          for (int i = 0; i < int(argc.number); ++i) {
            args.push_back(stack.back());
            stack.pop_back();
          }
          std::string on = target;
          if (code == 0x52) {
            if (!object.isTimeline) {
              stack.push_back({});  // the call's result, unknown
              break;
            }
            // Dot paths become slash paths so that they can follow a tellTarget path.
            std::string path = object.text;
            for (auto& c : path)
              if (c == '.') c = '/';
            std::string first = Lower(path.substr(0, path.find('/')));
            bool absolute = (!path.empty() && path[0] == '/') || first == "_root" || first == "_level0";
            on = target.empty() || absolute ? path : target + "/" + path;
          }
          std::string name = Lower(method.text);
          TimelineAction call;
          call.target = on;
          if (name == "play" || name == "stop" || name == "nextframe" || name == "prevframe") {
            call.kind = name == "play"        ? TimelineAction::Kind::Play
                        : name == "stop"      ? TimelineAction::Kind::Stop
                        : name == "nextframe" ? TimelineAction::Kind::NextFrame
                                              : TimelineAction::Kind::PrevFrame;
            out.push_back(call);
          } else if ((name == "gotoandplay" || name == "gotoandstop") && !args.empty() && !args[0].isTimeline) {
            GotoValue(args[0], name == "gotoandplay", on, out);
          }
          stack.push_back({});  // the call's result, unknown
          break;
        }
        case 0x8B:  // ActionSetTarget
          target = body.String();
          break;
        case 0x20:  // ActionSetTarget2
          if (stack.empty() || !stack.back().isString) return out;
          target = stack.back().text;
          stack.pop_back();
          break;
        case 0x17:  // ActionPop
          if (!stack.empty()) stack.pop_back();
          break;
        case 0x99:  // ActionJump
        case 0x9D:  // ActionIf
          return out;
        case 0x9B:  // ActionDefineFunction: its body follows; skip it
        case 0x8E: {
          std::string name = body.String();
          size_t codeSize;
          if (code == 0x9B) {
            unsigned params = body.U16();
            for (unsigned i = 0; i < params; ++i) body.String();
            codeSize = body.U16();
          } else {
            unsigned params = body.U16();
            body.U8();   // register count
            body.U16();  // flags
            for (unsigned i = 0; i < params; ++i) {
              body.U8();
              body.String();
            }
            codeSize = body.U16();
          }
          if (codeSize > r.Remaining()) return out;
          r.Skip(codeSize);
          stack.clear();
          break;
        }
        default:
          // Anything else may change the stack in ways we do not follow.
          stack.clear();
          break;
      }
      // Actions of the block take the tellTarget in force, unless they name their own timeline.
      for (size_t i = before; i < out.size(); ++i)
        if (out[i].target.empty()) out[i].target = target;
    }
  } catch (const swf::ParseError&) {
  }
  return out;
}

}  // namespace player
