/*
 * Locates files beside the tests, makes temporary folders, detects Wine, and starts, awaits and
 * ends other programs. StartProgram returns a TProcess with either an open handle and a process id
 * or an error code. Whoever receives it closes the handle, as TBusyProcess does for the program it
 * keeps running during its own lifetime.
 */
#include "testkit/process.h"

#include <cstdlib>

#include "platform/win32/function_lookup.h"
#include "testkit/wait.h"

namespace testkit {

// The result has no trailing separator: "C:\tests\all.exe" gives "C:\tests".
std::wstring ExeDirectory() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  const std::size_t slash = folder.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"." : folder.substr(0, slash);
}

std::wstring BesideTests(const std::wstring& name) { return ExeDirectory() + L"\\" + name; }

std::wstring NewTempFolder(const std::wstring& prefix) {
  static int made = 0;
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder;
  // Only a name already taken leads to another try, with the next number; any other error ends the
  // loop, which could otherwise run forever. Process 1234 asking for "cover" first tries
  // "cover-1234-1".
  do {
    folder = std::wstring(temp) + prefix + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++made);
  } while (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() == ERROR_ALREADY_EXISTS);
  return folder;
}

bool IsWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// atoi stops at the first character that is not a digit, so "9.0" gives 9. Without Wine the result
// is 0.
int WineMajor() {
  const auto getVersion = LookUpFunction<const char* __cdecl()>(L"ntdll.dll", "wine_get_version");
  return getVersion ? std::atoi(getVersion()) : 0;
}

TProcess StartProgram(const std::wstring& exe, const std::wstring& args, const std::wstring& workingDirectory,
                      const std::vector<std::pair<std::wstring, std::wstring>>& env, const std::wstring& desktop) {
  std::wstring commandLine = L"\"" + exe + L"\"";
  if (!args.empty()) commandLine += L" " + args;
  // CreateProcessW may write to its command line, so it gets a mutable, terminated copy.
  std::vector<wchar_t> mutableCommandLine(commandLine.begin(), commandLine.end());
  mutableCommandLine.push_back(L'\0');

  // The child's environment is this one with env laid over it: set here,
  // inherited, then put back.
  std::vector<std::pair<std::wstring, std::vector<wchar_t>>> saved;
  for (const auto& entry : env) {
    std::vector<wchar_t> old(32768);
    const DWORD length = GetEnvironmentVariableW(entry.first.c_str(), old.data(), 32768);
    // The length leaves out the terminator, which is why the restoring loop appends one. A length
    // of 0 is saved as an empty vector, and that loop then removes the variable.
    old.resize(length);
    saved.emplace_back(entry.first, length ? old : std::vector<wchar_t>());
    SetEnvironmentVariableW(entry.first.c_str(), entry.second.c_str());
  }

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  std::vector<wchar_t> desktopName(desktop.begin(), desktop.end());
  desktopName.push_back(L'\0');
  // Left null, the child starts on this process's desktop.
  if (!desktop.empty()) startup.lpDesktop = desktopName.data();
  PROCESS_INFORMATION info{};
  TProcess process;
  if (CreateProcessW(exe.c_str(), mutableCommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                     workingDirectory.empty() ? nullptr : workingDirectory.c_str(), &startup, &info)) {
    CloseHandle(info.hThread);
    process.handle = info.hProcess;
    process.pid = info.dwProcessId;
  } else {
    // Read at once, before the calls that restore the environment can change the last error.
    process.error = GetLastError();
  }

  for (auto& entry : saved) {
    if (entry.second.empty()) {
      SetEnvironmentVariableW(entry.first.c_str(), nullptr);
    } else {
      entry.second.push_back(L'\0');
      SetEnvironmentVariableW(entry.first.c_str(), entry.second.data());
    }
  }
  return process;
}

// Looks at the process without blocking, so that PumpUntil keeps control between looks. On a
// timeout exitCode is left untouched; if the code cannot be read it becomes 0xFFFFFFFF.
bool WaitExit(const TProcess& process, DWORD timeoutMs, DWORD* exitCode) {
  const bool ended =
      PumpUntil([&] { return WaitForSingleObject(process.handle, 0) == WAIT_OBJECT_0; }, timeoutMs);
  if (ended && exitCode && !GetExitCodeProcess(process.handle, exitCode)) *exitCode = 0xFFFFFFFF;
  return ended;
}

// TerminateProcess returns before the process is gone, so callers that need its end wait on the
// handle afterwards.
void Kill(const TProcess& process) {
  if (process.handle) TerminateProcess(process.handle, 0xDEAD);
}

TBusyProcess::TBusyProcess() : process_(StartProgram(BesideTests(L"busy_loop.exe"), L"", L"")) {}

TBusyProcess::~TBusyProcess() {
  if (!process_) return;
  Kill(process_);
  WaitForSingleObject(process_.handle, 5000);
  CloseHandle(process_.handle);
}

std::string TBusyProcess::Started() const {
  if (!process_) return "busy_loop.exe did not start: error " + std::to_string(process_.error);
  // With a wait of 0 ms, WAIT_TIMEOUT means that the process is still running.
  if (WaitForSingleObject(process_.handle, 0) != WAIT_TIMEOUT) return "busy_loop.exe has ended";
  return "";
}

}  // namespace testkit
