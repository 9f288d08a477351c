#include "render/Damage.h"

#include <unordered_map>

namespace render {

namespace {

// Each rectangle is drawn by walking the whole frame's calls, so a few thousand pixels of extra
// area cost less than one more rectangle; and past this many, rectangles are joined.
constexpr long long kRectOverhead = 64 * 64;
constexpr size_t kMaxRects = 12;

struct Visible {
  uint64_t key;
  PixelRect bounds;
};

std::vector<Visible> VisibleCalls(const DrawList& list) {
  std::vector<Visible> out;
  out.reserve(list.commands.size());
  for (const DrawCommand& c : list.commands) {
    const bool paints = c.op == DrawCommand::Op::Fill || c.op == DrawCommand::Op::Stroke;
    if (paints && !c.buildsMask) out.push_back({c.key, c.bounds});
  }
  return out;
}

bool WorthJoining(const PixelRect& a, const PixelRect& b) {
  if (a.Intersects(b)) return true;
  return Union(a, b).Area() - a.Area() - b.Area() <= kRectOverhead;
}

}  // namespace

void AddToRegion(std::vector<PixelRect>& region, const PixelRect& r, const PixelRect& target) {
  PixelRect add = Intersection(r, target);
  if (add.Empty()) return;
  // Join until `add` meets no rectangle it should join; the others stay disjoint among themselves.
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < region.size(); ++i) {
      if (WorthJoining(region[i], add)) {
        add = Union(add, region[i]);
        region[i] = region.back();
        region.pop_back();
        joined = true;
        break;
      }
    }
  }
  region.push_back(add);
  while (region.size() > kMaxRects) {
    // Join the pair whose union adds the least area, then fold in what that union now overlaps.
    size_t bi = 0, bj = 1;
    long long best = -1;
    for (size_t i = 0; i < region.size(); ++i) {
      for (size_t j = i + 1; j < region.size(); ++j) {
        const long long extra = Union(region[i], region[j]).Area() - region[i].Area() - region[j].Area();
        if (best < 0 || extra < best) best = extra, bi = i, bj = j;
      }
    }
    const PixelRect u = Union(region[bi], region[bj]);
    region.erase(region.begin() + static_cast<std::ptrdiff_t>(bj));
    region.erase(region.begin() + static_cast<std::ptrdiff_t>(bi));
    AddToRegion(region, u, target);
  }
}

std::vector<PixelRect> ChangedRegion(const DrawList& before, const DrawList& after, const PixelRect& target) {
  std::vector<PixelRect> region;
  if (target.Empty()) return region;
  if (before.needsWholeFrame || after.needsWholeFrame) {
    region.push_back(target);
    return region;
  }
  const std::vector<Visible> a = VisibleCalls(before), b = VisibleCalls(after);
  // Same calls at both ends need no search.
  size_t head = 0;
  while (head < a.size() && head < b.size() && a[head].key == b[head].key) ++head;
  size_t tailA = a.size(), tailB = b.size();
  while (tailA > head && tailB > head && a[tailA - 1].key == b[tailB - 1].key) --tailA, --tailB;
  // In between, each call of `after` takes the first unmatched call of `before` with its key that
  // lies after the last one matched, so matches keep their order: a pixel that only matched calls
  // touch sees the same calls in the same order in both frames.
  std::unordered_map<uint64_t, std::vector<size_t>> positions;
  for (size_t i = head; i < tailA; ++i) positions[a[i].key].push_back(i);
  std::unordered_map<uint64_t, size_t> cursor;
  std::vector<bool> matchedA(a.size(), false);
  size_t last = head;  // matches must lie at or after this index of `a`
  for (size_t j = head; j < tailB; ++j) {
    auto found = positions.find(b[j].key);
    bool matched = false;
    if (found != positions.end()) {
      const std::vector<size_t>& at = found->second;
      size_t& k = cursor[b[j].key];
      while (k < at.size() && at[k] < last) ++k;
      if (k < at.size()) {
        matchedA[at[k]] = true;
        last = at[k] + 1;
        ++k;
        matched = true;
      }
    }
    if (!matched) AddToRegion(region, b[j].bounds, target);
  }
  for (size_t i = head; i < tailA; ++i)
    if (!matchedA[i]) AddToRegion(region, a[i].bounds, target);
  return region;
}

}  // namespace render
