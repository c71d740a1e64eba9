// The runtime's system driver on Win32: the wait for window messages, the
// notification box and running a command of the system directory.
#include "system_driver.h"

#include <windows.h>

#include <string>

#include "platform/event.h"
#include "platform/runtime.h"
#include "platform/win32/errors.h"
#include "gl_driver.h"
#include "platform/win32/reporting_timer.h"

#include "message_pump.h"
#include "wide_text.h"
#include "win32_state.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// The first word of a command line: up to the first blank, or between
// quotes when it starts with one.
std::string FirstWord(const std::string& commandLine) {
  std::size_t begin = 0;
  while (begin < commandLine.size() && IsSpace(commandLine[begin])) ++begin;
  const char* text = commandLine.data();
  if (begin < commandLine.size() && text[begin] == '"') {
    std::size_t end = commandLine.find('"', begin + 1);
    if (end == std::string::npos) end = commandLine.size();
    return std::string(text + begin + 1, text + end);
  }
  std::size_t end = begin;
  while (end < commandLine.size() && !IsSpace(text[end])) ++end;
  return std::string(text + begin, text + end);
}

TCommandResult Refused(const std::string& reason) {
  TCommandResult result;
  result.code = ERROR_BAD_PATHNAME;
  result.error = reason;
  return result;
}

TCommandResult NotStarted(DWORD error) {
  TCommandResult result;
  result.code = error;
  result.error = SystemErrorText(error);
  return result;
}

bool UnderWow64() {
#ifdef _WIN64
  return false;
#else
  BOOL wow64 = FALSE;
  return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
#endif
}

// Whether window is the foreground window, with the keyboard.
bool InForeground(HWND window) { return GetForegroundWindow() == window; }

// NOTE: Windows lets a thread set the foreground window only while it has
// the right to (it took the last input, its process is in front, or it was
// given the right); otherwise SetForegroundWindow fails, at most flashes the
// window's button, and the foreground stays where it is. It is taken as it
// comes: nothing more is tried. Joining the foreground thread's input
// (AttachThreadInput) would let the thread activate its windows all the
// same, but with the input joined the activation is synchronous, a wait
// for the old foreground window to handle its deactivation: where that
// window's thread hangs (a game that stopped answering, the moment the
// hotkey is for), the wait never ends (under Wine, with the refusal forced,
// the press waited for ever on a window whose thread had stopped taking
// messages, and the game was never ended). The join also resets the thread's
// key state, while Alt is still held. The box is top-most, refused or not.
// Wine grants every call.
bool PutInForeground(HWND window) { return SetForegroundWindow(window) && InForeground(window); }

BOOL CALLBACK FindShownTopLevel(HWND hwnd, LPARAM found) {
  if (!IsWindowVisible(hwnd) || GetWindow(hwnd, GW_OWNER) != nullptr) return TRUE;
  *reinterpret_cast<HWND*>(found) = hwnd;
  return FALSE;
}

// How often the box is tried, and how far apart (the box and the turns
// tried so far are in the backend's state).
constexpr int kBoxToFrontTurns = 20;
constexpr UINT kBoxToFrontRetryMs = 100;

// Tried again on later turns while the foreground rules refuse it: the
// foreground may change hands meanwhile (a console window that ends).
void CALLBACK BringBoxToFront(HWND, UINT, UINT_PTR timer, DWORD) {
  TWin32State& state = Win32State();
  if (IsWindow(state.boxToFront) && !PutInForeground(state.boxToFront) &&
      ++state.boxToFrontTurns < kBoxToFrontTurns) {
    SetTimer(nullptr, timer, kBoxToFrontRetryMs, ReportingTimerProc<BringBoxToFront>);
    return;
  }
  KillTimer(nullptr, timer);
  state.boxToFront = nullptr;
}

