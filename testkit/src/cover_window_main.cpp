// cover_window.exe: another program's window over a part of the screen.
//
//   cover_window <x> <y> <width> <height> framed|popup activating|inactive close|move <events>
//
// Shows the window, sets the event <events>-shown, and keeps it there until
// <events>-go is set; then destroys it or moves it off to the screen's
// right edge, and sets <events>-gone once that call has returned. A window
// moved away stays until the process is ended, or a minute goes by with
// nothing to do (a test that died leaves none for long).
#include <windows.h>

#include <cwchar>
#include <cstdlib>
#include <string>

#include "testkit/cover.h"

namespace {

HANDLE OpenNamed(const std::wstring& name) { return OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, name.c_str()); }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 9) return 2;
  const RECT over = {_wtoi(argv[1]), _wtoi(argv[2]), _wtoi(argv[1]) + _wtoi(argv[3]), _wtoi(argv[2]) + _wtoi(argv[4])};
  const bool framed = std::wcscmp(argv[5], L"framed") == 0;
  const bool activating = std::wcscmp(argv[6], L"activating") == 0;
  const bool closed = std::wcscmp(argv[7], L"close") == 0;
  const std::wstring events = argv[8];
  HANDLE shown = OpenNamed(events + L"-shown");
  HANDLE go = OpenNamed(events + L"-go");
  HANDLE gone = OpenNamed(events + L"-gone");
  if (!shown || !go || !gone) return 3;
  HWND window = testkit::CreateCoverWindow(over, framed, activating);
  if (!window) return 4;
  SetEvent(shown);
  bool moved = false;
  for (;;) {
    const DWORD waited = MsgWaitForMultipleObjects(1, &go, FALSE, 60000, QS_ALLINPUT);
    if (waited == WAIT_OBJECT_0 && !moved) {
      if (closed) {
        DestroyWindow(window);
        SetEvent(gone);
        return 0;
      }
      testkit::MoveCoverAway(window);
      SetEvent(gone);
      moved = true;
      ResetEvent(go);
      continue;
    }
    if (waited == WAIT_TIMEOUT) return 5;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}
