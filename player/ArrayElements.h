// Arrays keep their elements as members named by index ("0", "1" ...), as any object keeps
// members: holes are absent, flags, watchers and getters work on elements, and for-in gives them
// in the order they were set. `length` is the array's own member (not enumerable, not deletable):
// setting an index at or past it raises it, lowering it drops the elements at or past it. It may
// hold any number (`new Array(-1)` has length -1); walks over elements stop at kMaxElements, so a
// huge length costs no memory. Nothing here throws but std::bad_alloc (state then unchanged but
// for the element being written).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "player/Value.h"

namespace player {

// Elements that one array operation walks or makes at most.
constexpr size_t kMaxElements = 100000;

// The member name of index i.
std::string IndexName(size_t i);
// An array's own `length` as a number (0 when absent; any number a script stored).
double ArrayLength(const Object& o);
// ArrayLength as a count of indexes to walk: [0, kMaxElements].
size_t ElementCount(double length);
// Own member i as StoreMember wrote it (no getter called, nothing inherited), or null when absent.
const Value* OwnElement(const Object& o, size_t i);
// Own plain members 0 .. ElementCount(length) - 1, absent ones as undefined (an array's own
// length when none is given). `present`, when given, counts the members found.
std::vector<Value> ElementValues(const Object& o, double length, size_t* present = nullptr);
std::vector<Value> ElementValues(const Object& o);
// Makes o an array holding `values` (and no other elements), length their count.
void InitArray(Object& o, std::vector<Value> values);
// Stores `length` without any element (`new Array(n)`).
void InitArrayLength(Object& o, double length);
// Sets an array's length, dropping the elements at or past it that may be deleted.
void SetArrayLength(Object& o, double length);
// Writes member `key`'s own value plainly: no watcher or setter runs, a read-only one stays, an
// existing one keeps its place in for-in; beside a getter and setter it is the value they stand in
// front of (what the array methods read and write).
void StoreMember(Object& o, const std::string& key, Value v);
// Sets element i plainly (an existing one keeps its place and flags; read-only ones stay) and
// raises the length past it.
void SetElement(Object& o, size_t i, Value v);
// Appends v at the length.
void AppendElement(Object& o, Value v);
// Deletes member `key` unless it is flagged DONT_DELETE; whether it did.
bool DeletePlain(Object& o, const std::string& key);

}  // namespace player
