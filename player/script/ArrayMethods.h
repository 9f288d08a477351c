// The Array constructor and the methods of Array.prototype. They work on any object as the
// original's did (through call and apply, or inherited by an object whose prototype is an array):
// its length, and its own members named by index. Internal to the interpreter; they throw what
// the script functions they call throw (a sort's compare function), OutOfBudget, std::bad_alloc.
#pragma once

#include <utility>
#include <vector>

#include "player/Script.h"

namespace player {

// sort and sortOn options, also published as Array.CASEINSENSITIVE ...
constexpr int kCaseInsensitive = 1, kDescending = 2, kUniqueSort = 4, kReturnIndexedArray = 8, kNumeric = 16;

Value ArrayConstructor(Machine& m, const Value& self, std::vector<Value>& args);
// Array.prototype's methods by name.
const std::vector<std::pair<const char*, NativeFunction>>& ArrayPrototypeMethods();

}  // namespace player
