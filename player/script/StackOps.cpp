// Stack, constants, arithmetic, comparison and string actions.
#include <cmath>

#include "player/script/Coercion.h"
#include "player/script/Executor.h"

namespace player {

using swf::ActionCode;
using swf::ActionRecord;

const std::vector<OpEntry>& StackOps() {
  static const std::vector<OpEntry> ops = {
      {ActionCode::ConstantPool, &Executor::OpConstantPool},
      {ActionCode::Push, &Executor::OpPush},
      {ActionCode::Pop, &Executor::OpPop},
      {ActionCode::PushDuplicate, &Executor::OpPushDuplicate},
      {ActionCode::StackSwap, &Executor::OpStackSwap},
      {ActionCode::StoreRegister, &Executor::OpStoreRegister},
      {ActionCode::Add, &Executor::OpArithmetic},
      {ActionCode::Subtract, &Executor::OpArithmetic},
      {ActionCode::Multiply, &Executor::OpArithmetic},
      {ActionCode::Divide, &Executor::OpArithmetic},
      {ActionCode::Modulo, &Executor::OpArithmetic},
      {ActionCode::Add2, &Executor::OpAdd2},
      {ActionCode::StringAdd, &Executor::OpStringAdd},
      {ActionCode::Equals, &Executor::OpEquals},
      {ActionCode::Less, &Executor::OpLess},
      {ActionCode::Less2, &Executor::OpLess2},
      {ActionCode::Greater, &Executor::OpLess2},
      {ActionCode::Equals2, &Executor::OpEquals2},
      {ActionCode::StrictEquals, &Executor::OpStrictEquals},
      {ActionCode::And, &Executor::OpLogic},
      {ActionCode::Or, &Executor::OpLogic},
      {ActionCode::Not, &Executor::OpNot},
      {ActionCode::StringEquals, &Executor::OpStringCompare},
      {ActionCode::StringLess, &Executor::OpStringCompare},
      {ActionCode::StringGreater, &Executor::OpStringCompare},
      {ActionCode::StringLength, &Executor::OpStringLength},
      {ActionCode::MbStringLength, &Executor::OpStringLength},
      {ActionCode::StringExtract, &Executor::OpStringExtract},
      {ActionCode::MbStringExtract, &Executor::OpStringExtract},
      {ActionCode::ToInteger, &Executor::OpToInteger},
      {ActionCode::CharToAscii, &Executor::OpCharToAscii},
      {ActionCode::MbCharToAscii, &Executor::OpCharToAscii},
      {ActionCode::AsciiToChar, &Executor::OpAsciiToChar},
      {ActionCode::MbAsciiToChar, &Executor::OpAsciiToChar},
      {ActionCode::RandomNumber, &Executor::OpRandomNumber},
      {ActionCode::GetTime, &Executor::OpGetTime},
      {ActionCode::Increment, &Executor::OpIncrement},
      {ActionCode::Decrement, &Executor::OpIncrement},
      {ActionCode::ToNumber, &Executor::OpToNumber},
      {ActionCode::ToString, &Executor::OpToString},
      {ActionCode::TypeOf, &Executor::OpTypeOf},
      {ActionCode::BitAnd, &Executor::OpBitwise},
      {ActionCode::BitOr, &Executor::OpBitwise},
      {ActionCode::BitXor, &Executor::OpBitwise},
      {ActionCode::BitLShift, &Executor::OpBitwise},
      {ActionCode::BitRShift, &Executor::OpBitwise},
      {ActionCode::BitURShift, &Executor::OpBitwise},
  };
  return ops;
}

void Executor::OpConstantPool(const ActionRecord& r) { act_.constants = swf::ReadConstantPool(r.Body()); }

void Executor::OpPush(const ActionRecord& r) {
  using T = swf::PushItem::Type;
  for (const swf::PushItem& item : swf::ReadPush(r.Body())) {
    switch (item.type) {
      case T::String: Push(Value::String(item.string)); break;
      case T::Float:
      case T::Double:
      case T::Integer: Push(Value::Number(item.number)); break;
      case T::Null: Push(Value::Null()); break;
      case T::Undefined: Push(Value()); break;
      case T::Register: Push(item.index < act_.registers.size() ? act_.registers[item.index] : Value()); break;
      case T::Boolean: Push(Value::Bool(item.index != 0)); break;
      case T::Constant:
        Push(item.index < act_.constants.size() ? Value::String(act_.constants[item.index]) : Value());
        break;
    }
  }
}

void Executor::OpPop(const ActionRecord&) { Pop(); }

void Executor::OpPushDuplicate(const ActionRecord&) {
  Value v = stack_.empty() ? Value() : stack_.back();
  Push(std::move(v));
}

void Executor::OpStackSwap(const ActionRecord&) {
  Value a = Pop(), b = Pop();
  Push(std::move(a));
  Push(std::move(b));
}

void Executor::OpStoreRegister(const ActionRecord& r) {
  uint8_t reg = r.Body().U8();
  if (reg < act_.registers.size()) act_.registers[reg] = stack_.empty() ? Value() : stack_.back();
}

void Executor::OpArithmetic(const ActionRecord& r) {
  // The first operand converts first (its valueOf runs before the second's).
  Value second = Pop(), first = Pop();
  double a = m_.Num(first), b = m_.Num(second);
  double out;
  switch (r.code) {
    case ActionCode::Add: out = a + b; break;
    case ActionCode::Subtract: out = a - b; break;
    case ActionCode::Multiply: out = a * b; break;
    case ActionCode::Divide:
      // SWF 4 gave an error string for a division by zero.
      if (b == 0 && m_.version < 5) {
        Push(Value::String("#ERROR#"));
        return;
      }
      out = a / b;
      break;
    default: out = std::fmod(a, b); break;
  }
  Push(Value::Number(out));
}

void Executor::OpAdd2(const ActionRecord&) {
  Value right = Pop(), left = Pop();
  // The right operand's valueOf runs first. A string on either side makes a concatenation;
  // otherwise both convert to numbers, left first. An object whose valueOf gave an object is
  // converted itself then (its toString, or its valueOf again). A Date adds as its text.
  auto primitive = [this](const Value& v) {
    if (v.type == Value::Type::Object && v.object->isDate) return Value::String(m_.Str(v));
    return ValueOf(m_, v);
  };
  Value b = primitive(right);
  Value a = primitive(left);
  if (a.type == Value::Type::Object) a = left;
  if (b.type == Value::Type::Object) b = right;
  if (a.type == Value::Type::String || b.type == Value::Type::String) {
    std::string s = m_.Str(a);
    s += m_.Str(b);
    if (s.size() > kMaxStringLength) s.resize(kMaxStringLength);
    Push(Value::String(std::move(s)));
  } else {
    double x = m_.Num(a);
    Push(Value::Number(x + m_.Num(b)));
  }
}

void Executor::OpStringAdd(const ActionRecord&) {
  Value b = Pop(), a = Pop();
  std::string s = m_.Str(a);
  s += m_.Str(b);
  if (s.size() > kMaxStringLength) s.resize(kMaxStringLength);
  Push(Value::String(std::move(s)));
}

void Executor::OpEquals(const ActionRecord&) {
  // The first operand converts first (its valueOf runs before the second's).
  Value second = Pop(), first = Pop();
  double a = m_.Num(first), b = m_.Num(second);
  PushBool(a == b);
}

void Executor::OpLess(const ActionRecord&) {
  // The first operand converts first (its valueOf runs before the second's).
  Value second = Pop(), first = Pop();
  double a = m_.Num(first), b = m_.Num(second);
  PushBool(a < b);
}

void Executor::OpLess2(const ActionRecord& r) {
  Value b = Pop(), a = Pop();
  // The first operand converts first; an operand whose valueOf gives an object back makes the
  // comparison false before the other converts.
  auto isObject = [](const Value& v) { return v.type == Value::Type::Object; };
  a = ValueOf(m_, a);
  if (isObject(a)) {
    Push(Value::Bool(false));
    return;
  }
  b = ValueOf(m_, b);
  if (isObject(b)) {
    Push(Value::Bool(false));
    return;
  }
  if (r.code == ActionCode::Greater) std::swap(a, b);
  if (a.type == Value::Type::String && b.type == Value::Type::String) {
    Push(Value::Bool(a.string < b.string));
    return;
  }
  double x = m_.Num(a), y = m_.Num(b);
  if (std::isnan(x) || std::isnan(y)) {
    Push(Value());
  } else {
    Push(Value::Bool(x < y));
  }
}

void Executor::OpEquals2(const ActionRecord&) {
  Value b = Pop(), a = Pop();
  // An object against a primitive compares as its valueOf() (undefined and null included: an
  // object without a prototype has no valueOf, and equals undefined).
  auto primitive = [](const Value& v) {
    return v.type == Value::Type::String || v.type == Value::Type::Number || v.type == Value::Type::Boolean ||
           v.type == Value::Type::Undefined || v.type == Value::Type::Null;
  };
  // (Its toString is not asked: an object whose valueOf gives an object equals no primitive.)
  if (a.type == Value::Type::Object && primitive(b)) a = ValueOf(m_, a);
  if (b.type == Value::Type::Object && primitive(a)) b = ValueOf(m_, b);
  Push(Value::Bool(LooseEquals(a, b, m_.version)));
}

void Executor::OpStrictEquals(const ActionRecord&) {
  Value b = Pop(), a = Pop();
  Push(Value::Bool(StrictEquals(a, b)));
}

void Executor::OpLogic(const ActionRecord& r) {
  bool b = ToBoolean(Pop(), m_.version), a = ToBoolean(Pop(), m_.version);
  PushBool(r.code == ActionCode::And ? a && b : a || b);
}

void Executor::OpNot(const ActionRecord&) { PushBool(!ToBoolean(Pop(), m_.version)); }

void Executor::OpStringCompare(const ActionRecord& r) {
  std::string b = m_.Str(Pop()), a = m_.Str(Pop());
  PushBool(r.code == ActionCode::StringEquals ? a == b : r.code == ActionCode::StringLess ? a < b : a > b);
}

void Executor::OpStringLength(const ActionRecord&) { Push(Value::Number(double(m_.Str(Pop()).size()))); }

// string, index (1-based), count
void Executor::OpStringExtract(const ActionRecord&) {
  double count = m_.Num(Pop()), index = m_.Num(Pop());
  std::string s = m_.Str(Pop());
  double from = std::isfinite(index) ? std::max(0.0, index - 1) : 0;
  if (from >= double(s.size()) || !(count > 0)) {
    Push(Value::String(""));
  } else {
    size_t n = count >= double(s.size()) ? s.size() : size_t(count);
    Push(Value::String(s.substr(size_t(from), n)));
  }
}

void Executor::OpToInteger(const ActionRecord&) {
  // int(): to a 32-bit integer, wrapping as bit operations do.
  Push(Value::Number(double(ToInt32(m_.Num(Pop())))));
}

void Executor::OpCharToAscii(const ActionRecord&) {
  std::string s = m_.Str(Pop());
  Push(Value::Number(s.empty() ? 0 : double(static_cast<unsigned char>(s[0]))));
}

void Executor::OpAsciiToChar(const ActionRecord&) {
  int32_t c = ToInt32(m_.Num(Pop()));
  Push(Value::String(std::string(1, char(c & 0xff))));
}

void Executor::OpRandomNumber(const ActionRecord&) {
  double max = std::floor(m_.Num(Pop()));
  Push(Value::Number(max > 0 && max < 4294967296.0 ? std::floor(m_.Random() * max) : 0));
}

void Executor::OpGetTime(const ActionRecord&) {
  Push(Value::Number(std::floor(ctx_.Elapsed())));
}

void Executor::OpIncrement(const ActionRecord& r) {
  Push(Value::Number(m_.Num(Pop()) + (r.code == ActionCode::Increment ? 1 : -1)));
}

void Executor::OpToNumber(const ActionRecord&) { Push(Value::Number(m_.Num(Pop()))); }
void Executor::OpToString(const ActionRecord&) { Push(Value::String(m_.Str(Pop()))); }
void Executor::OpTypeOf(const ActionRecord&) { Push(Value::String(TypeOf(Pop()))); }

void Executor::OpBitwise(const ActionRecord& r) {
  int32_t b = ToInt32(m_.Num(Pop())), a = ToInt32(m_.Num(Pop()));
  double out;
  switch (r.code) {
    case ActionCode::BitAnd: out = double(a & b); break;
    case ActionCode::BitOr: out = double(a | b); break;
    case ActionCode::BitXor: out = double(a ^ b); break;
    case ActionCode::BitLShift: out = double(int32_t(uint32_t(a) << (b & 31))); break;
    case ActionCode::BitRShift: out = double(a >> (b & 31)); break;
    // Unsigned; up to SWF 8 a shift by nothing left the signed value.
    default: out = (b & 31) == 0 && m_.version <= 8 ? double(a) : double(uint32_t(a) >> (b & 31)); break;
  }
  Push(Value::Number(out));
}

}  // namespace player
