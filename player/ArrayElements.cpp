#include "player/ArrayElements.h"

#include <algorithm>
#include <cmath>

namespace player {
namespace {

constexpr uint16_t kLengthFlags = Object::kDontEnum | Object::kDontDelete;

// Writes a member's own value: beside a getter and setter, the value they stand in front of.
void Store(Object& o, const std::string& key, Value v) {
  auto a = o.accessors.find(key);
  if (a != o.accessors.end()) {
    a->second.stored = std::move(v);
  } else {
    o.Set(key, std::move(v));
  }
}

void StoreLength(Object& o, double length) {
  Store(o, "length", Value::Number(length));
  if (o.Flags("length") == 0) o.flags["length"] = kLengthFlags;
}

// A member's own value (see Store), or null.
const Value* Stored(const Object& o, const std::string& key) {
  auto it = o.props.find(key);
  if (it != o.props.end()) return &it->second;
  auto a = o.accessors.find(key);
  return a != o.accessors.end() ? &a->second.stored : nullptr;
}

}  // namespace

std::string IndexName(size_t i) { return std::to_string(i); }

double ArrayLength(const Object& o) {
  const Value* v = Stored(o, "length");
  return v != nullptr && v->type == Value::Type::Number ? v->number : 0;
}

size_t ElementCount(double length) {
  if (!(length > 0)) return 0;
  return size_t(std::min(std::floor(length), double(kMaxElements)));
}

const Value* OwnElement(const Object& o, size_t i) { return Stored(o, IndexName(i)); }

std::vector<Value> ElementValues(const Object& o) { return ElementValues(o, ArrayLength(o)); }

std::vector<Value> ElementValues(const Object& o, double length, size_t* present) {
  size_t n = ElementCount(length), found = 0;
  std::vector<Value> out(n);
  if (o.props.size() + o.accessors.size() < n) {
    // A sparse array: only its members are looked at.
    for (const auto& [name, v] : o.props) {
      size_t i = 0;
      if (ArrayIndex(name, i) && i < n) out[i] = v, ++found;
    }
    for (const auto& [name, a] : o.accessors) {
      size_t i = 0;
      if (ArrayIndex(name, i) && i < n) out[i] = a.stored, ++found;
    }
  } else {
    for (size_t i = 0; i < n; ++i)
      if (const Value* v = OwnElement(o, i)) out[i] = *v, ++found;
  }
  if (present != nullptr) *present = found;
  return out;
}

void InitArray(Object& o, std::vector<Value> values) {
  o.isArray = true;
  SetArrayLength(o, 0);
  StoreLength(o, double(values.size()));
  for (size_t i = 0; i < values.size(); ++i) o.Set(IndexName(i), std::move(values[i]));
}

void InitArrayLength(Object& o, double length) {
  o.isArray = true;
  SetArrayLength(o, 0);
  StoreLength(o, length);
}

void SetArrayLength(Object& o, double length) {
  double old = ArrayLength(o);
  if (length < old || std::isnan(length)) {
    std::vector<std::string> gone;
    for (const auto& [name, v] : o.props) {
      size_t i = 0;
      if (ArrayIndex(name, i) && !(double(i) < length)) gone.push_back(name);
    }
    for (const auto& [name, a] : o.accessors) {
      size_t i = 0;
      if (ArrayIndex(name, i) && !(double(i) < length)) gone.push_back(name);
    }
    for (const auto& name : gone) DeletePlain(o, name);
  }
  StoreLength(o, length);
}

void StoreMember(Object& o, const std::string& key, Value v) {
  if (!(o.Flags(key) & Object::kReadOnly)) Store(o, key, std::move(v));
}

void SetElement(Object& o, size_t i, Value v) {
  StoreMember(o, IndexName(i), std::move(v));
  if (!(double(i) < ArrayLength(o))) StoreLength(o, double(i) + 1);
}

void AppendElement(Object& o, Value v) {
  double length = ArrayLength(o);
  // The last index a member name may have is 2^32 - 2.
  SetElement(o, length > 0 ? size_t(std::min(length, 4294967294.0)) : 0, std::move(v));
}

bool DeletePlain(Object& o, const std::string& key) {
  if (o.Flags(key) & Object::kDontDelete) return false;
  bool done = o.props.erase(key) > 0;
  done = o.accessors.erase(key) > 0 || done;
  if (done) {
    o.flags.erase(key);
    o.spelling.erase(key);
  }
  return done;
}

}  // namespace player
