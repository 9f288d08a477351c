// XML nodes keep their tree in slots hidden from scripts: type, name, value, parent, attributes,
// then the children in order. What scripts read (firstChild, nodeName ...) are getters on
// XMLNode.prototype, as they were in the original player. The parser is our own: the original was
// lenient in its own ways (status codes instead of errors, comments dropped, entities in text),
// which no strict parser library reproduces.
#include "player/script/XmlObject.h"

#include <cctype>

#include "player/script/LoadVarsObject.h"
#include "player/script/Realms.h"
#include "player/script/Support.h"

namespace player {
namespace {

using Args = std::vector<Value>;

// kChildren is both the number of fixed slots and the index of the first child. A node with two
// children therefore has seven slots, its children at 5 and 6.
enum Slot : size_t { kType, kName, kValue, kParent, kAttributes, kChildren };
constexpr double kElement = 1, kText = 3;
// Nesting and node counts a parse may build: a hostile document must not exhaust the stack or
// the heap (the tree is walked by recursion when written out or copied).
constexpr size_t kMaxDepth = 256;

// Natives go through this check before touching slots, since a script can call them on any object.
// It asks for the five fixed slots and a number as type. An object holding fewer slots gives null
// and the callers fall back to undefined, null or doing nothing.
Object* NodeOf(const Value& v) {
  if (v.type != Value::Type::Object || v.object->slots.size() < kChildren ||
      v.object->slots[kType].type != Value::Type::Number)
    return nullptr;
  return v.object;
}

// The subtraction is unsigned, so the object must already have its fixed slots; with fewer, the
// count would wrap to a huge number.
size_t ChildCount(const Object& n) { return n.slots.size() - kChildren; }
Object* ChildAt(const Object& n, size_t i) { return n.slots[kChildren + i].object; }

Object* NewNode(Machine& m, double type, Value name, Value value, Object* proto) {
  Object* n = m.NewObject();
  if (n == nullptr) return nullptr;
  // The prototype must be given, because that is where a script finds firstChild and the other
  // getters; the slots alone are invisible to it.
  n->proto = proto;
  n->slots.resize(kChildren);
  n->slots[kType] = Value::Number(type);
  n->slots[kName] = std::move(name);
  n->slots[kValue] = std::move(value);
  n->slots[kParent] = Value::Null();
  Object* attributes = m.NewPlain();
  n->slots[kAttributes] = Value::Obj(attributes);
  return n;
}

// Looked up through the globals at each call, so the prototype is whatever XMLNode holds at that
// moment. If that is no object, nodes get the plain object prototype.
Object* NodeProto(Machine& m) {
  Value ctor = m.GetMember(Value::Obj(m.ctx.globals), "XMLNode");
  Value proto = m.GetMember(ctor, "prototype");
  return proto.type == Value::Type::Object ? proto.object : m.ctx.objectProto;
}

// Unlinks both directions: the parent's entry and the child's parent slot. A node without a parent
// is left as it is. Erasing shifts the later siblings down by one, so indexes taken before the
// call no longer hold.
void Detach(Object* child) {
  Object* parent = NodeOf(child->slots[kParent]);
  if (parent == nullptr) return;
  for (size_t i = kChildren; i < parent->slots.size(); ++i) {
    if (parent->slots[i].object == child) {
      parent->slots.erase(parent->slots.begin() + std::ptrdiff_t(i));
      break;
    }
  }
  child->slots[kParent] = Value::Null();
}

// Whether `node` is `ancestor` or lies below it.
bool Within(Object* node, Object* ancestor) {
  // The cap ends the walk even if the parent links formed a loop; reaching it counts as "not
  // within".
  for (size_t depth = 0; node != nullptr && depth < 100000; ++depth) {
    if (node == ancestor) return true;
    node = NodeOf(node->slots[kParent]);
  }
  return false;
}

// Puts `child` into `parent` before its child `before` (at the end when null); false when that
// would put a node inside itself.
bool Insert(Object* parent, Object* child, Object* before) {
  // Tested before Detach, so a refused insert leaves the child where it was. It also refuses a
  // node as its own child, as Within starts with the node itself. Recursion over the tree relies
  // on this: a cycle would have no bottom.
  if (Within(parent, child)) return false;
  // Must come before the position is worked out, as the child may leave this same parent. Moving A
  // before C in [A, B, C] first gives [B, C], where C is second, and the result is [B, A, C]. A
  // position taken earlier would put A after C.
  Detach(child);
  size_t at = parent->slots.size();
  for (size_t i = kChildren; before != nullptr && i < parent->slots.size(); ++i)
    if (parent->slots[i].object == before) at = i;
  // The child list and the parent slot have to change together; Detach and the sibling getters
  // find a node through both.
  parent->slots.insert(parent->slots.begin() + std::ptrdiff_t(at), Value::Obj(child));
  child->slots[kParent] = Value::Obj(parent);
  return true;
}

// --- text


std::string UnescapeXml(const std::string& s) {
  // Other entities, numeric ones included, stay in the text as written.
  static const std::pair<const char*, char> kEntities[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    bool replaced = false;
    if (s[i] == '&') {
      for (const auto& [name, c] : kEntities) {
        if (s.compare(i, std::char_traits<char>::length(name), name) == 0) {
          out += c;
          // Stops on the entity's last character, as the loop adds one more. The output is not
          // scanned again: "&amp;lt;" gives "&lt;" and not "<".
          i += std::char_traits<char>::length(name) - 1;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += s[i];
  }
  return out;
}

void Write(Machine& m, Object* node, std::string& out, size_t depth) {
  // Charged per node, so writing a large tree uses up the script's budget like other work.
  m.Charge(1);
  // Deeper nodes are left out silently, while the open elements above still get their end tags.
  // The length is looked at only on entry, so one long text or tag can still carry the output past
  // the limit.
  if (depth > kMaxDepth || out.size() > kMaxStringLength) return;
  if (node->slots[kType].number == kText) {
    out += EscapeXml(m.Str(node->slots[kValue]));
    return;
  }
  // A node without a name, such as a document, writes no tag of its own, only its children.
  const bool named = node->slots[kName].type != Value::Type::Null && !node->slots[kName].IsUndefined();
  const std::string name = named ? m.Str(node->slots[kName]) : "";
  if (named) {
    out += '<' + name;
    if (node->slots[kAttributes].type == Value::Type::Object) {
      Object* a = node->slots[kAttributes].object;
      a->CompactOrder();
      // Newest first, as for-in meets them (the parser adds a tag's attributes last one first).
      for (auto k = a->order.rbegin(); k != a->order.rend(); ++k) {
        const std::string& key = *k;
        auto it = a->props.find(key);
        // The order list can name a key that has no plain value, as accessors do; such a key is
        // not written.
        if (it == a->props.end()) continue;
        out += ' ' + key + "=\"" + EscapeXml(m.Str(it->second)) + '"';
      }
    }
    if (ChildCount(*node) == 0) {
      out += " />";
      return;
    }
    out += '>';
  }
  for (size_t i = 0; i < ChildCount(*node); ++i) Write(m, ChildAt(*node, i), out, depth + 1);
  if (named) out += "</" + name + '>';
}

// --- parsing

struct Parser {
  Machine& m;
  Object* document;
  // Looked up once before the parse and shared by the nodes it creates.
  Object* proto;
  bool ignoreWhite;
  std::string xmlDecl, docType;
  // 0 while the text is good; otherwise a negative code, which also ends the loop in Parse.
  int status = 0;
  Object* idMap = nullptr;  // elements by their id attribute

  // The first failure wins, so a later check cannot hide the code that stopped the parse.
  void Fail(int code) {
    if (status == 0) status = code;
  }

  // `raw` marks CDATA: its entities stay as they are, and it is kept under ignoreWhite even when
  // blank. Each call makes its own node, so "a<!--x-->b" yields two text nodes, "a" and "b".
  void AddText(Object* parent, const std::string& text, bool raw) {
    if (text.empty()) return;
    if (ignoreWhite && !raw) {
      bool blank = true;
      // The character is unsigned because isspace is undefined for negative values, which the
      // bytes of UTF-8 text can be where char is signed.
      for (unsigned char c : text) blank = blank && std::isspace(c);
      if (blank) return;
    }
    if (Object* t = NewNode(m, kText, Value::Null(), Value::String(raw ? text : UnescapeXml(text)), proto))
      Insert(parent, t, nullptr);
  }

  void Parse(const std::string& s) {
    // The elements whose end tag is still awaited, innermost last. The document sits at the bottom
    // and is never popped; back() is the node that receives what comes next.
    std::vector<Object*> open{document};
    size_t i = 0;
    while (i < s.size() && status == 0) {
      m.Charge(1);
      // With the budget spent, the parse stops here and keeps the nodes built so far.
      if (m.ctx.actionBudget <= 0) return;
      size_t lt = s.find('<', i);
      // With no further tag, the rest of the input is text; it is added below before the loop
      // ends.
      if (lt == std::string::npos) lt = s.size();
      AddText(open.back(), s.substr(i, lt - i), false);
      i = lt;
      if (i >= s.size()) break;
      auto block = [&](const char* begin, const char* end, int failure) -> size_t {
        // The search starts after the opening marker, so its characters cannot serve as the end.
        // In "<!-->" the two dashes belong to the opening, and a later "-->" is still needed.
        size_t close = s.find(end, i + std::char_traits<char>::length(begin));
        if (close == std::string::npos) Fail(failure);
        return close;
      };
      // The longer markers are tested before plain "<!". Otherwise a comment or CDATA block would
      // be taken for a document type and cut at its first '>'.
      if (s.compare(i, 4, "<!--") == 0) {
        size_t close = block("<!--", "-->", -5);
        if (close == std::string::npos) return;
        i = close + 3;
      } else if (s.compare(i, 9, "<![CDATA[") == 0) {
        size_t close = block("<![CDATA[", "]]>", -2);
        if (close == std::string::npos) return;
        // Skips the 9 characters of the opening marker. For "<![CDATA[ab]]>" at 0, close is 11,
        // the text is the 2 characters from 9, and parsing goes on at 14.
        AddText(open.back(), s.substr(i + 9, close - i - 9), true);
        i = close + 3;
      } else if (s.compare(i, 2, "<?") == 0) {
        size_t close = block("<?", "?>", -3);
        if (close == std::string::npos) return;
        // Appended, so several "<?...?>" blocks end up in one string, in the order met and with
        // their markers.
        xmlDecl += s.substr(i, close + 2 - i);
        i = close + 2;
      } else if (s.compare(i, 2, "<!") == 0) {
        size_t close = block("<!", ">", -4);
        if (close == std::string::npos) return;
        docType += s.substr(i, close + 1 - i);
        i = close + 1;
      } else if (s.compare(i, 2, "</") == 0) {
        size_t close = s.find('>', i);
        if (close == std::string::npos) return Fail(-10);
        std::string name = s.substr(i + 2, close - i - 2);
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
        // Only the innermost open element can be closed, and its name must match exactly, case
        // included. With just the document open there is nothing to close. "<a><b></a>" fails
        // here, and both elements remain in the tree.
        if (open.size() < 2 || m.Str(open.back()->slots[kName]) != name) return Fail(-10);
        open.pop_back();
        i = close + 1;
      } else {
        i = StartTag(s, i, open);
      }
    }
    // The text ended with elements still open; only the document may be left on the stack.
    if (status == 0 && open.size() > 1) Fail(-9);
  }

  // An element's start tag at `i`; the position after it.
  size_t StartTag(const std::string& s, size_t i, std::vector<Object*>& open) {
    size_t p = i + 1;
    // A name runs up to white space, '>', '/', '=' or the end of the input; other characters are
    // accepted. It may return `from` itself, which callers treat as a missing name.
    auto nameEnd = [&](size_t from) {
      while (from < s.size() && !std::isspace(static_cast<unsigned char>(s[from])) && s[from] != '>' &&
             s[from] != '/' && s[from] != '=')
        ++from;
      return from;
    };
    size_t end = nameEnd(p);
    if (end == p) {
      Fail(-6);
      // Returning the end of the input, here and at the failures below, leaves the caller nothing
      // more to read.
      return s.size();
    }
    Object* element = NewNode(m, kElement, Value::String(s.substr(p, end - p)), Value::Null(), proto);
    if (element == nullptr) {
      Fail(-7);
      return s.size();
    }
    // Linked in before its attributes are read. When the tag turns out broken, the element stays
    // in the tree with an empty attributes object, because `keep` runs only at the tag's end.
    Insert(open.back(), element, nullptr);
    Object* attributes = element->slots[kAttributes].object;
    // The attributes in document order, held back until the tag is complete so they can be added
    // in reverse.
    std::vector<std::pair<std::string, std::string>> read;
    // The original added a tag's attributes last one first (for-in meets them in document order).
    auto keep = [&] {
      // For x="1" y="2" this sets y, then x. Readers that go newest first, such as Write, then
      // meet x before y again.
      for (auto it = read.rbegin(); it != read.rend(); ++it)
        if (attributes != nullptr && attributes->props.count(it->first) == 0)
          attributes->Set(it->first, Value::String(it->second));
      for (const auto& [name, value] : read)
        if (name == "id" && idMap != nullptr) m.SetMember(Value::Obj(idMap), value, Value::Obj(element));
    };
    p = end;
    while (true) {
      while (p < s.size() && std::isspace(static_cast<unsigned char>(s[p]))) ++p;
      // The input ended inside the tag, which gets the same code as an element that was never
      // closed.
      if (p >= s.size()) {
        Fail(-9);
        return s.size();
      }
      if (s[p] == '>') {
        keep();
        // Only this form opens a level; "/>" below returns without a push, so no end tag is
        // expected for it.
        if (open.size() < kMaxDepth) open.push_back(element);
        return p + 1;
      }
      if (s.compare(p, 2, "/>") == 0) {
        keep();
        return p + 2;
      }
      size_t attrEnd = nameEnd(p);
      // Something stands where an attribute name should start, such as a lone '/' or '='.
      if (attrEnd == p) {
        Fail(-6);
        return s.size();
      }
      std::string name = s.substr(p, attrEnd - p);
      p = attrEnd;
      while (p < s.size() && std::isspace(static_cast<unsigned char>(s[p]))) ++p;
      // An attribute must have a value, and the value must be quoted; a bare name fails.
      if (p >= s.size() || s[p] != '=') {
        Fail(-8);
        return s.size();
      }
      ++p;
      while (p < s.size() && std::isspace(static_cast<unsigned char>(s[p]))) ++p;
      if (p >= s.size() || (s[p] != '"' && s[p] != '\'')) {
        Fail(-8);
        return s.size();
      }
      // Looks for the same quote that opened the value, so the other kind, '<' and '>' may appear
      // inside it.
      size_t close = s.find(s[p], p + 1);
      if (close == std::string::npos) {
        Fail(-8);
        return s.size();
      }
      bool repeated = false;
      // The first of several attributes with the same name counts; the later ones are read over
      // without an error.
      for (const auto& kept : read) repeated = repeated || kept.first == name;
      if (!repeated) read.emplace_back(name, UnescapeXml(s.substr(p + 1, close - p - 1)));
      p = close + 1;
    }
  }
};

// XML.prototype.parseXML(text): the document's children become those of the text.
void ParseInto(Machine& m, const Value& self, const std::string& text) {
  Object* doc = NodeOf(self);
  if (doc == nullptr) return;
  while (ChildCount(*doc) > 0) Detach(ChildAt(*doc, 0));
  // Filled by position, so this list must follow the order of the Parser's fields. ignoreWhite is
  // read now; changing it later does not affect nodes already built.
  Parser p{m, doc, NodeProto(m), ToBoolean(m.GetMember(self, "ignoreWhite"), m.version), "", "", 0};
  // idMap keeps the elements of every parse into this document, and what scripts put there.
  Value idMap = m.GetMember(self, "idMap");
  if (idMap.type != Value::Type::Object) {
    idMap = Value::Obj(m.NewPlain());
    m.SetMember(self, "idMap", idMap);
  }
  if (idMap.type == Value::Type::Object) p.idMap = idMap.object;
  p.Parse(text);
  // Set only when the text had one, so a declaration from an earlier parse stays if the new text
  // has none.
  if (!p.xmlDecl.empty()) m.SetMember(self, "xmlDecl", Value::String(p.xmlDecl));
  if (!p.docType.empty()) m.SetMember(self, "docTypeDecl", Value::String(p.docType));
  // Written after good and failed parses alike. After a failure the document keeps what was read
  // up to that point, so a script has to look at status to tell.
  m.SetMember(self, "status", Value::Number(p.status));
}

// --- XMLNode

Value NodeCtor(Machine& m, const Value& self, Args& a) {
  // An object that is already a node is left alone; setting it up again would cut it loose from
  // its parent and children.
  if (self.type != Value::Type::Object || NodeOf(self) != nullptr) return Value();
  Object* o = self.object;
  double type = a.empty() ? kElement : m.Num(a[0]);
  Value text = a.size() > 1 ? Value::String(m.Str(a[1])) : Value::Null();
  o->slots.resize(kChildren);
  // Any type other than 3 becomes an element: (3, "hi") gives a text node with value "hi", (7,
  // "b") an element named "b".
  o->slots[kType] = Value::Number(type == kText ? kText : kElement);
  o->slots[kName] = type == kText ? Value::Null() : text;
  o->slots[kValue] = type == kText ? text : Value::Null();
  o->slots[kParent] = Value::Null();
  o->slots[kAttributes] = Value::Obj(m.NewPlain());
  return Value();
}

// Gives undefined for an object that is no node. For attributes the script gets the node's own
// object, so changes to it show when the node is written.
template <size_t slot>
Value GetSlot(Machine&, const Value& self, Args&) {
  Object* n = NodeOf(self);
  return n != nullptr ? n->slots[slot] : Value();
}

template <size_t slot>
Value SetSlot(Machine& m, const Value& self, Args& a) {
  Object* n = NodeOf(self);
  if (n == nullptr || a.empty()) return Value();
  if (slot == kAttributes) {
    // Anything but an object is ignored, so an assignment cannot leave the node without
    // attributes.
    if (a[0].type == Value::Type::Object) n->slots[slot] = a[0];
  } else if (!a[0].IsUndefined()) {  // undefined leaves the name or value as it was
    n->slots[slot] = a[0].type == Value::Type::Null ? Value::Null() : Value::String(m.Str(a[0]));
  }
  return Value();
}

enum Relative { kFirst, kLast, kNext, kPrevious };

template <int which>
Value GetRelative(Machine&, const Value& self, Args&) {
  Object* n = NodeOf(self);
  if (n == nullptr) return Value();
  // The ends of the child list are read directly. Siblings have no links of their own, so they are
  // found by searching the parent's list, which takes time in proportion to its length.
  if (which == kFirst || which == kLast) {
    if (ChildCount(*n) == 0) return Value::Null();
    return Value::Obj(ChildAt(*n, which == kFirst ? 0 : ChildCount(*n) - 1));
  }
  Object* parent = NodeOf(n->slots[kParent]);
  if (parent == nullptr) return Value::Null();
  for (size_t i = 0; i < ChildCount(*parent); ++i) {
    if (ChildAt(*parent, i) != n) continue;
    // In [A, B, C], B is at 1, so next is at 2 and previous at 0; the bounds tests give null after
    // C and before A.
    if (which == kNext) return i + 1 < ChildCount(*parent) ? Value::Obj(ChildAt(*parent, i + 1)) : Value::Null();
    return i > 0 ? Value::Obj(ChildAt(*parent, i - 1)) : Value::Null();
  }
  return Value::Null();
}

Value GetChildNodes(Machine& m, const Value& self, Args&) {
  Object* n = NodeOf(self);
  if (n == nullptr) return Value();
  // A copy of the child list: adding to or removing from the array a script gets does not change
  // the tree.
  std::vector<Value> children(n->slots.begin() + kChildren, n->slots.end());
  return m.NewArray(std::move(children));
}

// The part of nodeName before the colon (prefix) or after it (localName).
template <bool prefix>
Value GetNamePart(Machine& m, const Value& self, Args&) {
  Object* n = NodeOf(self);
  if (n == nullptr || n->slots[kName].type != Value::Type::String) return Value::Null();
  const std::string name = m.Str(n->slots[kName]);
  // Split at the first colon: "a:b:c" has prefix "a" and local name "b:c". Without a colon the
  // prefix is empty and the local name is the whole name.
  size_t colon = name.find(':');
  if (prefix) return Value::String(colon == std::string::npos ? "" : name.substr(0, colon));
  return Value::String(colon == std::string::npos ? name : name.substr(colon + 1));
}

// The namespace declarations of a node in document order: (prefix, namespace). As the original
// read them, any attribute named xmlns... declares: "xmlns:p" the prefix p, the others
// ("xmlns", "xmlns:", even "xmlnsfoo") the default namespace.
std::vector<std::pair<std::string, Value>> Declarations(Object* n) {
  std::vector<std::pair<std::string, Value>> out;
  Object* attributes = n->slots[kAttributes].type == Value::Type::Object ? n->slots[kAttributes].object : nullptr;
  if (attributes == nullptr) return out;
  attributes->CompactOrder();
  // Attributes were added last one first: the order backwards is the document's.
  for (auto it = attributes->order.rbegin(); it != attributes->order.rend(); ++it) {
    const std::string& name = *it;
    auto v = attributes->props.find(name);
    // Passes over keys without a plain value and names that do not begin with "xmlns".
    if (v == attributes->props.end() || name.compare(0, 5, "xmlns") != 0) continue;
    out.emplace_back(name.size() > 5 && name[5] == ':' ? name.substr(6) : "", v->second);
  }
  return out;
}

// The namespace a prefix stands for at `n`: the first declaration of it here or nearest above.
Value NamespaceFor(Machine& m, Object* n, const std::string& prefix) {
  for (size_t depth = 0; n != nullptr && depth < 100000; ++depth, n = NodeOf(n->slots[kParent])) {
    m.Charge(1);
    for (const auto& [declared, uri] : Declarations(n))
      if (declared == prefix) return Value::String(m.Str(uri));
  }
  return Value::Null();
}

// The prefix declared for a namespace here or nearest above; null when none is.
Value GetPrefixForNamespace(Machine& m, const Value& self, Args& a) {
  Object* n = NodeOf(self);
  if (n == nullptr) return Value::Null();
  // A call without an argument searches for the text "undefined", as if that value had been
  // passed.
  const std::string uri = a.empty() ? "undefined" : m.Str(a[0]);
  for (size_t depth = 0; n != nullptr && depth < 100000; ++depth, n = NodeOf(n->slots[kParent])) {
    m.Charge(1);
    for (const auto& [declared, value] : Declarations(n))
      if (m.Str(value) == uri) return Value::String(declared);
  }
  return Value::Null();
}

Value GetNamespaceUri(Machine& m, const Value& self, Args& a) {
  Object* n = NodeOf(self);
  if (n == nullptr || n->slots[kName].type != Value::Type::String) return Value::Null();
  // Certain to be a string here, because the name was checked just above; its text can be used
  // directly.
  Value prefix = GetNamePart<true>(m, self, a);
  Value uri = NamespaceFor(m, n, prefix.string);
  // An undeclared prefix reads as an empty string here, whereas getNamespaceForPrefix returns null
  // for it.
  return uri.type == Value::Type::Null ? Value::String("") : uri;
}

Value GetNamespaceForPrefix(Machine& m, const Value& self, Args& a) {
  Object* n = NodeOf(self);
  if (n == nullptr) return Value::Null();
  // Without an argument this looks up the default namespace, which is declared under the empty
  // prefix.
  return NamespaceFor(m, n, a.empty() ? "" : m.Str(a[0]));
}

Value AppendChild(Machine&, const Value& self, Args& a) {
  Object* n = NodeOf(self);
  Object* child = a.empty() ? nullptr : NodeOf(a[0]);
  // A node moves here from another parent; one that is already a child of this node stays where
  // it is (it does not move to the end).
  if (n != nullptr && child != nullptr && NodeOf(child->slots[kParent]) != n) Insert(n, child, nullptr);
  return Value();
}

Value InsertBefore(Machine&, const Value& self, Args& a) {
  Object* n = NodeOf(self);
  Object* child = a.empty() ? nullptr : NodeOf(a[0]);
  Object* before = a.size() > 1 ? NodeOf(a[1]) : nullptr;
  // The reference node must be a child of this one; if it is missing or belongs elsewhere, nothing
  // is moved.
  if (n != nullptr && child != nullptr && before != nullptr && NodeOf(before->slots[kParent]) == n)
    Insert(n, child, before);
  return Value();
}

Value RemoveNode(Machine&, const Value& self, Args&) {
  // The node keeps its own children, so the whole branch can be inserted again elsewhere.
  if (Object* n = NodeOf(self)) Detach(n);
  return Value();
}

Value HasChildNodes(Machine&, const Value& self, Args&) {
  Object* n = NodeOf(self);
  return Value::Bool(n != nullptr && ChildCount(*n) > 0);
}

Object* Clone(Machine& m, Object* n, bool deep, size_t depth) {
  // The copy starts without a parent, even when the source has one, and shares the source's
  // prototype.
  Object* copy = NewNode(m, n->slots[kType].number, n->slots[kName], n->slots[kValue], n->proto);
  if (copy == nullptr) return nullptr;
  if (n->slots[kAttributes].type == Value::Type::Object && copy->slots[kAttributes].type == Value::Type::Object) {
    Object* from = n->slots[kAttributes].object;
    from->CompactOrder();
    // Copied from oldest to newest, which keeps the insertion order, so the copy writes its
    // attributes in the same order as the source. The copy has its own attributes object; adding
    // to one does not affect the other.
    for (const auto& key : from->order) {
      auto it = from->props.find(key);
      if (it != from->props.end()) copy->slots[kAttributes].object->Set(key, it->second);
    }
  }
  // A shallow copy still has the attributes but no children. In a deep one, the branches below the
  // depth limit are left out.
  if (deep && depth < kMaxDepth) {
    for (size_t i = 0; i < ChildCount(*n); ++i) {
      m.Charge(1);
      if (Object* child = Clone(m, ChildAt(*n, i), true, depth + 1)) Insert(copy, child, nullptr);
    }
  }
  return copy;
}

Value CloneNode(Machine& m, const Value& self, Args& a) {
  Object* n = NodeOf(self);
  if (n == nullptr) return Value();
  return Value::Obj(Clone(m, n, !a.empty() && ToBoolean(a[0], m.version), 0));
}

Value NodeToString(Machine& m, const Value& self, Args&) {
  Object* n = NodeOf(self);
  if (n == nullptr) return Value::String("");
  std::string out;
  // A document starts with its declarations.
  if (n->slots[kName].type == Value::Type::Null && NodeOf(n->slots[kParent]) == nullptr) {
    for (const char* name : {"xmlDecl", "docTypeDecl"}) {
      Value v = m.GetMember(self, name);
      if (!v.IsUndefined() && v.type != Value::Type::Null) out += m.Str(v);
    }
  }
  Write(m, n, out, 0);
  return Value::String(Cut(std::move(out)));
}

// --- XML

Value XmlCtor(Machine& m, const Value& self, Args& a) {
  if (self.type != Value::Type::Object || NodeOf(self) != nullptr) return Value();
  Args none;
  NodeCtor(m, self, none);
  self.object->slots[kName] = Value::Null();
  // undefined and null leave an empty document without a status. An empty string is parsed, which
  // sets status to 0.
  if (!a.empty() && !a[0].IsUndefined() && a[0].type != Value::Type::Null) ParseInto(m, self, m.Str(a[0]));
  return Value();
}

Value ParseXml(Machine& m, const Value& self, Args& a) {
  // Without an argument the empty text is parsed, which clears the document.
  ParseInto(m, self, a.empty() ? "" : m.Str(a[0]));
  return Value();
}

Value CreateElement(Machine& m, const Value&, Args& a) {
  // The node belongs to no parent until a script inserts it; the document it was called on plays
  // no part.
  return Value::Obj(NewNode(m, kElement, Value::String(a.empty() ? "" : m.Str(a[0])), Value::Null(), NodeProto(m)));
}

Value CreateTextNode(Machine& m, const Value&, Args& a) {
  return Value::Obj(NewNode(m, kText, Value::Null(), Value::String(a.empty() ? "" : m.Str(a[0])), NodeProto(m)));
}

// load(url): read in a later tick from the movie's folder; true when it was asked for.
Value Load(Machine& m, const Value& self, Args& a) {
  if (NodeOf(self) == nullptr || a.empty()) return Value::Bool(false);
  // Reset before asking, so a reload does not still show the previous result, and it stays false
  // when the request is refused.
  m.SetMember(self, "loaded", Value::Bool(false));
  const bool requested = RequestLoad(m, self, m.Str(a[0]), false);
  // The undefined total is skipped by SetBytesLoaded, so a script sees 0 bytes loaded while the
  // total is not yet updated.
  if (requested) SetBytesLoaded(m.ctx, *self.object, Value::Number(0), Value());
  return Value::Bool(requested);
}

// The default onData: parse what came (nothing: a failed load), then onLoad(success).
Value OnData(Machine& m, const Value& self, Args& a) {
  std::vector<Value> success{Value::Bool(false)};
  // An empty file still counts as arrived; only undefined means that the load failed.
  if (!a.empty() && !a[0].IsUndefined()) {
    ParseInto(m, self, m.Str(a[0]));
    m.SetMember(self, "loaded", Value::Bool(true));
    // Success means that the text came, not that it was well formed: onLoad gets true even with a
    // negative status.
    success[0] = Value::Bool(true);
  } else {
    m.SetMember(self, "loaded", Value::Bool(false));
  }
  // Called last, so the handler finds the tree, status and loaded already up to date.
  m.CallMethod(self, "onLoad", success);
  return Value();
}

// Nothing counted before a load was asked for; files beside the movie arrive whole.
Value GetBytesLoaded(Machine& m, const Value& self, Args&) { return m.GetMember(self, "_bytesLoaded"); }
Value GetBytesTotal(Machine& m, const Value& self, Args&) { return m.GetMember(self, "_bytesTotal"); }
Value Nothing(Machine&, const Value&, Args&) { return Value(); }
// Stands in for send and sendAndLoad: they can be called, request nothing and report false.
Value False(Machine&, const Value&, Args&) { return Value::Bool(false); }

}  // namespace

// Used for both text and attribute values, hence the quotes. It goes character by character, so
// the '&' of an entity just written is not escaped again; other bytes, including those of UTF-8,
// pass unchanged.
std::string EscapeXml(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

void SetBytesLoaded(Context& ctx, Object& target, const Value& loaded, const Value& total) {
  // Kept by the player: scripts neither see them in for-in nor delete them.
  const std::pair<const char*, const Value*> counts[] = {{"_bytesLoaded", &loaded}, {"_bytesTotal", &total}};
  for (const auto& [name, v] : counts) {
    // undefined means "leave this count as it is", which lets a caller update only one of the two.
    if (v->IsUndefined()) continue;
    // Names are case-insensitive in movies before version 7. The value is stored directly on the
    // object, so the key has to be put in lower case here.
    const std::string key = ctx.version < 7 ? Lower(name) : name;
    target.Set(key, *v);
    target.flags[key] = Object::kDontEnum | Object::kDontDelete;
  }
}

void InitXmlObjects(Context& ctx, Object& global) {
  auto key = [&ctx](const std::string& s) { return ctx.version < 7 ? Lower(s) : s; };
  auto hidden = [&](Object& o, const std::string& name, Value v) { SetBuiltin(ctx, o, name, std::move(v)); };
  // XMLNode comes first because its prototype is the parent of XML's; documents inherit the node
  // methods and getters that way.
  Object* node = DefineBuiltinClass(ctx, global, "XMLNode", NodeCtor, ctx.objectProto);
  if (node == nullptr) return;
  const std::pair<const char*, NativeFunction> methods[] = {
      {"appendChild", AppendChild},   {"insertBefore", InsertBefore}, {"removeNode", RemoveNode},
      {"cloneNode", CloneNode},       {"hasChildNodes", HasChildNodes}, {"toString", NodeToString},
      {"getNamespaceForPrefix", GetNamespaceForPrefix}, {"getPrefixForNamespace", GetPrefixForNamespace}};
  for (const auto& [name, f] : methods) hidden(*node, name, NewFunction(ctx, f));
  struct Accessor {
    const char* name;
    // A null setter marks a property for which only a getter is installed, such as nodeType or
    // parentNode.
    NativeFunction get, set;
  };
  const Accessor accessors[] = {
      {"nodeType", GetSlot<kType>, nullptr},
      {"nodeName", GetSlot<kName>, SetSlot<kName>},
      {"nodeValue", GetSlot<kValue>, SetSlot<kValue>},
      {"parentNode", GetSlot<kParent>, nullptr},
      {"attributes", GetSlot<kAttributes>, SetSlot<kAttributes>},
      {"firstChild", GetRelative<kFirst>, nullptr},
      {"lastChild", GetRelative<kLast>, nullptr},
      {"nextSibling", GetRelative<kNext>, nullptr},
      {"previousSibling", GetRelative<kPrevious>, nullptr},
      {"childNodes", GetChildNodes, nullptr},
      {"prefix", GetNamePart<true>, nullptr},
      {"localName", GetNamePart<false>, nullptr},
      {"namespaceURI", GetNamespaceUri, nullptr},
  };
  for (const Accessor& a : accessors) {
    const std::string k = key(a.name);
    // Accessors are put in place by hand, not through SetBuiltin, so the key, flags and order
    // entry all have to be set here.
    node->accessors[k] = {NewFunction(ctx, a.get), a.set != nullptr ? NewFunction(ctx, a.set) : Value()};
    node->flags[k] = Object::kDontEnum | Object::kDontDelete;
    node->order.push_back(k);
  }
  Object* xml = DefineBuiltinClass(ctx, global, "XML", XmlCtor, node);
  if (xml == nullptr) return;
  const std::pair<const char*, NativeFunction> xmlMethods[] = {
      {"parseXML", ParseXml},       {"createElement", CreateElement}, {"createTextNode", CreateTextNode},
      {"load", Load},               {"onData", OnData},               {"getBytesLoaded", GetBytesLoaded},
      {"getBytesTotal", GetBytesTotal},  {"send", False},                  {"sendAndLoad", False},
      {"addRequestHeader", Nothing}};
  for (const auto& [name, f] : xmlMethods) hidden(*xml, name, NewFunction(ctx, f));
  // A default on the prototype; ParseInto reads it through the document, so a value set on one
  // document applies to that one.
  hidden(*xml, "ignoreWhite", Value::Bool(false));
  hidden(*xml, "contentType", Value::String("application/x-www-form-urlencoded"));
}

void RunXmlLoads(Context& ctx, Clip& root) {
  Object* globals = MainGlobals(ctx);
  if (globals == nullptr || globals->slots.empty() || ctx.halted) return;
  std::vector<Value> requests;
  // Takes the whole batch out first. A handler run below may ask for another load; that one lands
  // in the emptied list and waits for the next call, without disturbing this loop.
  requests.swap(globals->slots);
  for (const Value& r : requests) {
    if (ctx.actionBudget <= 0) break;
    // A request has three slots: the target, the file's path, and whether it was made by
    // loadVariables.
    if (r.type != Value::Type::Object || r.object->slots.size() < 3) continue;
    const Value target = r.object->slots[0];
    std::string bytes;
    // Starts as undefined, which onData takes as a failed load; it is replaced only once the file
    // has been read.
    std::vector<Value> data{Value()};
    if (ctx.readFile && ctx.readFile(r.object->slots[1].string, bytes)) {
      // Text in a movie of SWF 6 or later is UTF-8; a byte-order mark is not part of it.
      if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
      data[0] = Value::String(Cut(std::move(bytes)));
      if (target.type == Value::Type::Object) {
        // Measured after the byte-order mark is gone and the text has passed through Cut, so it
        // can differ from the file's size on disk.
        const Value size = Value::Number(double(data[0].string.size()));
        SetBytesLoaded(ctx, *target.object, size, size);
      }
    }
    // One try per request, so an exception in one handler does not keep the remaining requests
    // from running.
    try {
      if (r.object->slots[2].boolean) {
        // loadVariables: the pairs become the timeline's variables; nothing is called.
        auto clip = target.Target();
        // The clip may no longer be there by the time the file is read, and a failed read leaves
        // the variables untouched.
        if (clip && clip->clip && !data[0].IsUndefined()) {
          Machine m(ctx, *clip->clip);
          DecodeVariables(m, target, data[0].string);
        }
      } else {
        Machine m(ctx, root);
        m.CallMethod(target, "onData", data);
      }
    } catch (const std::exception&) {
      // A script's uncaught throw, or its calls nested too deep: that handler ends.
    }
  }
}

}  // namespace player
