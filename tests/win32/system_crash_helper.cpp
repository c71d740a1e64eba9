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
  // volatile: the compiler may not see that the pointer is null, so the
  // write is really made (and not turned into a trap instruction).
  int* volatile nowhere = nullptr;
  *nowhere = 1;
  return 0;
}
