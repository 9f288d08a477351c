// Values to XML: strings <string>escaped</string>, numbers <number>N</number>, <true/>, <false/>,
// <null/>, <undefined/>; whatever has its own length is an <array> of <property id="i"> entries,
// other objects an <object> of their enumerable members. XML back to values reads a node's name
// (nodeName) and first child the same way; anything else gives undefined, and a non-node given
// to the list readers an empty array or object. Nesting deeper than kMaxDepth stops as null.
#include "player/script/ExternalValues.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <string>

#include "player/script/Support.h"
#include "player/script/XmlObject.h"

namespace player {
namespace {

using Args = std::vector<Value>;

// The outermost value is at depth 0, so depth 64 is still converted and depth 65 becomes null.
// This is also what ends the recursion for an object that holds itself.
constexpr int kMaxDepth = 64;

Value ArgOf(Args& a) { return a.empty() ? Value() : a[0]; }


// Only the object's own length counts, as a value or as an accessor; an inherited one does not. A
// plain object with a member called length is therefore written as an array, and its named members
// are left out.
bool HasOwnLength(const Value& v) {
  if (v.type != Value::Type::Object) return false;
  const Object& o = *v.object;
  return o.isArray || o.boxed.type == Value::Type::String || o.props.count("length") != 0 ||
         o.accessors.count("length") != 0;
}

// The enumerable own members, as for-in meets them (newest first).
std::vector<std::string> OwnNames(Machine& m, Object& o) {
  // Charged before the walk, by the number of names held, so that a large object is paid for
  // first.
  m.Charge(o.order.size());
  o.CompactOrder();
  const std::vector<std::string>& names = o.order;
  // The names are returned as a copy, because the caller then reads members, which may run getters
  // that change the object while it loops.
  std::vector<std::string> out;
  std::set<std::string> seen;
  // Walking backwards keeps a repeated name at its newest place and drops the older entries.
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!seen.insert(*it).second || (o.Flags(*it) & Object::kDontEnum)) continue;
    out.push_back(o.Spelling(*it));
  }
  return out;
}

// NaN and negative lengths count as 0, fractions are cut (2.7 gives 2) and anything above a
// million counts as a million, which also keeps the conversion to int in range.
int Length(Machine& m, const Value& v) {
  // A String object's length is its text's.
  const bool text = v.type == Value::Type::Object && v.object->boxed.type == Value::Type::String;
  const double n = m.Num(m.GetMember(text ? v.object->boxed : v, "length"));
  return n > 0 ? int(std::min(n, 1e6)) : 0;
}

std::string ToXml(Machine& m, const Value& v, int depth);

// Indexes 0 to n-1 are written whether or not the array has them. The size is tested after an
// entry is added, so the text can pass the limit by that entry, and the closing tag is still
// added.
std::string ArrayToXml(Machine& m, const Value& v, int depth) {
  std::string out = "<array>";
  const int n = Length(m, v);
  for (int i = 0; i < n; ++i) {
    m.Charge(1);
    const std::string id = std::to_string(i);
    out += "<property id=\"" + id + "\">" + ToXml(m, m.GetMember(v, id), depth + 1) + "</property>";
    if (out.size() > kMaxStringLength) break;
  }
  return out + "</array>";
}

// Entries are written bare, without property elements around them. For the list "f", 1, "a" the
// result holds the number 1 and the string a.
std::string ArgumentsToXml(Machine& m, const Value& v, int depth) {
  // The first entry is the name of the function called.
  std::string out = "<arguments>";
  const int n = Length(m, v);
  for (int i = 1; i < n && out.size() <= kMaxStringLength; ++i) {
    m.Charge(1);
    out += ToXml(m, m.GetMember(v, std::to_string(i)), depth + 1);
  }
  return out + "</arguments>";
}

// A value that is not an object gives an empty object element. Unlike ToXml, this does not test
// for an own length or for a function, so a direct call lists the members of those too.
std::string ObjectToXml(Machine& m, const Value& v, int depth) {
  std::string out = "<object>";
  if (v.type == Value::Type::Object) {
    for (const std::string& name : OwnNames(m, *v.object)) {
      out += "<property id=\"" + EscapeXml(name) + "\">" + ToXml(m, m.GetMember(v, name), depth + 1) + "</property>";
      if (out.size() > kMaxStringLength) break;
    }
  }
  return out + "</object>";
}

// Primitives are settled by the switch. Objects and display objects go on to the tests below,
// where a display object or a function without its own length ends as null.
std::string ToXml(Machine& m, const Value& v, int depth) {
  if (depth > kMaxDepth) return "<null/>";
  switch (v.type) {
    // An empty string is written as the word null inside the string element, so reading it back
    // gives the text "null".
    case Value::Type::String: return "<string>" + (v.string.empty() ? "null" : EscapeXml(v.string)) + "</string>";
    case Value::Type::Undefined: return "<undefined/>";
    case Value::Type::Number: return "<number>" + NumberToString(v.number) + "</number>";
    case Value::Type::Null: return "<null/>";
    case Value::Type::Boolean: return v.boolean ? "<true/>" : "<false/>";
    default: break;
  }
  // Tested before the function check, so a function with its own length is written as an array.
  if (HasOwnLength(v)) return ArrayToXml(m, v, depth);
  if (v.type == Value::Type::Object && !v.object->IsFunction()) return ObjectToXml(m, v, depth);
  return "<null/>";
}

// --- XML to values

