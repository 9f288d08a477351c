// The Tab key's order of the focus: the text fields, buttons and clips that take it, by their
// tabIndex where the movie gave any, else by their place on the stage (top to bottom, then left
// to right). Internal to the player; throws nothing but std::bad_alloc.
#pragma once

#include "player/Script.h"

namespace player {

// The objects the Tab key visits, in its order.
std::vector<std::shared_ptr<DisplayObject>> TabOrder(Machine& m, Clip& root);
// Tab (Shift+Tab: `backwards`): the focus moves to the next object of the order, shown; from no
// focus, or one outside the order, to the first (the last backwards).
void MoveFocusByTab(Machine& m, Clip& root, bool backwards);

}  // namespace player
