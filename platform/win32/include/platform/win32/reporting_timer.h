// Thread timers whose procedure's exceptions are reported and end the
// process, as everywhere else, instead of being swallowed by the system's
// dispatch of WM_TIMER (see the runtime's start). Every timer of the kit and
// of the programs is set with one of these:
//
//   SetTimer(nullptr, 0, delay, ReportingTimerProc<WatchReleaseTimer>);
#pragma once

#include <windows.h>

// Calls procedure under the report's handler.
void CallTimerReportingExceptions(TIMERPROC procedure, HWND hwnd, UINT message, UINT_PTR timer, DWORD time);

template <TIMERPROC procedure>
void CALLBACK ReportingTimerProc(HWND hwnd, UINT message, UINT_PTR timer, DWORD time) {
  CallTimerReportingExceptions(procedure, hwnd, message, timer, time);
}
