#include "brvsaver/screens.h"

#include <algorithm>

namespace brvsaver {

std::vector<ScreenWindow> PlanScreens(const std::vector<Monitor>& monitors, MonitorMode mode) {
  std::vector<Monitor> usable;
  for (const Monitor& m : monitors) {
    if (m.rect.Empty()) continue;
    auto same = std::find_if(usable.begin(), usable.end(), [&](const Monitor& u) { return u.rect == m.rect; });
    if (same == usable.end()) {
      usable.push_back(m);
    } else if (m.primary) {
      same->primary = true;  // a mirror of the primary is the primary
    }
  }
  std::vector<ScreenWindow> out;
  if (usable.empty()) return out;
  auto primary = std::find_if(usable.begin(), usable.end(), [](const Monitor& m) { return m.primary; });
  if (primary == usable.end())
    primary = std::find_if(usable.begin(), usable.end(), [](const Monitor& m) { return m.rect.left == 0 && m.rect.top == 0; });
  if (primary == usable.end()) primary = usable.begin();
  out.push_back({primary->rect, true, true, true});
  usable.erase(primary);
  std::sort(usable.begin(), usable.end(), [](const Monitor& a, const Monitor& b) {
    return a.rect.left != b.rect.left ? a.rect.left < b.rect.left : a.rect.top < b.rect.top;
  });
  for (const Monitor& m : usable) out.push_back({m.rect, false, mode == MonitorMode::All, false});
  return out;
}

bool MoveEndsSaver(int screenX, int screenY, int primaryWidth, int primaryHeight) {
  const bool inSquare = screenX >= primaryWidth - kHarmlessSquare && screenX < primaryWidth &&
                        screenY >= primaryHeight - kHarmlessSquare && screenY < primaryHeight;
  return !inSquare;
}

}  // namespace brvsaver
