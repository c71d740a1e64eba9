// Test helper for system_exception_test: starts the runtime, shows a window
// of its own ("Crash helper", so the report has an active window to be
// owned by) and then crashes the way its command line says:
//   (nothing)             writes through a null pointer
//   overflow              recurses until the thread's stack is used up
//   overflow-in-dispatch  the same inside a window procedure, which the
//                         kit runs while the program waits for an event
//   absent-dll            calls a function of a delay-loaded DLL that is
//                         nowhere
//   absent-function       calls a delay-loaded function that kernel32
//                         does not have
//   in-callback           writes through a null pointer in the kit's
//                         handling of WM_SIZE, which the system sends from
//                         inside SetWindowPos (on 64-bit Windows a call
//                         back from kernel mode)
//   in-timer              writes through a null pointer in a thread
//                         timer's procedure, set as the kit sets its own,
//                         which DispatchMessage calls while the program
//                         waits for an event
#include <windows.h>

#include <cstring>

#include "platform/event.h"
#include "platform/gadget.h"
#include "platform/graphics.h"
#include "platform/win32/dll_search.h"
#include "platform/win32/start.h"
#include "platform/win32/reporting_timer.h"

// Delay-loaded (helpers.cmake): the DLL of the one and the other function
// itself are not there.
extern "C" int WINAPI AbsentFunction(int);
extern "C" int WINAPI CorvaneAbsentFunction(int);

namespace {

constexpr UINT kRecurse = WM_APP + 1;

// The null address comes from the system at run time: a store through a
// pointer the compiler knows to be null is undefined, and at -O2 it is
// simply deleted.
void WriteThroughNull() {
  volatile int* nowhere = reinterpret_cast<volatile int*>(GetModuleHandleW(L"no-such-module.dll"));
  *nowhere = 1;
}

// Each level keeps a block of the stack in use, and the addition after the
// call keeps the compiler from turning the recursion into a loop. Endless
// on purpose, which GCC would warn of.
#pragma GCC diagnostic ignored "-Winfinite-recursion"
int Recurse(int depth) {
  volatile char block[512];
  block[0] = static_cast<char>(depth);
  return Recurse(depth + 1) + block[0];
}

void CALLBACK CrashInTimer(HWND, UINT, UINT_PTR, DWORD) { WriteThroughNull(); }

LRESULT CALLBACK HelperProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRecurse) return Recurse(0);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A gadget of the helper's own in a window of the kit: the kit's WM_SIZE
// lays it out, and it crashes there.
class TCrashingGadget : public TGadget {
 public:
  explicit TCrashingGadget(TGadget* parent) : TGadget(GadgetPanel, "", 0, 0, 10, 10, parent, 0) {}
  bool armed = false;

 protected:
  void ApplyShape(const TRect&) override {
    if (armed) WriteThroughNull();
  }
};

}  // namespace

int main(int argc, char** argv) {
  LoadDllsFromSystemFolderOnly();
  StartWin32Platform();
  const char* mode = argc > 1 ? argv[1] : "";
  if (std::strcmp(mode, "in-callback") == 0) {
    TGadget* frame = GUIDriver()->CreateGadget(GadgetWindow, "Crash helper", 60, 60, 240, 120, nullptr, WindowTitleBar);
    auto* gadget = new TCrashingGadget(frame);
    const HWND window = reinterpret_cast<HWND>(frame->Query(QueryFrameHandle));
    SetForegroundWindow(window);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    gadget->armed = true;
    SetWindowPos(window, nullptr, 0, 0, 300, 150, SWP_NOMOVE | SWP_NOZORDER);
    return 0;  // the exception was swallowed: no report, and a status the test takes for wrong
  }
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

  if (std::strcmp(mode, "overflow") == 0) return Recurse(0);
  if (std::strcmp(mode, "absent-dll") == 0) return AbsentFunction(1);
  if (std::strcmp(mode, "absent-function") == 0) return CorvaneAbsentFunction(1);
  if (std::strcmp(mode, "overflow-in-dispatch") == 0) {
    PostMessageW(window, kRecurse, 0, 0);
    return WaitEvent();
  }
  if (std::strcmp(mode, "in-timer") == 0) {
    SetTimer(nullptr, 0, USER_TIMER_MINIMUM, ReportingTimerProc<CrashInTimer>);
    return WaitEvent();
  }
  WriteThroughNull();
  return 0;
}
