#include "player/script/ArrayMethods.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "player/ArrayElements.h"
#include "player/script/Executor.h"

namespace player {
namespace {

using Args = std::vector<Value>;

bool IsFunction(const Value& v) { return v.type == Value::Type::Object && v.object->IsFunction(); }

// The object a method runs on, seen as an array: its length and its own members by index.
// Elements are written plainly (read-only ones stay; an existing one keeps its place in for-in).
class ArrayLike {
 public:
  ArrayLike(Machine& m, const Value& self) : m_(m), self_(self) {
    if (self.type == Value::Type::Object) {
      o_ = self.object;
    } else if (auto d = self.Target()) {
      o_ = d->Vars();
      if (o_ != nullptr) self_ = self;
    }
  }
  explicit operator bool() const { return o_ != nullptr; }
  Object& object() { return *o_; }
  double Length() { return o_->isArray ? ArrayLength(*o_) : m_.Num(m_.GetMember(self_, "length")); }
  void SetLength(double n) {
    if (o_->isArray) {
      SetArrayLength(*o_, n);
    } else {
      m_.SetMember(self_, "length", Value::Number(n));
    }
  }
  // Elements 0 .. length - 1, absent ones as undefined.
  std::vector<Value> Values(double length) {
    m_.Charge(ElementCount(length));
    return ElementValues(*o_, length, &present_);
  }
  // Whether the tick may still make the members that writing `count` elements adds to those that
  // Values found; charged when it may.
  bool AffordWriting(size_t count) { return count <= present_ || Afford(count - present_); }
  void Put(size_t i, const Value& v) {
    StoreMember(*o_, IndexName(i), v);
  }
  void Delete(size_t i) { DeletePlain(*o_, IndexName(i)); }
  // Whether the tick may still make `more` members; charged when it may.
  bool Afford(size_t more) {
    if (more > size_t(std::max(0, m_.ctx.objectBudget))) return false;
    m_.ctx.objectBudget -= int(more);
    m_.Charge(more);
    return true;
  }

