// What the runtime's start (runtime_start.cpp) gives the rest of the
// backend: the report of a processor exception for the window procedures
// and the timers that the system calls back.
#pragma once

#include <windows.h>

// A frame of the 32-bit system's exception handling: the handlers of a
// thread are a chain of these records on its stack, the innermost first.
// Ours carries, past the system's two fields, the timer whose procedure it
// guards, if any.
struct TReportingFrame {
  TReportingFrame* next;
  EXCEPTION_DISPOSITION(__cdecl* handler)(EXCEPTION_RECORD*, void*, CONTEXT*, void*);
  HWND timerWindow;
  UINT_PTR timer;
};

// The report's handler, innermost on this thread for as long as the scope
// lasts: a processor exception that no handler inside takes is reported and
// ends the process. The record lives in the scope, on the stack of the
// callback. A timer it guards is stopped before the report shows: the
// report's box dispatches the thread's timers while it is open, and a timer
// that fails each time would report again inside it, without end. The
// 64-bit system's handlers are tables beside the code, not records on the
// stack; there the scope does nothing, and the policies the runtime's start
// sets are what let the exceptions through.
class TReportingScope {
 public:
  explicit TReportingScope(HWND timerWindow = nullptr, UINT_PTR timer = 0);
  ~TReportingScope();
  TReportingScope(const TReportingScope&) = delete;
  TReportingScope& operator=(const TReportingScope&) = delete;

 private:
  NT_TIB* thread_;
  TReportingFrame frame_;
};

// Calls procedure with the message under a handler of its own, so that a
// processor exception that nothing inside handles is reported and ends the
// process, as everywhere else, instead of being swallowed by the system's
// dispatch of the callback. The kit's window procedure runs through this.
LRESULT CallReportingExceptions(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
