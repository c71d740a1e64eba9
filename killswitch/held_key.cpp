// The rule that tells a held key's repeats from new presses.
#include "held_key.h"

namespace {

// How much later than the keyboard's own timing a repeat may come (a busy
// system hands out input late). Also how long after it is let go a key may
// count as held still, so a second press that quick is the first's repeat.
constexpr std::uint32_t kSlackMs = 200;
// A key-down taken this soon after it was made did not wait in the queue.
constexpr std::uint32_t kJustNowMs = 100;

std::uint32_t Longer(std::uint32_t a, std::uint32_t b) { return a > b ? a : b; }

}  // namespace

// SPI_GETKEYBOARDSPEED is a scale from 2.5 to 30 repeats a second in 31
// even steps; SPI_GETKEYBOARDDELAY is in quarter seconds, less one.
TKeyRepeat KeyRepeatFromSettings(int speed, int delay) {
  if (speed < 0) speed = 0;
  if (speed > 31) speed = 31;
  if (delay < 0 || delay > 3) delay = 1;
  const double perSecond = 2.5 + 27.5 * static_cast<double>(speed) / 31.0;
  TKeyRepeat repeat;
  repeat.periodMs = static_cast<std::uint32_t>(1000.0 / perSecond);
  repeat.delayMs = 250u * static_cast<std::uint32_t>(delay + 1);
  return repeat;
}

bool THeldKey::KeyDown(std::uint32_t time, std::uint32_t now, bool downNow, const TKeyRepeat& repeat) {
  const std::uint32_t sinceLast = time - lastKeyDown_;
  lastKeyDown_ = time;
  if (held_) {
    const std::uint32_t longestGap =
        (repeated_ ? repeat.periodMs : Longer(repeat.delayMs, kLongestRepeatDelayMs)) + kSlackMs;
    // Only once repeats have come: before the first, the key's state may
    // read up for a key still held (and under Wine did, after an X focus
    // change), and nothing else tells a quick second press from it.
    const bool pressedJustNow = repeated_ && !downNow && now - time < kJustNowMs;
    const bool letGo = sinceLast > longestGap || (pressedJustNow && sinceLast > repeat.periodMs + kSlackMs);
    if (!letGo) {
      repeated_ = true;
      return false;
    }
  }
  held_ = true;
  repeated_ = false;
  return true;
}

bool THeldKey::Watch(std::uint32_t now, bool downNow, const TKeyRepeat& repeat) {
  if (held_ && !downNow && now - lastKeyDown_ > repeat.periodMs + kSlackMs) held_ = false;
  return !held_;
}
