// The rule that tells a held key's repeats from new presses, fed key-downs
// and watch turns as a keyboard and the hook's timer would give them.
#include "held_key.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The fastest repeat and the usual delay: 33 ms between repeats, 500 ms
// before the first.
constexpr TKeyRepeat kRepeat = {33, 500};

struct TStep {
  bool watch;          // a turn of the watch, else a key-down
  std::uint32_t time;  // of the key-down (watch: unused)
  std::uint32_t now;   // when it is taken
  bool downNow;        // the key's state then
  bool expected;       // key-down: a new press; watch: let go
};

constexpr TStep Down(std::uint32_t time, std::uint32_t now, bool downNow, bool newPress) {
  return {false, time, now, downNow, newPress};
}
constexpr TStep Watch(std::uint32_t now, bool downNow, bool letGo) { return {true, 0, now, downNow, letGo}; }

// Repeats every 33 ms, made from first to last and taken at now (each at
// its own time when now is 0), all with the key's state downNow.
std::vector<TStep> Repeats(std::uint32_t first, std::uint32_t last, std::uint32_t now, bool downNow) {
  std::vector<TStep> steps;
  for (std::uint32_t time = first; time - first <= last - first; time += kRepeat.periodMs) {
    steps.push_back(Down(time, now != 0 ? now : time + 1, downNow, false));
  }
  return steps;
}

struct TCase {
  const char* name;
  std::vector<std::vector<TStep>> parts;
};

const std::uint32_t kWrap = 0xFFFFFF00u;  // the tick count wraps 256 ms later

const TCase kCases[] = {
    {"held: the repeats, after a wait in the queue and live, are one press",
     {{Down(1000, 1001, true, true)}, Repeats(1500, 2990, 3000, true), {Watch(3005, true, false)},
      Repeats(3023, 4000, 0, true)}},
    {"held while the key state reads up now and then (Wine after an X focus change)",
     {{Down(1000, 1001, true, true)}, Repeats(1500, 1995, 2000, false), {Watch(2010, false, false)},
      Repeats(2028, 2100, 0, false), {Watch(2110, false, false)}, Repeats(2127, 2200, 0, true)}},
    {"let go, seen by the watch once no repeat comes for longer than the period",
     {{Down(1000, 1001, true, true)}, Repeats(1500, 1600, 0, true),
      {Watch(1750, false, false), Watch(1840, false, true), Down(1900, 1901, true, true)}}},
    {"a key held down for the delay before the first repeat is not let go",
     {{Down(1000, 1001, true, true), Watch(1300, true, false), Watch(1450, true, false)},
      Repeats(1500, 1600, 0, true)}},
    {"pressed and let go again while the watch had no turn, after the repeats had stopped",
     {{Down(1000, 1001, true, true)}, Repeats(1500, 1600, 0, true), {Down(1900, 1910, false, true)}}},
    {"the last repeat before the key goes up is still a repeat",
     {{Down(1000, 1001, true, true)}, Repeats(1500, 1600, 0, true), {Down(1632, 1640, false, false)}}},
    {"the first repeat after the longest delay a user can set, not the one the system reports",
     {{Down(1000, 1001, true, true)}, Repeats(2000, 2600, 0, true)}},
    {"the first repeat, taken at once with the key's state reading up (Wine after an X focus change)",
     {{Down(1000, 1001, true, true), Down(1250, 1276, false, false)}, Repeats(1283, 1400, 0, true)}},
    {"a first repeat later than the longest delay allows is a new press",
     {{Down(1000, 1001, true, true), Down(2300, 5000, true, true), Down(2333, 5000, true, false)}}},
    {"once the repeats run, a key-down later than a period after the last is a new press",
     {{Down(1000, 1001, true, true)}, Repeats(1500, 1995, 3000, true), {Down(2295, 3000, false, true)},
      Repeats(2795, 2900, 3000, true)}},
    {"a quick second press that waited in the queue counts as the first's repeat",
     {{Down(1000, 1001, true, true), Down(1300, 3000, false, false)}}},
    {"across the wrap of the tick count",
     {{Down(kWrap, kWrap + 1, true, true)}, Repeats(kWrap + 500, kWrap + 600, 0, true),
      {Watch(kWrap + 900, false, true), Down(kWrap + 1000, kWrap + 1001, true, true)}}},
};

TEST(HeldKey, TellsRepeatsFromNewPresses) {
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.name);
    THeldKey key;
    EXPECT_FALSE(key.Held());
    std::vector<TStep> steps;
    for (const std::vector<TStep>& part : c.parts) steps.insert(steps.end(), part.begin(), part.end());
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const TStep& step = steps[i];
      const bool result = step.watch ? key.Watch(step.now, step.downNow, kRepeat)
                                     : key.KeyDown(step.time, step.now, step.downNow, kRepeat);
      EXPECT_EQ(result, step.expected) << "step " << i << (step.watch ? " (watch)" : " (key-down)");
    }
  }
}

// SPI_GETKEYBOARDDELAY and SPI_GETKEYBOARDSPEED as the system gives them.
TEST(KeyRepeatFromSettings, TurnsTheSystemsSettingsIntoADelayAndAPeriod) {
  struct TSetting {
    int speed, delay;
    std::uint32_t periodMs, delayMs;
  };
  const TSetting kSettings[] = {
      {0, 0, 400, 250}, {31, 3, 33, 1000}, {15, 1, 63, 500}, {16, 2, 59, 750},
      {-4, -1, 400, 500}, {40, 9, 33, 500},  // out of range: the nearest speed, the default delay
  };
  for (const TSetting& setting : kSettings) {
    const TKeyRepeat repeat = KeyRepeatFromSettings(setting.speed, setting.delay);
    EXPECT_EQ(repeat.periodMs, setting.periodMs) << "speed " << setting.speed;
    EXPECT_EQ(repeat.delayMs, setting.delayMs) << "delay " << setting.delay;
  }
}

// A slow keyboard repeats up to 400 ms apart, with as little as 250 ms
// before the first repeat: the longest gap between repeats is the period.
TEST(HeldKey, ASlowRepeatIsStillARepeat) {
  const TKeyRepeat slow = {400, 250};
  THeldKey key;
  EXPECT_TRUE(key.KeyDown(1000, 1001, true, slow));
  EXPECT_FALSE(key.Watch(1300, false, slow));
  EXPECT_FALSE(key.KeyDown(1400, 1401, true, slow));
  EXPECT_FALSE(key.KeyDown(1800, 1801, false, slow));
  EXPECT_TRUE(key.Watch(2500, false, slow));
  EXPECT_FALSE(key.Held());
}

}  // namespace
