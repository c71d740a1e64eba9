// Input as a person gives it: SendInput records for the keyboard and the
// mouse, which the system queues as it queues a device's.
#pragma once

#include <windows.h>

namespace testkit {

// A key as the keyboard sends it (flags: 0 down, KEYEVENTF_KEYUP up).
INPUT Key(WORD key, DWORD flags);

// The mouse moved to a point on the screen, with the button flags given
// (MOUSEEVENTF_LEFTDOWN, ...; 0 just moves).
INPUT Mouse(POINT at, DWORD flags);

void SendOne(const INPUT& input);

}  // namespace testkit
