// Looks through the system's process list for a process of a name that
// this program is not allowed to end.
#include "out_of_reach.h"

#include <windows.h>
#include <tlhelp32.h>

bool RunsOutOfReach(const std::string& image) {
  // The game's executable names are ASCII.
  const std::wstring wideImage(image.begin(), image.end());
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  bool refused = false;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !refused; more = Process32NextW(snapshot, &entry)) {
    if (lstrcmpiW(entry.szExeFile, wideImage.c_str()) != 0) continue;
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID);
    if (process != nullptr) {
      CloseHandle(process);
    } else if (GetLastError() == ERROR_ACCESS_DENIED) {
      refused = true;
    }
  }
  CloseHandle(snapshot);
  return refused;
}
