// Test helper for system_exception_test: starts the runtime, shows a window
// of its own ("Crash helper", so the report has an active window to be
// owned by) and then writes through a null pointer.
#include <windows.h>

#include "platform/win32/start.h"

int main() {
  StartWin32Runtime();
  HWND window = CreateWindowExW(0, L"Static", L"Crash helper", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 240,
                                120, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetForegroundWindow(window);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  // The null address comes from the system at run time: a store through a
  // pointer the compiler knows to be null is undefined, and at -O2 it is
  // simply deleted.
  volatile int* nowhere = reinterpret_cast<volatile int*>(GetModuleHandleW(L"no-such-module.dll"));
  *nowhere = 1;
  return 0;
}
