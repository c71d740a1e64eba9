// A test's own threads, and the watchdog that ends a test stuck in a wait
// it cannot bound itself.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace testkit {

// A thread of the test (the mingw runtime has no std::thread), joined when
// it goes.
class TThread {
 public:
  explicit TThread(std::function<void()> body);
  ~TThread() { Join(); }
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;
  void Join();

 private:
  static DWORD WINAPI Run(void* self);
  std::function<void()> body_;
  HANDLE handle_;
};

// For a wait the test cannot bound by itself, such as the platform's
// WaitEvent, which returns only once an event comes (and under a fault may
// never come back from inside the system's modal loops): unless the
// watchdog is gone within ms, it writes "gave up after <ms> ms waiting for
// <what>" to standard error and ends the process with status 3, so the test
// fails at once instead of at the test runner's limit.
class TWatchdog {
 public:
  TWatchdog(std::string what, DWORD ms);
  ~TWatchdog();
  TWatchdog(const TWatchdog&) = delete;
  TWatchdog& operator=(const TWatchdog&) = delete;

 private:
  static DWORD WINAPI Watch(void* self);
  std::string what_;
  DWORD ms_;
  HANDLE gone_;
  HANDLE thread_ = nullptr;
};

}  // namespace testkit
