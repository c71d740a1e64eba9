// Thread timers run under the report's handler (runtime_start.h).
#include "platform/win32/reporting_timer.h"

#include "runtime_start.h"

void CallTimerReportingExceptions(TIMERPROC procedure, HWND hwnd, UINT message, UINT_PTR timer, DWORD time) {
  TReportingScope scope(hwnd, timer);
  procedure(hwnd, message, timer, time);
}
