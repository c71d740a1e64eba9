// A time in seconds as benchmark tables print it: "12.3 ns", "45.67 us" or
// "8.901 ms".
#pragma once

#include <cstdio>
#include <string>

inline std::string Human(double seconds) {
  char text[32];
  if (seconds < 1e-6) {
    std::snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
  } else if (seconds < 1e-3) {
    std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
  } else {
    std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
  }
  return text;
}
