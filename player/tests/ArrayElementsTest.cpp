// Arrays as objects whose elements are members named by index, with a length of their own.
#include "player/ArrayElements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using player::Object;
using player::Value;

std::vector<Value> Numbers(std::vector<double> ns) {
  std::vector<Value> out;
  for (double n : ns) out.push_back(Value::Number(n));
  return out;
}

// The elements as a script's join(",") shows them in SWF 7: absent ones as "undefined".
std::string Joined(const Object& o) {
  // A stored undefined and an absent element come out alike here, so the cases also compare
  // Members, which tells a hole from a value.
  std::string s;
  std::vector<Value> values = player::ElementValues(o);
  for (size_t i = 0; i < values.size(); ++i) s += (i ? "," : "") + (values[i].IsUndefined() ? "undefined" : player::ToString(values[i], 7));
  return s;
}

// Names for-in meets, oldest first, and whether each is there.
std::string Members(Object& o) {
  // The order list is compacted before it is walked, which is why this takes the object as
  // non-const.
  o.CompactOrder();
  std::string s;
  for (const auto& name : o.order)
    if (!(o.Flags(name) & Object::kDontEnum)) s += (s.empty() ? "" : " ") + name;
  return s;
}

TEST(ArrayElements, HolesStayAbsentAndLengthHoldsAnyNumber) {
  struct Case {
    const char* name;
    void (*make)(Object&);
    double length;
    const char* joined;
    const char* members;
  } cases[] = {
      {"new Array(3) has length and no members", [](Object& o) { player::InitArrayLength(o, 3); }, 3,
       "undefined,undefined,undefined", ""},
      {"new Array(-1) keeps its length", [](Object& o) { player::InitArrayLength(o, -1); }, -1, "", ""},
      {"an element set past the end raises the length",
       [](Object& o) {
         // The length goes from 1 to 4 with a single write at index 3. Indexes 1 and 2 are read as
         // undefined but gain no names, so for-in meets just 0 and 3.
         player::InitArray(o, Numbers({1}));
         player::SetElement(o, 3, Value::Number(4));
       },
       4, "1,undefined,undefined,4", "0 3"},
      {"lowering the length drops what it leaves out",
       [](Object& o) {
         player::InitArray(o, Numbers({1, 2, 3, 4}));
         player::SetArrayLength(o, 2);
       },
       2, "1,2", "0 1"},
      {"an element that may not be deleted outlives a shorter length",
       [](Object& o) {
         player::InitArray(o, Numbers({1, 2, 3}));
         // The flag keeps element 2 in place past the new length of 1: for-in still meets "2",
         // while the join, which is bounded by the length, shows "1" alone.
         o.flags["2"] = Object::kDontDelete;
         player::SetArrayLength(o, 1);
       },
       1, "1", "0 2"},
      {"a read-only element keeps its value, the length still grows",
       [](Object& o) {
         player::InitArrayLength(o, 0);
         o.Set("1", Value::Number(7));
         // The flag goes on after the 7 is stored, so the later write of 9 is what meets it. The
         // value stays 7, yet the length still becomes index + 1 = 2.
         o.flags["1"] = Object::kReadOnly;
         player::SetElement(o, 1, Value::Number(9));
       },
       2, "undefined,7", "1"},
      {"a huge length costs no members",
       [](Object& o) { player::InitArrayLength(o, 1e15); }, 1e15, nullptr, ""},
  };
  for (const Case& c : cases) {
    Object o;
    c.make(o);
    EXPECT_TRUE(o.isArray) << c.name;
    EXPECT_EQ(player::ArrayLength(o), c.length) << c.name;
    // A null `joined` skips the text for the huge array, whose join would run to kMaxElements
    // entries.
    if (c.joined != nullptr) EXPECT_EQ(Joined(o), c.joined) << c.name;
    EXPECT_EQ(Members(o), c.members) << c.name;
  }
  Object huge;
  player::InitArrayLength(huge, 1e15);
  // The length still answers 1e15, but the list handed out is cut to kMaxElements, which bounds
  // the memory one script number can claim.
  EXPECT_EQ(player::ElementValues(huge).size(), player::kMaxElements);
}

TEST(ArrayElements, ANameDeletedAndSetAgainComesLastInForIn) {
  Object o;
  player::InitArray(o, Numbers({1, 2, 3}));
  // Deleting gives up the name's place in the order: "0 1 2" becomes "1 2", and the new write
  // appends 0. Reading by index is unaffected, so the join below starts with the new 5.
  EXPECT_TRUE(player::DeletePlain(o, "0"));
  player::SetElement(o, 0, Value::Number(5));
  EXPECT_EQ(Members(o), "1 2 0");
  o.flags["1"] = Object::kDontDelete;
  EXPECT_FALSE(player::DeletePlain(o, "1"));
  EXPECT_EQ(Joined(o), "5,2,3");
}

TEST(ArrayElements, BesideAGetterTheStoredValueIsWhatArrayMethodsSee) {
  Object o;
  player::InitArray(o, Numbers({1, 2, 3}));
  // addProperty(2, ...) keeps the plain value beside the getter.
  o.accessors["2"].stored = o.props["2"];
  // The value is copied to the accessor first, since erasing destroys it. From here a plain write
  // has to land in `stored`; if it went back into `props`, the member would exist twice.
  o.props.erase("2");
  player::StoreMember(o, "2", Value::Number(8));
  ASSERT_NE(player::OwnElement(o, 2), nullptr);
  EXPECT_EQ(player::OwnElement(o, 2)->number, 8);
  EXPECT_EQ(o.props.count("2"), 0u);
  EXPECT_EQ(Joined(o), "1,2,8");
}

}  // namespace
