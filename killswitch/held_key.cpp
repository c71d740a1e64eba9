// The rule that tells a held key's repeats from new presses.
#include "held_key.h"

namespace {

// How much later than the keyboard's own timing a repeat may come (a busy
// system hands out input late). Also how long after it is let go a key may
// count as held still, so a second press that quick is the first's repeat.
constexpr std::uint32_t kSlackMs = 200;
// A key-down taken this soon after it was made did not wait in the queue.
constexpr std::uint32_t kJustNowMs = 100;

}  // namespace

bool THeldKey::KeyDown(std::uint32_t time, std::uint32_t now, bool downNow, const TKeyRepeat& repeat) {
  const std::uint32_t sinceLast = time - lastKeyDown_;
  lastKeyDown_ = time;
  if (held_) {
    const std::uint32_t longestGap = (repeat.delayMs > repeat.periodMs ? repeat.delayMs : repeat.periodMs) + kSlackMs;
    const bool pressedJustNow = !downNow && now - time < kJustNowMs;
    const bool letGo = sinceLast > longestGap || (pressedJustNow && sinceLast > repeat.periodMs + kSlackMs);
    if (!letGo) return false;
  }
  held_ = true;
  return true;
}

bool THeldKey::Watch(std::uint32_t now, bool downNow, const TKeyRepeat& repeat) {
  if (held_ && !downNow && now - lastKeyDown_ > repeat.periodMs + kSlackMs) held_ = false;
  return !held_;
}
