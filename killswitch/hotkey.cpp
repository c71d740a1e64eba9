// The kill hotkey: the run-time lookup of RegisterHotKey, the hook on the
// main window's procedure, the registration, and the kill itself.
#include "hotkey.h"

#include <string>
#include <vector>

#include "kill_report.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/win32/errors.h"

// GWL_WNDPROC through GetWindowLongA and SetWindowLongA holds a procedure
// only where a pointer is as wide as a LONG: this program is 32-bit.
static_assert(sizeof(LONG) == sizeof(WNDPROC), "the window-procedure hook is for 32-bit Windows");

namespace {

// The placeholder of the register-hotkey entry: RegisterHotKey's signature
// and calling convention, so that calling it unbound is the runtime's error
// and not a corrupted stack.
BOOL WINAPI UnboundRegisterHotKey(HWND, int, UINT, UINT) { NullFunctionError(); }

const char* const kGameImages[] = {"EliteDangerous32.exe", "EliteDangerous64.exe"};

// Boxes of the hook open right now. A press while the first is open runs
// the commands again and opens a second over it; further presses while that
// one is open run the commands again but open no third, so a held key (each
// repeat a hotkey message, dispatched by the open box's loop) cannot nest
// boxes without end.
int openBoxes = 0;
constexpr int kMostOpenBoxes = 2;

// Both commands run, one after the other, each waited for; then one box
// says what came of them. Presses that queued while the commands ran (a
// held key's repeats) asked for what was just done: they are part of this
// run.
void KillGame(HWND window) {
  std::vector<TKillAttempt> attempts;
  for (const char* image : kGameImages) {
    TKillAttempt attempt;
    attempt.image = image;
    attempt.result = SystemDriver()->RunCommand(std::string("taskkill /f /im ") + image);
    attempts.push_back(attempt);
  }
  MSG queued;
  while (PeekMessageW(&queued, window, WM_HOTKEY, WM_HOTKEY, PM_REMOVE)) {
  }
  if (openBoxes >= kMostOpenBoxes) return;
  ++openBoxes;
  SystemDriver()->Notify(KillReport(attempts), false);
  --openBoxes;
}

}  // namespace

TRegisterHotKey registerHotKey = UnboundRegisterHotKey;
WNDPROC previousWindowProc = nullptr;

void LookUpRegisterHotKey() {
  registerHotKey = UnboundRegisterHotKey;
  // The module is never freed: the entry points into it for the life of
  // the process.
  HMODULE user32 = LoadLibraryA("user32.dll");
  if (user32 == nullptr) return;
  FARPROC address = GetProcAddress(user32, "RegisterHotKey");
  if (address != nullptr) registerHotKey = reinterpret_cast<TRegisterHotKey>(address);
}

// NOTE: SetWindowLongA on a window of a UTF-16 class makes the window an
// 8-bit one: the system converts text messages (WM_SETTEXT, WM_GETTEXT,
// WM_CHAR) between the code page and UTF-16 on their way through the hook,
// and CallWindowProcA hands them back to the kit's UTF-16 procedure in
// UTF-16. The window's texts are ASCII, so nothing is lost on the way.
WNDPROC InstallWindowHook(TGadget* window, WNDPROC hook) {
  HWND hwnd = reinterpret_cast<HWND>(window->Query(QueryFrameHandle));
  WNDPROC previous = reinterpret_cast<WNDPROC>(GetWindowLongA(hwnd, GWL_WNDPROC));
  SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG>(hook));
  return previous;
}

// Runs on the program's one thread, inside the wait for events or inside a
// modal loop: a WM_HOTKEY that comes while the box is open (a new press or
// a key repeat) enters here again, and its box opens over the first (at
// most two, see KillGame).
LRESULT CALLBACK KillHotkeyHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HOTKEY) {
    KillGame(hwnd);
  } else if (message == WM_DESTROY) {
    SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG>(previousWindowProc));
  }
  return CallWindowProcA(previousWindowProc, hwnd, message, wParam, lParam);
}

void RegisterKillHotkey(HWND window) {
  if (registerHotKey(window, kKillHotkeyId, kKillHotkeyModifiers, kKillHotkeyKey)) return;
  const DWORD error = GetLastError();
  SystemDriver()->Notify("Alt+P could not be registered as the kill hotkey: " + SystemErrorText(error) +
                             ". Another program may hold it.",
                         true);
}
