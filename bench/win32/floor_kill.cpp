// The floor for the kill: the two taskkill commands the hotkey runs, back to
// back, started the way the platform starts a command (by full path from the
// system's own program folder, waiting for each to end), and nothing else.
//
//   floor_kill <ready event> <go event>
//
// It sets the ready event once it waits, runs both commands when the go
// event is set, and exits 0.
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

void Run(const std::wstring& systemDirectory, const wchar_t* commandLine) {
  const std::wstring application = systemDirectory + L"\\taskkill.exe";
  std::wstring line = commandLine;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(application.c_str(), &line[0], nullptr, nullptr, TRUE, CREATE_DEFAULT_ERROR_MODE, nullptr,
                      nullptr, &startup, &process)) {
    return;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!arguments || count != 3) return 2;
  HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, arguments[1]);
  HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, arguments[2]);
  if (!ready || !go) return 2;
  wchar_t directory[MAX_PATH];
  const UINT length = GetSystemDirectoryW(directory, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 2;
  std::wstring systemDirectory(directory, length);
  // As the platform does: a 32-bit process under WoW64 takes the native
  // folder's taskkill, which can end a 64-bit game.
  BOOL wow64 = FALSE;
  if (IsWow64Process(GetCurrentProcess(), &wow64) && wow64) {
    const UINT windowsLength = GetSystemWindowsDirectoryW(directory, MAX_PATH);
    if (windowsLength != 0 && windowsLength < MAX_PATH) {
      std::wstring native(directory, windowsLength);
      if (native.back() != L'\\') native += L'\\';
      native += L"Sysnative";
      const DWORD attributes = GetFileAttributesW(native.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) systemDirectory = native;
    }
  }

  SetEvent(ready);
  WaitForSingleObject(go, INFINITE);
  Run(systemDirectory, L"taskkill /f /im EliteDangerous32.exe");
  Run(systemDirectory, L"taskkill /f /im EliteDangerous64.exe");
  return 0;
}
