// XMLNode and XML: a document tree parsed from text, walked and changed by scripts, written back
// as text; XML.load reads a file the player's environment gives (nothing reaches the network).
// Internal to the interpreter.
#pragma once

#include "player/Script.h"

namespace player {

// Makes XMLNode and XML with their prototypes and publishes them in `global`. On a full heap it
// leaves out what it cannot make; it throws nothing but std::bad_alloc.
void InitXmlObjects(Context& ctx, Object& global);
// Delivers the loads scripts asked for (XML and LoadVars: onData, then onLoad; loadVariables: the
// timeline's variables). At the end of a tick, when no script runs.
void RunXmlLoads(Context& ctx, Clip& root);
// Sets what getBytesLoaded and getBytesTotal of a loading XML or LoadVars object answer (an
// undefined count is left as it was).
void SetBytesLoaded(Context& ctx, Object& target, const Value& loaded, const Value& total);
// `s` with & < > " ' written as entities, as XML text and attribute values need.
std::string EscapeXml(const std::string& s);

}  // namespace player
