#include "player/script/Id3Object.h"

#include <set>

#include "player/script/Deferred.h"
#include "player/script/Support.h"

namespace player {
namespace {

using Args = std::vector<Value>;

struct ShortName {
  const char* id;
  const char* name;
};
const ShortName kShortNames[] = {{"COMM", "comment"}, {"TALB", "album"}, {"TCON", "genre"}, {"TIT2", "songname"},
                                 {"TPE1", "artist"},  {"TRCK", "track"}, {"TYER", "year"}};

// The sound's id3 object, made when the sound has no such member yet.
Value Id3Of(Machine& m, const Value& sound) {
  if (sound.type != Value::Type::Object) return Value();
  const std::string key = m.version < 7 ? Lower("id3") : "id3";
  Object& o = *sound.object;
  if (o.props.count(key) != 0 || o.accessors.count(key) != 0) return m.GetMember(sound, "id3");
  Object* id3 = m.ctx.heap.New();  // no prototype: it converts to undefined, as the original's did
  if (id3 == nullptr) return Value();
  o.Set(key, Value::Obj(id3));
  o.flags[key] = Object::kReadOnly;
  return Value::Obj(id3);
}

// Runs at the end of the frame: args are the sound, then id and text of each frame.
Value Deliver(Machine& m, const Value&, Args& a) {
  if (a.empty()) return Value();
  const Value sound = a[0];
  const Value id3 = Id3Of(m, sound);
  if (id3.type == Value::Type::Object) {
    std::set<std::string> seen;
    for (size_t i = 1; i + 1 < a.size(); i += 2) {
      const std::string id = m.Str(a[i]);
      for (const ShortName& s : kShortNames)
        if (id == s.id) m.SetMember(id3, s.name, a[i + 1]);
      if (!seen.insert(id).second) {
        Value held = m.GetMember(id3, id);
        if (held.type == Value::Type::Object && held.object->isArray) {
          Args more{a[i + 1]};
          m.CallMethod(held, "push", more);
          continue;
        }
        m.SetMember(id3, id, m.NewArray({held, a[i + 1]}));
        continue;
      }
      m.SetMember(id3, id, a[i + 1]);
    }
  }
  Args args{Value::Bool(true)};
  m.CallMethod(sound, "onID3", args);
  return Value();
}

}  // namespace

bool TellId3AtFrameEnd(Machine& m, const Value& sound, const std::vector<sound::Id3Frame>& frames) {
  if (frames.empty()) return true;
  Args args{sound};
  for (const sound::Id3Frame& f : frames) {
    args.push_back(Value::String(f.id));
    args.push_back(Value::String(Cut(f.text)));
  }
  return CallAtFrameEnd(m, NewFunction(m.ctx, Deliver), std::move(args));
}

}  // namespace player
