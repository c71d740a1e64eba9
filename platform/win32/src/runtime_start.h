// What the runtime's start (runtime_start.cpp) gives the rest of the
// backend: the report of a processor exception for the window procedures
// that the system calls back.
#pragma once

#include <windows.h>

// Calls procedure with the message under a handler of its own, so that a
// processor exception that nothing inside handles is reported and ends the
// process, as everywhere else, instead of being swallowed by the system's
// dispatch of the callback. The kit's window procedure runs through this.
LRESULT CallReportingExceptions(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
