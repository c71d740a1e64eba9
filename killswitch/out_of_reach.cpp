// Looks through the system's process list for a process of a name that
// this program is not allowed to end, and reads this program's elevation.
#include "out_of_reach.h"

#include <tlhelp32.h>

#include "platform/win32/function_lookup.h"

bool RunsOutOfReach(const std::string& image, TOpenProcess open) {
  // The game's executable names are ASCII.
  const std::wstring wideImage(image.begin(), image.end());
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  bool refused = false;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !refused; more = Process32NextW(snapshot, &entry)) {
    if (lstrcmpiW(entry.szExeFile, wideImage.c_str()) != 0) continue;
    HANDLE process = open(PROCESS_TERMINATE, FALSE, entry.th32ProcessID);
    if (process != nullptr) {
      CloseHandle(process);
    } else if (GetLastError() == ERROR_ACCESS_DENIED) {
      refused = true;
    }
  }
  CloseHandle(snapshot);
  return refused;
}

TOwnElevation OwnElevation() {
  // The module is never freed: a known DLL, loaded once, for the life of the
  // process.
  HMODULE advapi32 = LoadLibraryW(L"advapi32.dll");
  auto* openToken = LookUpFunction<BOOL WINAPI(HANDLE, DWORD, HANDLE*)>(advapi32, "OpenProcessToken");
  auto* tokenInformation =
      LookUpFunction<BOOL WINAPI(HANDLE, TOKEN_INFORMATION_CLASS, void*, DWORD, DWORD*)>(advapi32, "GetTokenInformation");
  if (openToken == nullptr || tokenInformation == nullptr) return TOwnElevation::kUnknown;
  HANDLE token = nullptr;
  if (!openToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return TOwnElevation::kUnknown;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  const BOOL read = tokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
  CloseHandle(token);
  if (!read) return TOwnElevation::kUnknown;
  return elevation.TokenIsElevated != 0 ? TOwnElevation::kElevated : TOwnElevation::kNotElevated;
}
