// Edge-rule arithmetic, computed per axis from the anchor in 64 bits.
#include "platform/layout.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// num / den rounded to the nearest integer, halves away from zero; den > 0.
std::int64_t RoundDiv(std::int64_t num, std::int64_t den) {
  return num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
}

int ClampToInt(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

struct TSpan {
  int position;
  int size;
};

// One axis: the anchor's span and parent size, the near/far rules and the new
// parent size.
TSpan LayoutAxis(int position, int size, int anchorParent, int nearRule, int farRule, int parent) {
  const std::int64_t p = position;
  const std::int64_t w = size;
  const std::int64_t scaleFrom = std::max(anchorParent, 1);
  const std::int64_t newParent = parent;

  auto fixedOrScaled = [&](int rule, std::int64_t edge, bool isFar, std::int64_t& out) {
    if (rule == EdgeFixed) {
      out = isFar ? newParent - (anchorParent - edge) : edge;
      return true;
    }
    if (rule == EdgeScaled) {
      out = RoundDiv(edge * newParent, scaleFrom);
      return true;
    }
    return false;  // centred: depends on the other edge
  };

  std::int64_t nearEdge = 0;
  std::int64_t farEdge = 0;
  const bool nearKnown = fixedOrScaled(nearRule, p, false, nearEdge);
  const bool farKnown = fixedOrScaled(farRule, p + w, true, farEdge);
  if (nearKnown && !farKnown) {
    farEdge = nearEdge + w;
  } else if (!nearKnown && farKnown) {
    nearEdge = farEdge - w;
  } else if (!nearKnown && !farKnown) {
    // The centre, p + w/2, keeps its fraction of the parent; in doubled
    // units to stay exact: near = ((2p + w) * P / P0 - w) / 2.
    nearEdge = RoundDiv((2 * p + w) * newParent - w * scaleFrom, 2 * scaleFrom);
    farEdge = nearEdge + w;
  }
  const std::int64_t newSize = std::max<std::int64_t>(farEdge - nearEdge, 0);
  return {ClampToInt(nearEdge), ClampToInt(newSize)};
}

}  // namespace

TRect ApplyLayout(const TLayoutAnchor& anchor, const TLayoutRules& rules, int parentWidth, int parentHeight) {
  const TSpan h = LayoutAxis(anchor.rect.x, anchor.rect.width, anchor.parentWidth, rules.left, rules.right,
                             parentWidth);
  const TSpan v = LayoutAxis(anchor.rect.y, anchor.rect.height, anchor.parentHeight, rules.top,
                             rules.bottom, parentHeight);
  TRect rect;
  rect.x = h.position;
  rect.width = h.size;
  rect.y = v.position;
  rect.height = v.size;
  return rect;
}
