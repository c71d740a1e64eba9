// Edge-rule arithmetic, computed per axis from the anchor, exactly in 64 bits.
#include "platform/layout.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// Every edge is computed exactly in 64 bits. The products of a position and a
// parent size can pass 2^63 for coordinates near the ends of int, so the
// quotients are taken before the products where they could overflow, and an
// edge that lies far outside int is held at ±2^61, where sums and
// differences of two edges still fit and the final clamp to int gives the
// same answer.
constexpr std::int64_t kEdgeLimit = std::int64_t{1} << 61;

std::int64_t ClampEdge(std::int64_t v) { return std::clamp(v, -kEdgeLimit, kEdgeLimit); }

// Rounds down, also for negative numerators (C++ division truncates toward 0); den > 0.
std::int64_t FloorDiv(std::int64_t num, std::int64_t den) {
  const std::int64_t q = num / den;
  return (num % den != 0 && num < 0) ? q - 1 : q;
}

// a × b / d as a whole part and a remainder (0 ≤ rem < d), exactly; d > 0,
// |a| < 2^34, |b| ≤ 2^31, d ≤ 2^32. When the whole part cannot be
// represented the quotient is far outside int: saturated is set and whole
// carries the sign.
struct TQuotient {
  std::int64_t whole;
  std::int64_t rem;
  bool saturated;
};

TQuotient MulDiv(std::int64_t a, std::int64_t b, std::int64_t d) {
  const std::int64_t qa = FloorDiv(a, d);
  const std::int64_t ra = a - qa * d;  // 0 ≤ ra < d
  const std::int64_t x = ra * b;       // |x| < 2^63
  const std::int64_t qb = FloorDiv(x, d);
  std::int64_t whole = 0;
  if (__builtin_mul_overflow(qa, b, &whole) || __builtin_add_overflow(whole, qb, &whole)) {
    return {(qa < 0) != (b < 0) ? -kEdgeLimit : kEdgeLimit, 0, true};
  }
  return {whole, x - qb * d, false};
}

// a × b / d rounded to the nearest integer, halves up (toward +∞), so an edge
// rounds the same way on either side of 0 and a size does not change with the
// sign of the position.
std::int64_t MulDivRound(std::int64_t a, std::int64_t b, std::int64_t d) {
  const TQuotient q = MulDiv(a, b, d);
  if (q.saturated) return q.whole;
  return ClampEdge(q.whole + (2 * q.rem >= d ? 1 : 0));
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
      out = MulDivRound(edge, newParent, scaleFrom);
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
    // units to stay exact: near = ((2p + w) * P / P0 - w) / 2, that is
    // (2p + w) * P / 2P0 - w/2, rounded as a whole.
    const std::int64_t den = 2 * scaleFrom;
    const TQuotient q = MulDiv(2 * p + w, newParent, den);
    nearEdge = q.saturated ? q.whole : ClampEdge(q.whole + FloorDiv(q.rem - w * scaleFrom + scaleFrom, den));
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
