// Action records (the byte code of DoAction, DoInitAction, clip events and functions): the action
// codes, the record header, and the bodies of the records that carry more than their code.
// Readers throw ParseError (swf/Reader.h) when a record or its body runs past its bytes; nothing
// is read outside the given range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "swf/Reader.h"

namespace swf {

enum class ActionCode : uint8_t {
  End = 0x00,
  // SWF 3: timeline
  NextFrame = 0x04, PreviousFrame = 0x05, Play = 0x06, Stop = 0x07, ToggleQuality = 0x08,
  StopSounds = 0x09,
  // SWF 4: arithmetic, logic, strings, variables, properties
  Add = 0x0A, Subtract = 0x0B, Multiply = 0x0C, Divide = 0x0D, Equals = 0x0E, Less = 0x0F,
  And = 0x10, Or = 0x11, Not = 0x12, StringEquals = 0x13, StringLength = 0x14, StringExtract = 0x15,
  Pop = 0x17, ToInteger = 0x18, GetVariable = 0x1C, SetVariable = 0x1D, SetTarget2 = 0x20,
  StringAdd = 0x21, GetProperty = 0x22, SetProperty = 0x23, CloneSprite = 0x24, RemoveSprite = 0x25,
  Trace = 0x26, StartDrag = 0x27, EndDrag = 0x28, StringLess = 0x29, Throw = 0x2A, CastOp = 0x2B,
  ImplementsOp = 0x2C, FsCommand2 = 0x2D, RandomNumber = 0x30, MbStringLength = 0x31,
  CharToAscii = 0x32, AsciiToChar = 0x33, GetTime = 0x34, MbStringExtract = 0x35,
  MbCharToAscii = 0x36, MbAsciiToChar = 0x37,
  // SWF 5: objects and functions
  Delete = 0x3A, Delete2 = 0x3B, DefineLocal = 0x3C, CallFunction = 0x3D, Return = 0x3E,
  Modulo = 0x3F, NewObject = 0x40, DefineLocal2 = 0x41, InitArray = 0x42, InitObject = 0x43,
  TypeOf = 0x44, TargetPath = 0x45, Enumerate = 0x46, Add2 = 0x47, Less2 = 0x48, Equals2 = 0x49,
  ToNumber = 0x4A, ToString = 0x4B, PushDuplicate = 0x4C, StackSwap = 0x4D, GetMember = 0x4E,
  SetMember = 0x4F, Increment = 0x50, Decrement = 0x51, CallMethod = 0x52, NewMethod = 0x53,
  InstanceOf = 0x54, Enumerate2 = 0x55, BitAnd = 0x60, BitOr = 0x61, BitXor = 0x62,
  BitLShift = 0x63, BitRShift = 0x64, BitURShift = 0x65, StrictEquals = 0x66, Greater = 0x67,
  StringGreater = 0x68, Extends = 0x69,
  // Records with a body (code 0x80 and above)
  GotoFrame = 0x81, GetUrl = 0x83, StoreRegister = 0x87, ConstantPool = 0x88, WaitForFrame = 0x8A,
  SetTarget = 0x8B, GotoLabel = 0x8C, WaitForFrame2 = 0x8D, DefineFunction2 = 0x8E, Try = 0x8F,
  With = 0x94, Push = 0x96, Jump = 0x99, GetUrl2 = 0x9A, DefineFunction = 0x9B, If = 0x9D,
  Call = 0x9E, GotoFrame2 = 0x9F,
};

// One record: its code and the bytes of its body (empty below 0x80).
struct ActionRecord {
  ActionCode code = ActionCode::End;
  const uint8_t* body = nullptr;
  size_t length = 0;
  size_t next = 0;  // offset of the record after it
  Reader Body() const { return Reader(body, length); }
};

// Reads the record at `offset` of data[0, end). False at the end of the range or at a record whose
// header or body does not fit (the code ends there); never reads outside the range.
bool ReadActionRecord(const uint8_t* data, size_t offset, size_t end, ActionRecord& out);

// ActionPush: its values in order.
struct PushItem {
  enum class Type : uint8_t { String, Float, Null, Undefined, Register, Boolean, Double, Integer, Constant };
  Type type = Type::Undefined;
  std::string string;  // String
  double number = 0;   // Float, Double, Integer
  unsigned index = 0;  // Register, Constant; Boolean: 0 or 1
};
std::vector<PushItem> ReadPush(Reader body);

// ActionDefineFunction and ActionDefineFunction2 (`v2`); the code is the `codeSize` bytes after
// the record.
struct FunctionHeader {
  std::string name;
  std::vector<std::pair<uint8_t, std::string>> params;  // register (0: none), name
  bool v2 = false;
  uint8_t registerCount = 0;
  uint16_t flags = 0;
  size_t codeSize = 0;
};
FunctionHeader ReadFunctionHeader(Reader body, bool v2);

// DefineFunction2 flags: which values are preloaded into registers and which are left out.
namespace function_flags {
constexpr uint16_t kPreloadThis = 0x01, kSuppressThis = 0x02, kPreloadArguments = 0x04,
                   kSuppressArguments = 0x08, kPreloadSuper = 0x10, kSuppressSuper = 0x20,
                   kPreloadRoot = 0x40, kPreloadParent = 0x80, kPreloadGlobal = 0x100;
}

// ActionTry: the sizes of its blocks, which follow the record in this order, and where the caught
// value goes.
struct TryHeader {
  bool hasCatch = false, hasFinally = false;
  size_t trySize = 0, catchSize = 0, finallySize = 0;
  bool catchInRegister = false;
  uint8_t catchRegister = 0;
  std::string catchName;
};
TryHeader ReadTryHeader(Reader body);

std::vector<std::string> ReadConstantPool(Reader body);

}  // namespace swf
