// What a process has used: its processor time, its wake-ups and its peak
// working set.
#pragma once

#include "program.h"

namespace bench {

struct TUsage {
  double cpuSeconds = 0;
  double wakeups = -1;  // context switches of all its threads; -1: unknown
  double peakWorkingSet = -1;
};

// Wake-ups come from the system's process list on Windows and from Linux's
// /proc under Wine, which counts no context switches.
TUsage Usage(TProgram& program);

}  // namespace bench
