// Whether a process of a given executable name runs that this program may
// not end: one with higher rights, such as a game run as administrator.
#pragma once

#include <string>

// True when a process of that name (case aside) runs and opening it for
// ending (OpenProcess with PROCESS_TERMINATE) is refused with
// ERROR_ACCESS_DENIED. False when none runs, when every one could be
// opened, or when the process list cannot be read.
bool RunsOutOfReach(const std::string& image);
