// Where clips are on the stage, for scripts: localToGlobal, globalToLocal, getBounds, getRect,
// hitTest and getInstanceAtDepth. Internal to the interpreter; none of them throws (beyond
// std::bad_alloc). Each leaves `out` undefined when its arguments name nothing it can use.
#pragma once

#include <vector>

#include "player/Script.h"

namespace player {

// From `d`'s own coordinates to the stage's (twips), the main timeline's matrix included.
render::Matrix StageMatrixOf(const DisplayObject& d);

void LocalToGlobal(Machine& m, DisplayObject& d, std::vector<Value>& args, Value& out);
void GlobalToLocal(Machine& m, DisplayObject& d, std::vector<Value>& args, Value& out);
void GetBounds(Machine& m, DisplayObject& d, std::vector<Value>& args, Value& out);
void HitTest(Machine& m, DisplayObject& d, std::vector<Value>& args, Value& out);
void GetInstanceAtDepth(Machine& m, DisplayObject& d, std::vector<Value>& args, Value& out);

}  // namespace player
