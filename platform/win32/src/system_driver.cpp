// The runtime's system driver on Win32: the wait for window messages, the
// notification box and running a command of the system directory.
#include "platform/win32/system.h"

#include <windows.h>

#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/runtime.h"
#include "platform/utf.h"
#include "platform/win32/errors.h"

namespace {

std::wstring Wide(const std::string& text) {
  const std::u16string utf16 = Utf8ToUtf16(text);
  return std::wstring(utf16.begin(), utf16.end());
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// The first word of a command line: up to the first blank, or between
// quotes when it starts with one.
std::string FirstWord(const std::string& commandLine) {
  std::size_t begin = 0;
  while (begin < commandLine.size() && IsSpace(commandLine[begin])) ++begin;
  if (begin < commandLine.size() && commandLine[begin] == '"') {
    const std::size_t end = commandLine.find('"', begin + 1);
    return commandLine.substr(begin + 1, end == std::string::npos ? std::string::npos : end - begin - 1);
  }
  std::size_t end = begin;
  while (end < commandLine.size() && !IsSpace(commandLine[end])) ++end;
  return commandLine.substr(begin, end - begin);
}

TCommandResult Refused(const std::string& reason) {
  TCommandResult result;
  result.code = ERROR_BAD_PATHNAME;
  result.error = reason;
  return result;
}

}  // namespace

// Messages sent from other threads and processes (another program's
// SendMessage, many of the system's own) are handled inside PeekMessage and
// never returned from it. Their handlers may raise events, so the wait ends
// once they have, even when no posted message came: GetMessage would go on
// blocking with the events unseen until something was posted.
void TWin32SystemDriver::WaitSystem() {
  MSG message;
  for (;;) {
    // Sent messages first, and the events they raised before anything
    // posted or painted: a PeekMessage that removes would hand out a pending
    // WM_PAINT (a scroll bar invalidated by the move just sent) and have it
    // drawn before the program sees the move, so every scroll frame waited
    // for a scroll-bar redraw. The system ranks paints last as well.
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    if (!EventQueue().Empty()) return;
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) break;
      TranslateMessage(&message);
      DispatchMessageW(&message);
      return;
    }
    if (!EventQueue().Empty()) return;
    // Wakes for anything in the queue, sent messages included, also for
    // what came before this call.
    if (MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_FAILED) break;
  }
  // WM_QUIT; or a thread that can no longer wait for messages, which cannot
  // go on waiting for them.
  TEvent terminate;
  terminate.id = AppTerminate;
  PostEvent(terminate);
}

// The box is owned by the thread's active window, which is null while
// another program is in the foreground; the focus it takes is given back to
// the window that had it.
// NOTE: Wine 8.0 does not give a box shown with MB_TOPMOST the extended
// style WS_EX_TOPMOST; Windows does.
void TWin32SystemDriver::Notify(const std::string& text, bool serious) {
  HWND focus = GetFocus();
  const UINT type = MB_OK | (serious ? MB_ICONWARNING : MB_ICONINFORMATION) | MB_TOPMOST;
  MessageBoxW(GetActiveWindow(), Wide(text).c_str(), Wide(AppTitle()).c_str(), type);
  SetFocus(focus);
}

// The program is always taken from the system directory, by its full path as
// the application name, so that neither the current directory nor PATH is
// searched for it; a first word with a directory in it is refused for the
// same reason.
TCommandResult TWin32SystemDriver::RunCommand(const std::string& commandLine) {
  const std::string word = FirstWord(commandLine);
  if (word.empty()) return Refused("the command line names no program");
  if (word.find_first_of("\\/:") != std::string::npos || word.find("..") != std::string::npos) {
    return Refused("\"" + word + "\" is not a program name: only the system directory is searched");
  }

  wchar_t systemDirectory[MAX_PATH];
  const UINT length = GetSystemDirectoryW(systemDirectory, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    TCommandResult result;
    result.code = GetLastError();
    result.error = SystemErrorText(result.code);
    return result;
  }
  std::wstring applicationName = std::wstring(systemDirectory, length) + L"\\" + Wide(word);
  if (word.find('.') == std::string::npos) applicationName += L".exe";

  // CreateProcessW may write into the command line, so it gets a copy.
  const std::wstring wideCommandLine = Wide(commandLine);
  std::vector<wchar_t> mutableCommandLine(wideCommandLine.begin(), wideCommandLine.end());
  mutableCommandLine.push_back(L'\0');

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
#ifndef _WIN64
  static_assert(sizeof(STARTUPINFOW) == 68, "STARTUPINFOW of 32-bit Windows");
#endif
  PROCESS_INFORMATION process{};

  TCommandResult result;
  if (!CreateProcessW(applicationName.c_str(), mutableCommandLine.data(), nullptr, nullptr, TRUE,
                      CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr, &startup, &process)) {
    result.code = GetLastError();
    result.error = SystemErrorText(result.code);
    return result;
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
