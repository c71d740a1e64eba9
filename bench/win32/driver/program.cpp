/*
 * Turns raw counter readings into seconds, and gives the cases their polling wait and their
 * messages on standard error.
 */
#include "program.h"

#include <cstdio>

namespace bench {

// The counter's frequency is fixed while the system runs, so one query serves every call.
double TickSeconds() {
  static const double seconds = [] {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1.0 / static_cast<double>(frequency.QuadPart);
  }();
  return seconds;
}

double Elapsed(LONGLONG from, LONGLONG to) { return static_cast<double>(to - from) * TickSeconds(); }

std::wstring Beside(const std::wstring& name) { return testkit::ExeDirectory() + L"\\" + name; }

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "bench_driver: %s\n", what.c_str());
  std::fflush(stderr);
  ExitProcess(1);
}

void Progress(const char* what) {
  std::fprintf(stderr, "bench_driver: %s\n", what);
  std::fflush(stderr);
}

bool WaitUntilTrue(const std::function<bool()>& pred, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  while (!pred()) {
    // pred is tried before the clock, so even a timeoutMs of 0 tests it once.
    if (GetTickCount64() > deadline) return false;
    Sleep(1);
  }
  return true;
}

void ParkPointer() { SetCursorPos(0, GetSystemMetrics(SM_CYSCREEN) - 1); }

}  // namespace bench
