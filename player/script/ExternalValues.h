// The helpers of flash.external.ExternalInterface that turn script values into the XML of the
// external calling convention (_toXML, _arrayToXML, _argumentsToXML, _objectToXML, _escapeXML)
// and XML nodes of it back into values (_toAS, _arrayToAS, _argumentsToAS, _objectToAS). Internal
// to the interpreter.
#pragma once

#include "player/Script.h"

namespace player {

// Adds the helpers to the ExternalInterface object `ei`. On a full heap it leaves out what it
// cannot make; it throws nothing but std::bad_alloc.
void AddExternalValueHelpers(Context& ctx, Object& ei);

}  // namespace player
