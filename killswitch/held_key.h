// Tells the kill hotkey's new presses from the auto-repeat of a held key.
// Portable, so its rule is tested without a keyboard: times are the
// system's millisecond tick count (which wraps), the key's state is passed in.
#pragma once

#include <cstdint>

// The keyboard's auto-repeat as the user set it: the time between repeats,
// and the delay before the first.
struct TKeyRepeat {
  std::uint32_t periodMs;
  std::uint32_t delayMs;
};

// While the key of the last press acted on is held, every hotkey message is
// that press's repeat: a key-down with no key-up before it. The key counts
// as let go
// - when the watch finds it up with no repeat for longer than the repeat
//   period (the watch runs while Held(), every few tens of milliseconds);
// - at a key-down that comes later after the last one than any repeat does;
// - at a key-down that is up again at once (a press made just now, not one
//   that waited in the queue) after the repeats had stopped.
// The key's state alone does not do: it may read up while the key is held
// (see hotkey.cpp), never down while it is up.
class THeldKey {
 public:
  // A hotkey key-down made at time, taken at now, with the key down or up
  // now. True for a new press, false for a repeat.
  bool KeyDown(std::uint32_t time, std::uint32_t now, bool downNow, const TKeyRepeat& repeat);
  // The watch, at now. True once the key counts as let go.
  bool Watch(std::uint32_t now, bool downNow, const TKeyRepeat& repeat);
  bool Held() const { return held_; }

 private:
  bool held_ = false;
  std::uint32_t lastKeyDown_ = 0;  // of any key-down, acted on or not
};
