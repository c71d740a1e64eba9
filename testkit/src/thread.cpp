/*
 * Runs a callable on a Win32 thread that its owner joins, and offers a watchdog that ends the
 * whole process with status 3 unless it is destroyed in time.
 */
#include "testkit/thread.h"

#include <cstdio>
#include <utility>

namespace testkit {

TThread::TThread(std::function<void()> body) : body_(std::move(body)) {
  handle_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
}

void TThread::Join() {
  // A failed CreateThread and an earlier Join both leave the handle null.
  if (!handle_) return;
  WaitForSingleObject(handle_, INFINITE);
  CloseHandle(handle_);
  handle_ = nullptr;
}

DWORD WINAPI TThread::Run(void* self) {
  static_cast<TThread*>(self)->body_();
  return 0;
}

TWatchdog::TWatchdog(std::string what, DWORD ms)
    : what_(std::move(what)), ms_(ms), gone_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  thread_ = CreateThread(nullptr, 0, Watch, this, 0, nullptr);
}

TWatchdog::~TWatchdog() {
  // Wakes Watch before its timeout; the wait below then keeps the members alive until that thread
  // has finished with them.
  SetEvent(gone_);
  if (thread_) {
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
  }
  CloseHandle(gone_);
}

DWORD WINAPI TWatchdog::Watch(void* self) {
  auto* dog = static_cast<TWatchdog*>(self);
  if (WaitForSingleObject(dog->gone_, dog->ms_) == WAIT_TIMEOUT) {
    std::fprintf(stderr, "\ngave up after %lu ms waiting for %s\n", static_cast<unsigned long>(dog->ms_),
                 dog->what_.c_str());
    std::fflush(stderr);
    std::fflush(stdout);
    TerminateProcess(GetCurrentProcess(), 3);
  }
  return 0;
}

}  // namespace testkit
