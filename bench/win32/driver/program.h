// The programs a case runs: each started beside the driver with a stamp
// block of its own (bench_stamp.h), which its benchmark variant or floor
// fills at each present; and what every case shares to time and report.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "bench_stamp.h"
#include "testkit/process.h"

namespace bench {

constexpr DWORD kStartMs = 30000;

// The performance counter's seconds from one reading to another.
double Elapsed(LONGLONG from, LONGLONG to);
double TickSeconds();

// The full path of a file beside the driver.
std::wstring Beside(const std::wstring& name);

// Ends the run, saying what went wrong.
[[noreturn]] void Fail(const std::string& what);

// A line on standard error: the case that runs now.
void Progress(const char* what);

// Waits (without pumping: the driver has no windows) until pred holds; false
// after timeoutMs.
bool WaitUntilTrue(const std::function<bool()>& pred, DWORD timeoutMs);

// The pointer out of every window's way, at the screen's bottom-left corner.
void ParkPointer();

class TProgram {
 public:
  TProgram() = default;
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;
  ~TProgram() { Stop(); }

  // Starts exe (beside this program) in folder with a fresh stamp block.
  void Start(const std::wstring& exe, const std::wstring& args = L"", const std::wstring& folder = L"") {
    static unsigned serial = 0;
    stampName_ = L"Local\\corvane-bench-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                 std::to_wstring(++serial);
    mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(TBenchStamp),
                                  stampName_.c_str());
    if (!mapping_) Fail("cannot make a stamp block: error " + std::to_string(GetLastError()));
    stamp_ = static_cast<TBenchStamp*>(MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, sizeof(TBenchStamp)));
    startedAt = BenchNow();
    process = testkit::StartProgram(Beside(exe), args, folder.empty() ? testkit::ExeDirectory() : folder,
                                    {{kBenchStampVariable, stampName_}});
    if (!process) Fail("cannot start " + Narrow(exe) + ": error " + std::to_string(process.error));
    exe_ = exe;
  }

  TBenchStamp Stamp() const { return ReadStamp(stamp_); }
  const std::wstring& StampName() const { return stampName_; }
  const std::wstring& Exe() const { return exe_; }
  // Under Wine: its Linux process's /proc folder, found once (see WineProcFolder).
  std::wstring procFolder;
  bool Running() const { return process && WaitForSingleObject(process.handle, 0) == WAIT_TIMEOUT; }

  // Waits until the stamp satisfies done; fails the run after timeoutMs.
  TBenchStamp WaitFor(const std::function<bool(const TBenchStamp&)>& done, DWORD timeoutMs, const char* what) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
      const TBenchStamp now = Stamp();
      if (done(now)) return now;
      if (!Running()) Fail(std::string("the program ended while waiting for ") + what);
      if (GetTickCount64() > deadline) {
        Fail(std::string("timed out waiting for ") + what + " (" + std::to_string(now.presents) +
             " presents, the last with the canvas at " + std::to_string(now.canvasX) + ", " +
             std::to_string(now.canvasY) + ")");
      }
      Sleep(1);
    }
  }

  TBenchStamp WaitFirstPicture() {
    return WaitFor([](const TBenchStamp& s) { return s.firstPicture != 0; }, kStartMs, "the first frame");
  }

  // Asks every top-level window of the process to close, then waits; ends
  // the process should it not go.
  void Stop() {
    if (process) {
      if (Running()) {
        EnumWindows(CloseIfOwned, static_cast<LPARAM>(process.pid));
        if (WaitForSingleObject(process.handle, 10000) != WAIT_OBJECT_0) {
          TerminateProcess(process.handle, 0xDEAD);
          WaitForSingleObject(process.handle, 5000);
        }
      }
      CloseHandle(process.handle);
      process = {};
    }
    if (stamp_) UnmapViewOfFile(stamp_);
    if (mapping_) CloseHandle(mapping_);
    stamp_ = nullptr;
    mapping_ = nullptr;
  }

  static BOOL CALLBACK CloseIfOwned(HWND hwnd, LPARAM pid) {
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner == static_cast<DWORD>(pid)) PostMessageW(hwnd, WM_CLOSE, 0, 0);
    return TRUE;
  }

  static std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

  testkit::TProcess process;
  LONGLONG startedAt = 0;

 private:
  std::wstring stampName_;
  std::wstring exe_;
  HANDLE mapping_ = nullptr;
  TBenchStamp* stamp_ = nullptr;
};

}  // namespace bench
