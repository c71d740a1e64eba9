// The kill hotkey: the run-time lookup of RegisterHotKey, the hook on the
// main window's procedure, the registration, and the kill itself.
#include "hotkey.h"

#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "held_key.h"
#include "kill_report.h"
#include "out_of_reach.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/win32/errors.h"
#include "platform/win32/function_lookup.h"
#include "platform/win32/reporting_timer.h"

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
// one is open run the commands again but open no third, so presses in quick
// succession cannot nest boxes without end.
int openBoxes = 0;
constexpr int kMostOpenBoxes = 2;

// NOTE: Windows honours MOD_NOREPEAT: a held key gives one hotkey message.
// Wine does not: when a window of the prefix takes the X focus (a command's
// console, the box), Wine sets its key state to X's, where keys pressed by
// SendInput are up, and the held key's next repeat comes as a new hotkey
// message. So under Wine (ntdll exports wine_get_version) the hook tells
// repeats from presses itself (THeldKey) by the key-downs' times
// (GetMessageTime) and the key's state, watched by a thread timer, which
// runs in any loop that dispatches, the box's too. Not on Windows: behind a
// program of higher rights GetAsyncKeyState reads a held key up. A press
// let go and made again before the first repeat was due counts as a repeat,
// as nothing is dispatched while the commands run.
THeldKey heldKey;
constexpr UINT kReleaseWatchMs = 30;

// Where a call fails, its setting stays the fastest speed or the default
// delay; whatever comes back out of range, KeyRepeatFromSettings takes in.
TKeyRepeat KeyboardRepeat() {
  DWORD speed = 31;
  int delay = 1;
  SystemParametersInfoW(SPI_GETKEYBOARDSPEED, 0, &speed, 0);
  SystemParametersInfoW(SPI_GETKEYBOARDDELAY, 0, &delay, 0);
  return KeyRepeatFromSettings(speed > 31 ? 31 : static_cast<int>(speed), delay);
}

bool HotkeyKeyDown() { return GetAsyncKeyState(kKillHotkeyKey) < 0; }

UINT_PTR releaseWatch = 0;  // the watch's timer while it runs

void WatchRelease() {
  if (heldKey.Watch(GetTickCount(), HotkeyKeyDown(), KeyboardRepeat())) {
    KillTimer(nullptr, releaseWatch);  // none when 0: a call that fails
    releaseWatch = 0;
  }
}

void CALLBACK WatchReleaseTimer(HWND, UINT, UINT_PTR, DWORD) { WatchRelease(); }

// True for a new press; false for a repeat of the one acted on last.
bool IsNewPress() {
  if (!HotkeyRepeatsComeAnyway()) return true;
  if (!heldKey.KeyDown(static_cast<DWORD>(GetMessageTime()), GetTickCount(), HotkeyKeyDown(), KeyboardRepeat())) {
    return false;
  }
  if (releaseWatch == 0) releaseWatch = SetTimer(nullptr, 0, kReleaseWatchMs, ReportingTimerProc<WatchReleaseTimer>);
  return true;
}

// Both commands run, one after the other, each waited for; then one box
// says what came of them. Nothing here dispatches messages: the first to be
// dispatched again are those the box's loop takes, while the events they
// raise are held, so a close or a session end that comes meanwhile waits for
// the box.
// NOTE: each taskkill has a console window of its own, which takes the
// activation from killswitch's window under a window manager (Wine 10.0, and
// Windows). The box's owner and the focus it gives back are therefore read
// at the press, before the first command runs.
void KillGame() {
  const TNotifyPlace place = SystemDriver()->NotifyPlace();
  // Made at their number at once, and filled in place.
  std::vector<TKillAttempt> attempts(std::size(kGameImages));
  bool outOfReach = false;
  for (std::size_t i = 0; i < attempts.size(); ++i) {
    const char* image = kGameImages[i];
    TKillAttempt& attempt = attempts[i];
    attempt.image = image;
    attempt.result = SystemDriver()->RunCommand(std::string("taskkill /f /im ") + image);
    // NOTE: Windows' taskkill exits 1 for a process it may not end ("Access
    // is denied" in its console); Wine's exits 128, as for no such process.
    if (attempt.result.started && attempt.result.code != 0) attempt.outOfReach = RunsOutOfReach(image);
    outOfReach = outOfReach || attempt.outOfReach;
  }
  if (openBoxes >= kMostOpenBoxes) return;
  ++openBoxes;
  // The token is read only where its answer is part of the report.
  const TOwnElevation elevation = outOfReach ? OwnElevation() : TOwnElevation::kUnknown;
  SystemDriver()->NotifyAt(KillReport(attempts, elevation), false, place);
  --openBoxes;
  // A box dismissed as soon as it opened gave the watch's timer no turn in
  // its loop (a timer comes only when nothing else waits): the watch looks
  // once now, as its turn would have, or the next press, made soon after,
  // would be taken for this one's repeat. (Where no watch runs the key
  // never counts as held: this finds nothing to do.)
  WatchRelease();
}

}  // namespace

TRegisterHotKey registerHotKey = UnboundRegisterHotKey;
WNDPROC previousWindowProc = nullptr;

bool HotkeyRepeatsComeAnyway() {
  static const bool underWine = [] {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
  }();
  return underWine;
}

void LookUpRegisterHotKey() {
  registerHotKey = UnboundRegisterHotKey;
  // The module is never freed: the entry points into it for the life of
  // the process.
  HMODULE user32 = LoadLibraryA("user32.dll");
  if (user32 == nullptr) return;
  if (auto* address = LookUpFunction<std::remove_pointer_t<TRegisterHotKey>>(user32, "RegisterHotKey")) {
    registerHotKey = address;
  }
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
// modal loop: a WM_HOTKEY that comes while the box is open (a new press)
// enters here again, and its box opens over the first (at most two, see
// KillGame).
LRESULT CALLBACK KillHotkeyHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HOTKEY) {
    if (IsNewPress()) KillGame();
  } else if (message == WM_DESTROY) {
    SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG>(previousWindowProc));
  }
  return CallWindowProcA(previousWindowProc, hwnd, message, wParam, lParam);
}

void RegisterKillHotkey(HWND window) {
  if (registerHotKey(window, kKillHotkeyId, kKillHotkeyModifiers, kKillHotkeyKey)) return;
  const DWORD error = GetLastError();
  std::string text = "Alt+P could not be registered as the kill hotkey: ";
  text += SystemErrorText(error);
  text += ". Another program may hold it.";
  SystemDriver()->Notify(text, true);
}
