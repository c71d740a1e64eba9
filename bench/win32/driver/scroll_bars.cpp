/*
 * Finds a window's scroll bars among its descendants and moves them by message, without the mouse;
 * the stamp test then tells when a present shows the canvas there.
 */
#include "scroll_bars.h"

#include "program.h"
#include "testkit/window.h"

namespace bench {

namespace {
BOOL CALLBACK NoteBar(HWND child, LPARAM parameter) {
  auto& found = *reinterpret_cast<TBars*>(parameter);
  // Case is ignored; of two bars with one direction, the later found wins.
  if (lstrcmpiW(testkit::ClassName(child).c_str(), L"ScrollBar") == 0) {
    (canvasscroll_driver::Vertical(child) ? found.vertical : found.horizontal) = child;
  }
  return TRUE;
}
}  // namespace

TBars FindBars(DWORD pid, const wchar_t* title, bool vertical) {
  TBars bars;
  bars.window = testkit::FindProcessWindow(pid, title, kStartMs);
  if (!bars.window) Fail("no window titled " + TProgram::Narrow(title));
  EnumChildWindows(bars.window, NoteBar, reinterpret_cast<LPARAM>(&bars));
  if (!bars.horizontal || (vertical && !bars.vertical)) Fail("the scroll bars were not found");
  return bars;
}

void SendScroll(const TBars& bars, const TMove& move) {
  const HWND bar = move.horizontal ? bars.horizontal : bars.vertical;
  // The position takes wParam's high 16 bits, so 100 gives 0x00640005.
  canvasscroll_driver::Send(bars.window, move.horizontal ? WM_HSCROLL : WM_VSCROLL,
                          MAKEWPARAM(SB_THUMBTRACK, move.position), reinterpret_cast<LPARAM>(bar));
}

std::function<bool(const TBenchStamp&)> CanvasAt(int x, int y) {
  // Copies of x and y let the test outlive this call.
  return [x, y](const TBenchStamp& s) { return s.canvasX == x && s.canvasY == y; };
}

}  // namespace bench
