/*
 * Waits for a condition while dispatching the calling thread's messages, so that its own windows
 * go on answering.
 */
#include "testkit/wait.h"

namespace wintest {

bool PumpUntil(const std::function<bool()>& predicate, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    // Messages are taken for about 20 ms at a time, so a steady stream cannot hold off the
    // predicate or the deadline.
    const ULONGLONG batchEnd = GetTickCount64() + 20;
    MSG message;
    while (GetTickCount64() < batchEnd && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (predicate()) return true;
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return false;
    const ULONGLONG left = deadline - now;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, left < 20 ? static_cast<DWORD>(left) : 20, QS_ALLINPUT);
  }
}

bool WaitUntil(const std::function<bool()>& predicate, DWORD timeoutMs) { return PumpUntil(predicate, timeoutMs); }

}  // namespace wintest
