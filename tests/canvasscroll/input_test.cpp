// canvasscroll's canvas under the mouse and the keys: only the status is
// written again; a close request ends the program.
#include <gtest/gtest.h>

#include <string>

#include "canvasscroll_checks.h"
#include "testkit/process.h"
#include "testkit/wait.h"

namespace {

using namespace canvasscroll_checks;

TEST(CanvasScrollInput, MouseAndKeysOverTheCanvasOnlyRewriteTheStatus) {
  TCanvasScroll app;
  ASSERT_TRUE(app.Start(L"coords.png", false));
  ASSERT_TRUE(app.FindWindows());
  // Both offsets are made nonzero, 320 from one page and 1 from one line, so that an input that
  // reset either of them would show as well as one that scrolled further.
  ASSERT_TRUE(app.Scroll(app.horizontalBar, SB_PAGERIGHT));
  ASSERT_TRUE(app.Scroll(app.verticalBar, SB_LINEDOWN));
  ASSERT_EQ(app.Settle(), StatusFor(320, 1));
  // The status can be ahead of the canvas, which moves only with its paint; without this wait the
  // first origin check below could read the old place.
  ASSERT_TRUE(testkit::WaitUntil([&] { return app.CanvasOrigin().x == -320; }, kEventMs));

  // The wheel message carries screen coordinates, unlike the other mouse messages here, which
  // carry client ones.
  POINT screen = {40, 40};
  ClientToScreen(app.canvas, &screen);
  const struct {
    const char* what;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  } inputs[] = {
      {"mouse move", WM_MOUSEMOVE, 0, MAKELPARAM(40, 40)},
      {"left button down", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 40)},
      {"left button up", WM_LBUTTONUP, 0, MAKELPARAM(40, 40)},
      {"right button down", WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(41, 41)},
      {"right button up", WM_RBUTTONUP, 0, MAKELPARAM(41, 41)},
      {"wheel", WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(screen.x, screen.y)},
      {"right arrow key", WM_KEYDOWN, VK_RIGHT, 1},
      {"right arrow key up", WM_KEYUP, VK_RIGHT, static_cast<LPARAM>(0xC0000001)},
      {"page down key", WM_KEYDOWN, VK_NEXT, 1},
      {"typed letter", WM_CHAR, 'a', 1},
  };
  for (const auto& input : inputs) {
    SCOPED_TRACE(input.what);
    // The expected text is the same for every input, so a marker replaces it first; otherwise text
    // left from the previous round would pass as rewritten.
    ASSERT_TRUE(canvasscroll_driver::SetStatusBarText(app.Process().handle, app.statusBar, L"-"));
    PostMessageW(app.canvas, input.message, input.wParam, input.lParam);
    std::wstring text;
    EXPECT_TRUE(testkit::WaitUntil(
        [&] {
          text = app.Status();
          return text != L"-";
        },
        kEventMs));
    EXPECT_EQ(text, StatusFor(320, 1));
    // A right arrow key taken as a line scroll, for example, would leave 321 here.
    EXPECT_EQ(ScrollState(app.horizontalBar).position, 320);
    EXPECT_EQ(ScrollState(app.verticalBar).position, 1);
    const POINT origin = app.CanvasOrigin();
    EXPECT_EQ(origin.x, -320);
    EXPECT_EQ(origin.y, -1);
  }

  // A close request ends the process at once, with status 0.
  PostMessageW(app.window, WM_CLOSE, 0, 0);
  // Starts nonzero so that the 0 expected below can't be a leftover initial value.
  DWORD code = 0xFFFFFFFF;
  ASSERT_TRUE(testkit::WaitExit(app.Process(), kEventMs, &code));
  EXPECT_EQ(code, 0u);
}

}  // namespace