// NOTE: Wine 8.0 shows a box of type MB_TOPMOST without the extended style
// WS_EX_TOPMOST (Wine 10.0 and Windows give it), so over a top-most window
// of another program, such as a game in full screen, the box opened below
// it and took the keyboard unseen. And a box whose owner is no longer in
// front (another program's window was activated since the box's place was
// read, such as a command's console window) is activated within its thread
// only: under Wine 8.0 it opened without the keyboard, also with
// MB_SETFOREGROUND, and the foreground was left with no window at all when
// the owner was brought to the front first. So, on every system, the box is
// made top-most as it is activated, and put in the foreground from the
// first turn of its loop after that (not from inside the activation).
// The kit makes no other dialog windows.
LRESULT CALLBACK PutBoxInFront(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    const HWND activated = reinterpret_cast<HWND>(wParam);
    wchar_t className[8];
    if (GetClassNameW(activated, className, 8) > 0 && lstrcmpW(className, L"#32770") == 0) {
      if (!(GetWindowLongW(activated, GWL_EXSTYLE) & WS_EX_TOPMOST)) {
        SetWindowPos(activated, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      }
      TWin32State& state = Win32State();
      state.boxToFront = activated;
      state.boxToFrontTurns = 0;
      SetTimer(nullptr, 0, 0, ReportingTimerProc<BringBoxToFront>);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// NOTE: without a window manager (Xvfb alone) Wine 8.0 waits a good while
// for one whenever a framed window is hidden, before it takes the window
// off the screen, and the box's thread does nothing else meanwhile:
// the box stayed in view and the canvases it lay over were shown again
// only once it had gone. So the box is taken out of view (an empty window
// region) as it is about to be hidden, and the canvases' kept frames are
// put on the screen at once. On Windows the hide follows at once and this
// changes nothing.
LRESULT CALLBACK ShowWhatTheBoxLeaves(int code, WPARAM wParam, LPARAM lParam) {
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && call->message == WM_WINDOWPOSCHANGING &&
      (reinterpret_cast<const WINDOWPOS*>(call->lParam)->flags & SWP_HIDEWINDOW) && IsWindowVisible(call->hwnd)) {
    wchar_t className[8];
    if (GetClassNameW(call->hwnd, className, 8) > 0 && lstrcmpW(className, L"#32770") == 0) {
      HRGN nothing = CreateRectRgn(0, 0, 0, 0);
      // The system owns the region once it is set.
      if (nothing != nullptr && !SetWindowRgn(call->hwnd, nothing, TRUE)) DeleteObject(nothing);
      KeepCanvasFrames(TKeep::AllAgain);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

// NOTE: a 32-bit process on 64-bit Windows is given SysWOW64 as its system
// directory (GetSystemDirectoryW says System32, and the file system redirects
// it there), whose programs are 32-bit too. A 32-bit taskkill cannot end a
// 64-bit process: it exits 128, as for no process of that name (seen under
// Wine 8.0 in a 64-bit prefix). The native folder is reached through the
// alias Sysnative, which only 32-bit processes under WoW64 see. Should it be
// missing all the same (a system that has no alias), the system directory is
// the one left. The alias lies in the system's own Windows folder: on a
// Remote Desktop Session Host, GetWindowsDirectoryW gives a program that is
// not terminal-server aware a folder of the user's instead.
bool SystemProgramFolder(std::wstring* folder) {
  wchar_t path[MAX_PATH];
  if (UnderWow64()) {
    const UINT length = GetSystemWindowsDirectoryW(path, MAX_PATH);
    if (length != 0 && length < MAX_PATH) {
      std::wstring native = std::wstring(path, length);
      if (native.back() != L'\\') native += L'\\';
      native += L"Sysnative";
      const DWORD attributes = GetFileAttributesW(native.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        *folder = native;
        return true;
      }
    }
  }
  const UINT length = GetSystemDirectoryW(path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  *folder = std::wstring(path, length);
  return true;
}

bool TWin32SystemDriver::DispatchPending() { return MessagePump().PumpPending(); }

// A frame stays once the loop has found nothing to do for a moment: then
// the canvases' last frames are kept where the system keeps the window's
// pixels (see KeepCanvasFrames). A frame replaced sooner (scrolling, a
// burst of moves) is not copied.
constexpr DWORD kFrameStaysMs = 100;

void TWin32SystemDriver::WaitForInput() {
  TMessagePump& pump = MessagePump();
  if (CanvasFramesToKeep()) {
    if (pump.WaitForMessages(kFrameStaysMs)) return;
    KeepCanvasFrames(TKeep::WhenIdle);
    if (CanvasFramesToKeep()) return;  // input came first; back to the loop
  }
  pump.WaitForMessages();
}

// Read at the user's request (a hotkey press), while the thread has the
// right to the foreground that the system gives with it: the thread's
// window takes the foreground then, so that the program is in front for
// what follows (the consoles of the commands it starts come up over it, and
// its box after them) and does not depend on the right later. Refused, the
// box still puts itself in front (PutBoxInFront). Nothing here waits on
// another thread: the window in front may be one that no longer answers.
TNotifyPlace TWin32SystemDriver::NotifyPlace() {
  TNotifyPlace place;
  const HWND active = GetActiveWindow();
  place.owner = reinterpret_cast<std::uintptr_t>(active);
  place.focus = reinterpret_cast<std::uintptr_t>(GetFocus());
  HWND front = active;
  if (front == nullptr) EnumThreadWindows(GetCurrentThreadId(), FindShownTopLevel, reinterpret_cast<LPARAM>(&front));
  if (front != nullptr && !InForeground(front)) PutInForeground(front);
  return place;
}

void TWin32SystemDriver::Notify(const std::string& text, bool serious) { NotifyAt(text, serious, NotifyPlace()); }

// The box belongs to the window that was active (none while another program
// was in front), lies above every other window and takes the keyboard (see
// PutBoxInFront). Once it is dismissed, the focus goes back to the window
// that had it; where none of the thread's windows had it, the system
// decides, as it would. The events raised meanwhile, the focus's included,
// wait until then and whatever called Notify has returned.
void TWin32SystemDriver::NotifyAt(const std::string& text, bool serious, const TNotifyPlace& place) {
  HWND owner = reinterpret_cast<HWND>(place.owner);
  if (!IsWindow(owner)) owner = nullptr;
  const HWND focus = reinterpret_cast<HWND>(place.focus);
  const UINT type = MB_OK | (serious ? MB_ICONWARNING : MB_ICONINFORMATION) | MB_TOPMOST;
  const TMessagePump::TBoxOpen box;
  // What the canvases show is kept before the box lies over them: the
  // program presents nothing while the box is open, and whatever uncovers
  // them meanwhile (the box itself, a command's console that goes) shows
  // what the system keeps.
  KeepCanvasFrames(TKeep::Now);
  const HHOOK inFront = SetWindowsHookExW(WH_CBT, PutBoxInFront, nullptr, GetCurrentThreadId());
  const HHOOK leaving = SetWindowsHookExW(WH_CALLWNDPROC, ShowWhatTheBoxLeaves, nullptr, GetCurrentThreadId());
  MessageBoxW(owner, Wide(text).c_str(), Wide(AppTitle()).c_str(), type);
  if (leaving != nullptr) UnhookWindowsHookEx(leaving);
  if (inFront != nullptr) UnhookWindowsHookEx(inFront);
  if (focus != nullptr && IsWindow(focus)) SetFocus(focus);
}

// The program is always taken from the system's own program folder (see
// SystemProgramFolder), by its full path as the application name, so that
// neither the current directory nor PATH is searched for it; a first word
// with a directory in it is refused for the same reason.
TCommandResult TWin32SystemDriver::RunCommand(const std::string& commandLine) {
  const std::string word = FirstWord(commandLine);
  if (word.empty()) return Refused("the command line names no program");
  if (word.find_first_of("\\/:") != std::string::npos || word.find("..") != std::string::npos) {
    return Refused("\"" + word + "\" is not a program name: only the system directory is searched");
  }

  std::wstring folder;
  if (!SystemProgramFolder(&folder)) return NotStarted(GetLastError());
  std::wstring applicationName = folder + L"\\" + Wide(word);
  if (word.find('.') == std::string::npos) applicationName += L".exe";

  // CreateProcessW may write into the command line (within its length), so
  // it gets one of its own, ended by the string's terminator.
  std::wstring mutableCommandLine = Wide(commandLine);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
#ifndef _WIN64
  static_assert(sizeof(STARTUPINFOW) == 68, "STARTUPINFOW of 32-bit Windows");
#endif
  PROCESS_INFORMATION process{};

  TCommandResult result;
  if (!CreateProcessW(applicationName.c_str(), mutableCommandLine.data(), nullptr, nullptr, TRUE,
                      CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr, &startup, &process)) {
    return NotStarted(GetLastError());
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = 0;
  if (!GetExitCodeProcess(process.hProcess, &exitCode)) exitCode = 0xFFFFFFFF;
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  result.started = true;
  result.code = exitCode;
  return result;
}
