// Test helper for system_exception_test: starts the runtime, shows a window
// of its own ("Crash helper", so the report has an active window to be
// owned by) and then crashes the way its command line says:
//   (nothing)             writes through a null pointer
//   overflow              recurses until the thread's stack is used up
//   overflow-in-dispatch  the same inside a window procedure, which the
//                         kit runs while the program waits for an event
#include <windows.h>

#include <cstring>

#include "platform/event.h"
#include "platform/win32/start.h"

namespace {

constexpr UINT kRecurse = WM_APP + 1;

// Each level keeps a block of the stack in use, and the addition after the
// call keeps the compiler from turning the recursion into a loop.
int Recurse(int depth) {
  volatile char block[512];
  block[0] = static_cast<char>(depth);
  return Recurse(depth + 1) + block[0];
}

LRESULT CALLBACK HelperProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRecurse) return Recurse(0);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  StartWin32Platform();
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = HelperProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"CrashHelper";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, L"CrashHelper", L"Crash helper", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 240,
                                120, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetForegroundWindow(window);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);

  const char* mode = argc > 1 ? argv[1] : "";
  if (std::strcmp(mode, "overflow") == 0) return Recurse(0);
  if (std::strcmp(mode, "overflow-in-dispatch") == 0) {
    PostMessageW(window, kRecurse, 0, 0);
    return WaitEvent();
  }
  // The null address comes from the system at run time: a store through a
  // pointer the compiler knows to be null is undefined, and at -O2 it is
  // simply deleted.
  volatile int* nowhere = reinterpret_cast<volatile int*>(GetModuleHandleW(L"no-such-module.dll"));
  *nowhere = 1;
  return 0;
}