// A node's name when it is a string or a String object; empty otherwise.
std::string NodeName(Machine& m, const Value& node) {
  if (node.type != Value::Type::Object && node.type != Value::Type::Display) return "";
  const Value name = m.GetMember(node, "nodeName");
  if (name.type == Value::Type::String) return name.string;
  if (name.type == Value::Type::Object && name.object->boxed.type == Value::Type::String) return name.object->boxed.string;
  return "";
}

Value ToAs(Machine& m, const Value& node, int depth);

std::vector<Value> Children(Machine& m, const Value& node) {
  std::vector<Value> out;
  if (node.type != Value::Type::Object) return out;
  const Value children = m.GetMember(node, "childNodes");
  const int n = Length(m, children);
  for (int i = 0; i < n; ++i) {
    m.Charge(1);
    out.push_back(m.GetMember(children, std::to_string(i)));
  }
  return out;
}

// <property id="..."> children: their ids and first children.
Value PropertiesToAs(Machine& m, const Value& node, Value into, int depth) {
  // Without an object to fill, the value is handed back as it came.
  if (into.type != Value::Type::Object) return into;
  for (const Value& child : Children(m, node)) {
    // Children with another name are skipped. When an id occurs twice, the later property
    // overwrites the earlier one.
    if (NodeName(m, child) != "property") continue;
    const Value id = m.GetMember(m.GetMember(child, "attributes"), "id");
    m.SetMember(into, m.Str(id), ToAs(m, m.GetMember(child, "firstChild"), depth + 1));
  }
  return into;
}

Value ArrayToAs(Machine& m, const Value& node, int depth) { return PropertiesToAs(m, node, m.NewArray({}), depth); }
Value ObjectToAs(Machine& m, const Value& node, int depth) {
  return PropertiesToAs(m, node, Value::Obj(m.NewPlain()), depth);
}
// Each child is converted itself, not its first child as with properties. A child of an unknown
// name still takes its place, as undefined, so later arguments keep their positions.
Value ArgumentsToAs(Machine& m, const Value& node, int depth) {
  std::vector<Value> values;
  for (const Value& child : Children(m, node)) values.push_back(ToAs(m, child, depth + 1));
  return m.NewArray(std::move(values));
}

Value ToAs(Machine& m, const Value& node, int depth) {
  if (depth > kMaxDepth) return Value::Null();
  const std::string name = NodeName(m, node);
  if (name == "number") {
    // The text as a number; white space after it makes it none.
    const std::string text = m.Str(m.GetMember(node, "firstChild"));
    // The cast matters: isspace is undefined for negative values, which a plain char can hold for
    // bytes from 0x80 up.
    if (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) return Value::Number(NAN);
    return Value::Number(m.Num(Value::String(text)));
  }
  if (name == "string") return Value::String(m.Str(m.GetMember(node, "firstChild")));
  if (name == "true") return Value::Bool(true);
  if (name == "false") return Value::Bool(false);
  if (name == "null") return Value::Null();
  if (name == "array") return ArrayToAs(m, node, depth);
  if (name == "object") return ObjectToAs(m, node, depth);
  return Value();
}

// The entry points scripts call start at depth 0 and pass the finished text through Cut, since the
// builders may overshoot the length limit.
Value ToXmlFn(Machine& m, const Value&, Args& a) { return Value::String(Cut(ToXml(m, ArgOf(a), 0))); }
Value ArrayToXmlFn(Machine& m, const Value&, Args& a) { return Value::String(Cut(ArrayToXml(m, ArgOf(a), 0))); }
Value ArgumentsToXmlFn(Machine& m, const Value&, Args& a) {
  return Value::String(Cut(ArgumentsToXml(m, ArgOf(a), 0)));
}
Value ObjectToXmlFn(Machine& m, const Value&, Args& a) { return Value::String(Cut(ObjectToXml(m, ArgOf(a), 0))); }
// A missing argument or an empty text gives null, not an empty string.
Value EscapeXmlFn(Machine& m, const Value&, Args& a) {
  const std::string text = a.empty() ? std::string() : m.Str(a[0]);
  return text.empty() ? Value::Null() : Value::String(Cut(EscapeXml(text)));
}
Value ToAsFn(Machine& m, const Value&, Args& a) { return ToAs(m, ArgOf(a), 0); }
Value ArrayToAsFn(Machine& m, const Value&, Args& a) { return ArrayToAs(m, ArgOf(a), 0); }
Value ArgumentsToAsFn(Machine& m, const Value&, Args& a) { return ArgumentsToAs(m, ArgOf(a), 0); }
Value ObjectToAsFn(Machine& m, const Value&, Args& a) { return ObjectToAs(m, ArgOf(a), 0); }

}  // namespace

void AddExternalValueHelpers(Context& ctx, Object& ei) {
  const std::pair<const char*, NativeFunction> helpers[] = {
      {"_toXML", ToXmlFn},         {"_arrayToXML", ArrayToXmlFn}, {"_argumentsToXML", ArgumentsToXmlFn},
      {"_objectToXML", ObjectToXmlFn}, {"_escapeXML", EscapeXmlFn}, {"_toAS", ToAsFn},
      {"_arrayToAS", ArrayToAsFn}, {"_argumentsToAS", ArgumentsToAsFn}, {"_objectToAS", ObjectToAsFn}};
  for (const auto& [name, f] : helpers) SetBuiltin(ctx, ei, name, NewFunction(ctx, f));
}

}  // namespace player