 private:
  Machine& m_;
  Value self_;
  Object* o_ = nullptr;
  size_t present_ = 0;
};

// A relative index of slice and splice: negative counts from the end; clamped to [0, size].
size_t Relative(Machine& m, Args& args, size_t i, size_t size, size_t fallback) {
  if (i >= args.size() || args[i].IsUndefined()) return fallback;
  double v = m.Num(args[i]);
  if (std::isnan(v)) return 0;
  v = std::trunc(v);
  if (v < 0) v = std::max(0.0, double(size) + v);
  return size_t(std::min(v, double(size)));
}

Value Push(Machine& m, const Value& self, Args& a) {
  ArrayLike array(m, self);
  if (!array) return Value();
  double length = std::max(0.0, array.Length());
  if (std::isnan(length)) length = 0;
  if (length + double(a.size()) > double(kMaxElements) || !array.Afford(a.size())) return Value();
  size_t at = size_t(length);
  for (size_t i = 0; i < a.size(); ++i) array.Put(at + i, a[i]);
  array.SetLength(double(at + a.size()));
  return Value::Number(double(at + a.size()));
}

Value Pop(Machine& m, const Value& self, Args&) {
  ArrayLike array(m, self);
  if (!array) return Value();
  double length = array.Length();
  if (!(length >= 1)) {
    array.SetLength(0);
    return Value();
  }
  size_t last = ElementCount(length - 1);
  const Value* v = OwnElement(array.object(), last);
  Value out = v != nullptr ? *v : Value();
  array.Delete(last);
  array.SetLength(double(last));
  return out;
}

// shift and unshift take every element out, then set them anew at their new indexes: elements that
// may not be deleted stay where they were in for-in order, the others come after them.
Value Shift(Machine& m, const Value& self, Args&) {
  ArrayLike array(m, self);
  if (!array) return Value();
  std::vector<Value> values = array.Values(array.Length());
  if (values.empty()) return Value();
  if (!array.AffordWriting(values.size() - 1)) return Value();
  for (size_t i = 0; i < values.size(); ++i) array.Delete(i);
  for (size_t i = 1; i < values.size(); ++i) array.Put(i - 1, values[i]);
  array.SetLength(double(values.size() - 1));
  return values[0];
}

Value Unshift(Machine& m, const Value& self, Args& a) {
  ArrayLike array(m, self);
  if (!array) return Value();
  std::vector<Value> values = array.Values(array.Length());
  if (values.size() + a.size() > kMaxElements || !array.AffordWriting(values.size() + a.size())) return Value();
  for (size_t i = 0; i < values.size(); ++i) array.Delete(i);
  for (size_t i = values.size(); i-- > 0;) array.Put(i + a.size(), values[i]);
  for (size_t i = 0; i < a.size(); ++i) array.Put(i, a[i]);
  array.SetLength(double(values.size() + a.size()));
  return Value::Number(double(values.size() + a.size()));
}

Value Join(Machine& m, const Value& self, Args& a) {
  ArrayLike array(m, self);
  if (!array) return Value();
  std::string sep = a.empty() || a[0].IsUndefined() ? "," : m.Str(a[0]);
  return Value::String(m.Join(array.object(), sep));
}

Value ToStringMethod(Machine& m, const Value& self, Args&) {
  ArrayLike array(m, self);
  if (!array) return Value::String("[object Object]");
  return Value::String(m.Join(array.object(), ","));
}

Value Reverse(Machine& m, const Value& self, Args&) {
  ArrayLike array(m, self);
  if (!array) return Value();
  double length = array.Length();
  size_t n = ElementCount(length);
  m.Charge(n);
  std::vector<char> present(n);
  std::vector<Value> values(n);
  for (size_t i = 0; i < n; ++i)
    if (const Value* v = OwnElement(array.object(), i)) values[i] = *v, present[i] = 1;
  for (size_t i = 0; i < n; ++i) {
    size_t from = n - 1 - i;
    if (present[from]) {
      array.Put(i, values[from]);
    } else {
      array.Delete(i);
    }
  }
  return self;
}

Value Slice(Machine& m, const Value& self, Args& a) {
  ArrayLike array(m, self);
  if (!array) return Value();
  std::vector<Value> values = array.Values(array.Length());
  size_t n = values.size();
  size_t from = Relative(m, a, 0, n, 0), to = Relative(m, a, 1, n, n);
  std::vector<Value> out;
  if (from < to) out.assign(values.begin() + long(from), values.begin() + long(to));
  return m.NewArray(std::move(out));
}

Value Splice(Machine& m, const Value& self, Args& a) {
  ArrayLike array(m, self);
  if (!array || a.empty() || a[0].IsUndefined()) return Value();
  std::vector<Value> values = array.Values(array.Length());
  size_t n = values.size();
  size_t from = Relative(m, a, 0, n, 0);
  size_t count = n - from;
  if (a.size() > 1) {
    double c = m.Num(a[1]);
    // A count that is no number, or a negative one, makes splice do nothing.
    if (std::isnan(c) || c < 0) return Value();
    count = size_t(std::min(c, double(n - from)));
  }
  std::vector<Value> removed(values.begin() + long(from), values.begin() + long(from + count));
  size_t adding = a.size() > 2 ? a.size() - 2 : 0;
  if (n - count + adding > kMaxElements || !array.AffordWriting(n - count + adding)) return Value();
  std::vector<Value> kept(values.begin(), values.begin() + long(from));
  kept.insert(kept.end(), a.begin() + long(std::min<size_t>(2, a.size())), a.end());
  kept.insert(kept.end(), values.begin() + long(from + count), values.end());
  for (size_t i = from; i < kept.size(); ++i) array.Put(i, kept[i]);
  for (size_t i = kept.size(); i < n; ++i) array.Delete(i);
  array.SetLength(double(kept.size()));
  return m.NewArray(std::move(removed));
}

Value Concat(Machine& m, const Value& self, Args& a) {
  ArrayLike array(m, self);
  if (!array) return Value();
  std::vector<Value> out = array.Values(array.Length());
  for (const Value& v : a) {
    if (v.type == Value::Type::Object && v.object->isArray) {
      std::vector<Value> more = ElementValues(*v.object);
      out.insert(out.end(), more.begin(), more.end());
    } else {
      out.push_back(v);
    }
    if (out.size() > kMaxElements) return Value();
  }
  m.Charge(out.size());
  return m.NewArray(std::move(out));
}

// Compares two values as sort does without a compare function: as strings, or as numbers with
// kNumeric; negative, zero or positive.
int CompareValues(Machine& m, const Value& x, const Value& y, int options) {
  if (options & kNumeric) {
    double a = m.Num(x), b = m.Num(y);
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) == std::isnan(b) ? 0 : std::isnan(a) ? 1 : -1;
    return a < b ? -1 : a > b ? 1 : 0;
  }
  std::string a = m.Str(x), b = m.Str(y);
  if (options & kCaseInsensitive) {
    a = Lower(a);
    b = Lower(b);
  }
  return a < b ? -1 : a > b ? 1 : 0;
}

// The original's quicksort, whose order of comparisons a compare function with side effects
// sees: the first element of a range is the pivot and is compared first with each other element;
// from the left, elements the pivot is greater than stay; from the right, elements it is not
// greater than stay; the pair that stops both scans is swapped; the pivot goes where the right
// scan ended; the left range is sorted before the right one. Ranges wait on a list, not the call
// stack. `greater(x, y)`: whether element x compares greater than element y.
void QuickSort(Machine& m, std::vector<size_t>& order, const std::function<bool(size_t, size_t)>& greater) {
  std::vector<std::pair<size_t, size_t>> ranges;
  if (order.size() > 1) ranges.push_back({0, order.size() - 1});
  while (!ranges.empty()) {
    auto [lo, hi] = ranges.back();
    ranges.pop_back();
    if (lo >= hi) continue;
    const size_t pivot = order[lo];
    size_t i = lo + 1, j = hi;
    for (;;) {
      while (i < j && greater(pivot, order[i])) ++i;
      while (j > lo && !greater(pivot, order[j])) --j;
      if (i >= j) break;
      std::swap(order[i], order[j]);
    }
    std::swap(order[lo], order[j]);
    if (j + 1 < hi) ranges.push_back({j + 1, hi});
    if (j > lo + 1) ranges.push_back({lo, j - 1});
    // Worst cases take n * n comparisons: they stop with the tick's budget.
    if (m.ctx.actionBudget <= 0) throw OutOfBudget{};
  }
}

// Sorts the elements with `compare` (a < b: negative); applies the options; the result sort gives.
Value SortBy(Machine& m, const Value& self, ArrayLike& array, int options,
             const std::function<int(const Value&, const Value&)>& compare) {
  std::vector<Value> values = array.Values(array.Length());
  std::vector<size_t> order(values.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  bool equalFound = false;
  QuickSort(m, order, [&](size_t x, size_t y) {
    m.Charge(1);
    int c = compare(values[x], values[y]);
    if (c == 0) equalFound = true;
    if (options & kDescending) c = -c;
    return c > 0;
  });
  if ((options & kUniqueSort) && equalFound) return Value::Number(0);
  if (options & kReturnIndexedArray) {
    std::vector<Value> indices;
    for (size_t i : order) indices.push_back(Value::Number(double(i)));
    return m.NewArray(std::move(indices));
  }
  if (!array.AffordWriting(order.size())) return Value();
  for (size_t i = 0; i < order.size(); ++i) array.Put(i, values[order[i]]);
  return self;
}

Value Sort(Machine& m, const Value& self, Args& a) {
  ArrayLike array(m, self);
  if (!array) return Value();
  Value compareFn;
  int options = 0;
  size_t next = 0;
  if (!a.empty() && IsFunction(a[0])) {
    compareFn = a[0];
    next = 1;
  }
  if (a.size() > next) options = ToInt32(m.Num(a[next]));
  if (IsFunction(compareFn)) {
    return SortBy(m, self, array, options, [&](const Value& x, const Value& y) {
      Args pair{x, y};
      double r = m.Num(m.Call(compareFn, Value(), pair));
      return r < 0 ? -1 : r > 0 ? 1 : 0;
    });
  }
  return SortBy(m, self, array, options, [&](const Value& x, const Value& y) { return CompareValues(m, x, y, options); });
}

// The elements of a script array argument (sortOn's fields and options).
bool ListOf(const Value& v, std::vector<Value>& out) {
  if (v.type != Value::Type::Object || !v.object->isArray) return false;
  out = ElementValues(*v.object);
  return true;
}

// sortOn(field or fields, options or options per field)
Value SortOn(Machine& m, const Value& self, Args& a) {
  ArrayLike array(m, self);
  if (!array || a.empty()) return Value();
  std::vector<std::string> fields;
  std::vector<int> options;
  std::vector<Value> list;
  if (ListOf(a[0], list)) {
    for (const auto& f : list) fields.push_back(m.Str(f));
  } else {
    fields.push_back(m.Str(a[0]));
  }
  int common = 0;
  if (a.size() > 1) {
    if (ListOf(a[1], list)) {
      for (const auto& f : list) options.push_back(ToInt32(m.Num(f)));
    } else {
      common = ToInt32(m.Num(a[1]));
    }
  }
  if (options.size() != fields.size()) options.assign(fields.size(), common);
  // Descending and the result form come from the first field's options.
  int outer = common | (options.empty() ? 0 : options[0] & (kReturnIndexedArray | kUniqueSort));
  if (!options.empty() && (options[0] & kDescending)) outer |= kDescending;
  return SortBy(m, self, array, outer & ~(kNumeric | kCaseInsensitive), [&](const Value& x, const Value& y) {
    for (size_t i = 0; i < fields.size(); ++i) {
      int c = CompareValues(m, m.GetMember(x, fields[i]), m.GetMember(y, fields[i]), options[i]);
      if (i > 0 && (options[i] & kDescending) != (options[0] & kDescending)) c = -c;
      if (c != 0) return c;
    }
    return 0;
  });
}

}  // namespace

Value ArrayConstructor(Machine& m, const Value& self, Args& a) {
  // new Array(n): n as the length, elements absent; any other arguments are the elements.
  const bool lengthOnly = a.size() == 1 && a[0].type == Value::Type::Number;
  // super(...) from a subclass: the object being made becomes the array.
  if (m.constructing && self.type == Value::Type::Object && !self.object->isArray && !self.object->IsFunction()) {
    if (lengthOnly) {
      InitArrayLength(*self.object, a[0].number);
    } else {
      if (a.size() > size_t(std::max(0, m.ctx.objectBudget))) return Value();
      m.ctx.objectBudget -= int(a.size());
      InitArray(*self.object, a);
    }
    return self;
  }
  Value made = m.NewArray(lengthOnly ? Args{} : a);
  if (lengthOnly && made.type == Value::Type::Object) InitArrayLength(*made.object, a[0].number);
  return made;
}

const std::vector<std::pair<const char*, NativeFunction>>& ArrayPrototypeMethods() {
  static const std::vector<std::pair<const char*, NativeFunction>> methods = {
      {"push", Push},   {"pop", Pop},     {"shift", Shift},       {"unshift", Unshift},
      {"join", Join},   {"toString", ToStringMethod}, {"reverse", Reverse}, {"slice", Slice},
      {"splice", Splice}, {"concat", Concat}, {"sort", Sort},       {"sortOn", SortOn}};
  return methods;
}

}  // namespace player
