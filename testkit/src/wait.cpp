/*
 * Waits for conditions while dispatching the calling thread's messages, so that thread's own
 * windows keep working meanwhile.
 */
#include "testkit/wait.h"

#include <cstdio>

namespace testkit {

bool PumpUntil(const std::function<bool()>& predicate, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    // Dispatching stops after about 20 ms a round, so a steady stream of messages cannot keep the
    // predicate and the deadline from being checked.
    const ULONGLONG batchEnd = GetTickCount64() + 20;
    MSG message;
    while (GetTickCount64() < batchEnd && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // Tested before the deadline, so a timeout of 0 still tries it once.
    if (predicate()) return true;
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return false;
    const ULONGLONG left = deadline - now;
    // Sleeps 20 ms at most, because a predicate can come true without any message reaching this
    // thread.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, left < 20 ? static_cast<DWORD>(left) : 20, QS_ALLINPUT);
  }
}

void PumpMessages() {
  const ULONGLONG deadline = GetTickCount64() + 5000;
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
    if (GetTickCount64() >= deadline) {
      std::fprintf(stderr,
                   "\ngave up after 5000 ms waiting for the thread's messages to run out; the last was 0x%04X"
                   " for window %p (0x000F is WM_PAINT)\n",
                   message.message, static_cast<void*>(message.hwnd));
      std::fflush(stdout);
      std::fflush(stderr);
      TerminateProcess(GetCurrentProcess(), 3);
    }
  }
}

bool WaitUntil(const std::function<bool()>& predicate, DWORD timeoutMs) { return PumpUntil(predicate, timeoutMs); }

}  // namespace testkit
