// Waiting in a test's thread without freezing its own windows: the thread's
// messages are dispatched while the test waits for what it looks for.
#pragma once

#include <windows.h>

#include <functional>

namespace testkit {

// Dispatches the calling thread's messages (so windows of this thread keep
// working) until predicate() holds or timeoutMs has passed. The deadline
// holds also when the messages never run out (a window that never
// validates its area gets WM_PAINT for ever): predicate() is asked at least
// every 20 ms.
bool PumpUntil(const std::function<bool()>& predicate, DWORD timeoutMs);

// Dispatches every message the calling thread has until it has none.
// Should they not run out within 5 s (a window that never validates its
// area is sent WM_PAINT for ever), every later pump of the test program
// would wait as long: it ends the process at once, naming the message, with
// status 3.
void PumpMessages();

// The same wait, named for a test that has no windows of its own and only
// polls: true when predicate() held in time.
bool WaitUntil(const std::function<bool()>& predicate, DWORD timeoutMs);

}  // namespace testkit
