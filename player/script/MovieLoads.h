// Movies and images loaded into clips: loadMovie and unloadMovie (the actions and the clip
// methods) and MovieClipLoader. Files come from beside the movie through the player's environment
// (nothing reaches the network); they arrive at the end of the tick that asked for them. Internal
// to the interpreter; nothing here throws but std::bad_alloc.
#pragma once

#include <string>

#include "player/Script.h"

namespace player {

// Makes MovieClipLoader and its prototype and publishes it in `global`.
void InitMovieClipLoader(Context& ctx, Object& global);
// Asks for `url` (a path beside the movie, with an optional "?name=value&..." whose pairs become
// the loaded movie's variables) to replace what `target` shows; an empty url unloads it.
// `loader`: a MovieClipLoader to tell, or undefined. False when too many loads wait already.
bool RequestMovieLoad(Context& ctx, DisplayObject& target, const std::string& url, const Value& loader);
// The level a load into "_levelN" goes to (`lowerName` lower case), made empty when it is not
// there yet; null for a name that is no level or past the number of levels a player keeps.
DisplayObject* LevelForLoad(Context& ctx, const std::string& lowerName);
// Delivers the loads asked for: at the end of a tick, when no script runs.
void RunMovieLoads(Context& ctx);

}  // namespace player
