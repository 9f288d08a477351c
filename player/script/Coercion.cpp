#include "player/script/Coercion.h"

#include <vector>

namespace player {

Value ValueOf(Machine& m, const Value& v) {
  if (v.type != Value::Type::Object) return v;
  Value f;
  if (m.FindMember(v.object, m.Key("valueOf"), v, f) && f.type == Value::Type::Object && f.object->IsFunction()) {
    std::vector<Value> none;
    return m.Call(f, v, none);
  }
  return Value();  // an object without valueOf (no prototype) has no primitive value
}

}  // namespace player
