// Tells the kill hotkey's new presses from the auto-repeat of a held key,
// where the system sends a hotkey message for every repeat (see hotkey.cpp).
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

// The system's keyboard settings as SystemParametersInfo gives them: speed
// 0 (slowest, about 2.5 repeats a second) to 31 (about 30 a second), delay
// 0 (250 ms) to 3 (1 s). Settings out of range are taken as the nearest end
// (speed) or the default (delay 1).
TKeyRepeat KeyRepeatFromSettings(int speed, int delay);

// The longest delay before the first repeat that the system lets a user set.
constexpr std::uint32_t kLongestRepeatDelayMs = 1000;

// While the key of the last press acted on is held, every hotkey message is
// that press's repeat: a key-down with no key-up before it. The key counts
// as let go
// - when the watch finds it up with no key-down for longer than the repeat
//   period (the watch runs while Held(), every few tens of milliseconds);
// - at a key-down that comes later after the last one than any repeat does:
//   the first repeat comes after the keyboard's delay, which the rule allows
//   to be as long as the system lets a user make it (the delay the system
//   reports need not be the keyboard's: under Wine it is the prefix's
//   setting, not the X server's); later repeats come one period apart;
// - at a key-down that is up again at once (a press made just now, not one
//   that waited in the queue) after repeats had come and stopped.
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
  bool repeated_ = false;          // a repeat came since the press
  std::uint32_t lastKeyDown_ = 0;  // of any key-down, acted on or not
};
