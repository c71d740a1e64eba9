// The processes a test starts and the places they run in: the folder of the
// running test (the programs are built beside it), fresh temporary folders,
// and whether the system underneath is Wine.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace testkit {

// The folder of the running test exe.
std::wstring ExeDirectory();

// The full path of a file in that folder.
std::wstring BesideTests(const std::wstring& name);

// A folder that did not exist before, named prefix-<process>-<n> in the
// user's temporary folder; the caller removes it.
std::wstring NewTempFolder(const std::wstring& prefix);

// True under Wine (ntdll exports wine_get_version).
bool IsWine();

// Wine's major version (8 for "8.0"); 0 on Windows. For a behaviour of one
// Wine release only: the tests run under Debian 12's Wine 8.0 and Debian
// 13's Wine 10.0, and each should hold the other to the behaviour of
// Windows.
int WineMajor();

struct TProcess {
  HANDLE handle = nullptr;  // the process; the caller closes it (or lets the test end)
  DWORD pid = 0;
  DWORD error = 0;          // GetLastError when it could not start
  explicit operator bool() const { return handle != nullptr; }
};

// Starts exe (a full path) with the command line "exe" args in folder
// workingDirectory (empty: this process's). env holds NAME=value entries set
// for the child on top of this process's environment; desktop names the
// desktop it starts on (empty: this process's).
TProcess StartProgram(const std::wstring& exe, const std::wstring& args, const std::wstring& workingDirectory,
                      const std::vector<std::pair<std::wstring, std::wstring>>& env = {},
                      const std::wstring& desktop = L"");

// Waits (pumping this thread's messages) for the process to end: true and
// its exit code, false on timeout.
bool WaitExit(const TProcess& process, DWORD timeoutMs, DWORD* exitCode);

// Ends a process a test gave up on; harmless when it has already ended.
void Kill(const TProcess& process);

// Other work beside the program under test: busy_loop.exe, a thread
// spinning on every processor this process may use, from construction until
// the object goes.
class TBusyProcess {
 public:
  TBusyProcess();
  ~TBusyProcess();
  TBusyProcess(const TBusyProcess&) = delete;
  TBusyProcess& operator=(const TBusyProcess&) = delete;
  // "" once it runs, else why not.
  std::string Started() const;

 private:
  TProcess process_;
};

}  // namespace testkit
