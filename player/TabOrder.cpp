/*
 * Gathers the objects below a root clip that take the focus from the Tab key, sorts them, and
 * moves the focus one step along the result. Collect walks nested clips depth first into one flat
 * list of candidates, TabOrder sorts that list by tabIndex or by place, and MoveFocusByTab looks
 * up the present focus in it. The list is rebuilt on each call, so script changes to tabIndex or
 * visibility count at the next key press.
 */
#include "player/TabOrder.h"

#include <algorithm>
#include <cmath>

#include "player/Bounds.h"
#include "player/Focus.h"
#include "player/script/DisplayGeometry.h"
#include "player/script/Support.h"

namespace player {
namespace {

struct Candidate {
  std::shared_ptr<DisplayObject> object;
  double index = NAN;  // tabIndex; NaN: none given
  double top = 0, left = 0;
};

// Whether the object takes the focus from the Tab key: an input field or a button unless
// tabEnabled is false, a clip when tabEnabled is true or (not given) it has button handlers or
// a tabIndex.
bool Tabbable(Machine& m, const std::shared_ptr<DisplayObject>& d, const Value& tabEnabled, bool indexed) {
  const bool given = !tabEnabled.IsUndefined();
  const bool enabled = ToBoolean(tabEnabled, m.version);
  if (IsField(*d)) return !d->Field()->readOnly && (!given || enabled);
  if (d->character != nullptr && d->character->button) return !given || enabled;
  if (!d->clip) return false;
  if (given) return enabled;
  return indexed || HasButtonHandlers(m, *d);
}

// Adds a parent before its children, and this is the order that ties keep in TabOrder's stable
// sorts.
void Collect(Machine& m, Clip& clip, int nesting, std::vector<Candidate>& out) {
  if (nesting > kMaxClipNesting) return;
  m.Charge(clip.list.size());
  for (const auto& [depth, d] : clip.list) {
    // A hidden object is skipped before the descent below, so its children leave the order with
    // it.
    if (!d || !d->visible || IsPlainShape(*d)) continue;
    const Value self = Value::Display(d);
    const Value index = m.GetMember(self, "tabIndex");
    // A string such as "3", a NaN or an infinity counts as no tabIndex.
    const bool indexed = index.type == Value::Type::Number && std::isfinite(index.number);
    if (Tabbable(m, d, m.GetMember(self, "tabEnabled"), indexed)) {
      Candidate c;
      c.object = d;
      if (indexed) c.index = index.number;
      Bounds b;
      AddBounds(*d, StageMatrixOf(*d), b);
      if (!b.empty) {
        c.top = b.y0;
        c.left = b.x0;
      }
      out.push_back(std::move(c));
    }
    // The children of a button character are not visited; a clip that merely has button handlers
    // is still entered.
    const bool button = d->character != nullptr && d->character->button;
    if (d->clip && !button) {
      const Value children = m.GetMember(self, "tabChildren");
      if (children.IsUndefined() || ToBoolean(children, m.version)) Collect(m, *d->clip, nesting + 1, out);
    }
  }
}

}  // namespace

std::vector<std::shared_ptr<DisplayObject>> TabOrder(Machine& m, Clip& root) {
  std::vector<Candidate> all;
  Collect(m, root, 0, all);
  const bool custom = std::any_of(all.begin(), all.end(), [](const Candidate& c) { return !std::isnan(c.index); });
  if (custom) {
    // Only the objects given a tabIndex take part, lowest first (-1 leaves the order); equal ones
    // in display-list order.
    all.erase(std::remove_if(all.begin(), all.end(), [](const Candidate& c) { return std::isnan(c.index) || c.index == -1; }),
              all.end());
    std::stable_sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) { return a.index < b.index; });
  } else {
    std::stable_sort(all.begin(), all.end(), [](const Candidate& a, const Candidate& b) {
      return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
  }
  std::vector<std::shared_ptr<DisplayObject>> order;
  order.reserve(all.size());
  for (Candidate& c : all) order.push_back(std::move(c.object));
  return order;
}

void MoveFocusByTab(Machine& m, Clip& root, bool backwards) {
  DropLostFocus(m);
  const std::vector<std::shared_ptr<DisplayObject>> order = TabOrder(m, root);
  if (order.empty()) return;
  const auto here = std::find(order.begin(), order.end(), FocusHolder(m.ctx));
  size_t next;
  if (here == order.end()) {
    next = backwards ? order.size() - 1 : 0;
  } else {
    const size_t i = size_t(here - order.begin());
    // Adding size - 1 steps back without taking an unsigned 0 below zero: with four objects and i
    // = 0, (0 + 3) % 4 = 3, the last.
    next = backwards ? (i + order.size() - 1) % order.size() : (i + 1) % order.size();
  }
  MoveFocus(m, order[next], true, true);
}

}  // namespace player
