// Writes action records for test movies: pushes, plain operations, jumps and function definitions.
// Test support only. A test adds its own shorthands by deriving `Self` from `ActionWriter<Self>`, so
// every call chains on the derived writer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace swf::testing {

template <typename Self>
class ActionWriter {
 public:
  Self& Op(uint8_t op) {
    code.push_back(op);
    return self();
  }
  Self& Record(uint8_t op, const std::vector<uint8_t>& body) {
    code.push_back(op);
    code.push_back(uint8_t(body.size()));
    code.push_back(uint8_t(body.size() >> 8));
    code.insert(code.end(), body.begin(), body.end());
    return self();
  }
  Self& Push(const std::vector<uint8_t>& body) { return Record(0x96, body); }
  Self& Str(const std::string& s) {
    std::vector<uint8_t> b{0};
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
    return Push(b);
  }
  Self& Num(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof d);
    std::vector<uint8_t> b{6};
    // A pushed double is stored high word first, each word little-endian.
    for (int i : {4, 5, 6, 7, 0, 1, 2, 3}) b.push_back(uint8_t(bits >> (8 * i)));
    return Push(b);
  }
  Self& Bool(bool v) { return Push({5, uint8_t(v)}); }
  Self& Reg(uint8_t r) { return Push({4, r}); }
  Self& Get(const std::string& name) { return Str(name).Op(0x1C); }
  // name = number
  Self& Let(const std::string& name, double v) { return Str(name).Num(v).Op(0x1D); }
  // function(args...) with the arguments already pushed, last first
  Self& Call(const std::string& name, int argc) { return Num(argc).Str(name).Op(0x3D); }
  // object.method(args...) with the arguments pushed, then the object
  Self& Method(const std::string& name, int argc) {
    // The object is on top; the count goes under it.
    Num(argc).Op(0x4D);  // count, object
    return Str(name).Op(0x52);
  }
  Self& GotoStop(int frame) { return Num(frame).Record(0x9F, {0}); }
  // A forward jump or branch whose target is set by Land.
  size_t Forward(uint8_t op) {
    Record(op, {0, 0});
    return code.size() - 2;
  }
  void Land(size_t at) {
    int16_t off = int16_t(code.size() - (at + 2));
    code[at] = uint8_t(off);
    code[at + 1] = uint8_t(uint16_t(off) >> 8);
  }
  Self& Back(uint8_t op, size_t target) {
    int16_t off = int16_t(long(target) - long(code.size() + 5));
    return Record(op, {uint8_t(off), uint8_t(uint16_t(off) >> 8)});
  }
  // DefineFunction2 with parameters in registers 1.., `body` its code.
  Self& Function2(const std::string& name, const std::vector<std::string>& params, uint8_t registers,
                  const std::vector<uint8_t>& body) {
    std::vector<uint8_t> b(name.begin(), name.end());
    b.push_back(0);
    b.push_back(uint8_t(params.size()));
    b.push_back(0);
    b.push_back(registers);
    b.push_back(0x02 | 0x08);  // no `this`, no `arguments`
    b.push_back(0);
    for (size_t i = 0; i < params.size(); ++i) {
      b.push_back(uint8_t(i + 1));
      b.insert(b.end(), params[i].begin(), params[i].end());
      b.push_back(0);
    }
    return WithBody(0x8E, b, body);
  }
  // DefineFunction (SWF 5): parameters as local variables.
  Self& Function(const std::string& name, const std::vector<std::string>& params, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> b(name.begin(), name.end());
    b.push_back(0);
    b.push_back(uint8_t(params.size()));
    b.push_back(0);
    for (const auto& p : params) {
      b.insert(b.end(), p.begin(), p.end());
      b.push_back(0);
    }
    return WithBody(0x9B, b, body);
  }
  // The records written so far, ended by the end-of-actions byte.
  std::vector<uint8_t> Done() const {
    std::vector<uint8_t> ended = code;
    ended.push_back(0);
    return ended;
  }

  std::vector<uint8_t> code;

 private:
  Self& self() { return static_cast<Self&>(*this); }
  Self& WithBody(uint8_t op, std::vector<uint8_t> header, const std::vector<uint8_t>& body) {
    header.push_back(uint8_t(body.size()));
    header.push_back(uint8_t(body.size() >> 8));
    Record(op, header);
    code.insert(code.end(), body.begin(), body.end());
    return self();
  }
};

// The plain writer.
class Asm : public ActionWriter<Asm> {};

}  // namespace swf::testing
