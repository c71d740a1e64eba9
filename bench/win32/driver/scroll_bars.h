// canvasscroll's scroll bars, and their floors', as the scrolling and drag
// cases work them: found in a program's window and moved as the system
// moves them during a drag.
#pragma once

#include <windows.h>

#include <functional>

#include "bench_stamp.h"
#include "testkit/canvasscroll_driver.h"

namespace bench {

struct TBars {
  HWND window = nullptr, horizontal = nullptr, vertical = nullptr;
};

// The window titled title of process pid and its scroll bars; floor_gl's
// drag mode has only the horizontal one.
TBars FindBars(DWORD pid, const wchar_t* title = canvasscroll_driver::kTitle, bool vertical = true);

// A move of one bar to a position.
struct TMove {
  bool horizontal;
  int position;
};

// One move of a scroll bar, sent as the system sends it during a drag.
void SendScroll(const TBars& bars, const TMove& move);

// A stamp's test: the canvas's top-left corner at x, y.
std::function<bool(const TBenchStamp&)> CanvasAt(int x, int y);

}  // namespace bench
