// canvasscroll's scroll bars, as the system sends their requests: the canvas
// and the status follow, and the canvas moves only with the paint after.
#include <gtest/gtest.h>

#include <string>

#include "canvasscroll_checks.h"
#include "testkit/wait.h"

namespace {

using namespace canvasscroll_checks;

struct TScrollStep {
  const char* what;
  bool horizontal;
  int request;
  int position;  // for SB_THUMBTRACK
  int scrollX;   // the offsets expected afterwards
  int scrollY;
};

// The scroll-bar requests the system sends as the user clicks an arrow
// (SB_LINE*), the trough (SB_PAGE*) or drags the thumb (SB_THUMBTRACK while
// dragging, SB_THUMBPOSITION on release); steps that leave the position
// unchanged must raise nothing.
const TScrollStep kScrollSteps[] = {
    {"left arrow at 0", true, SB_LINELEFT, 0, 0, 0},
    {"up arrow at 0", false, SB_LINEUP, 0, 0, 0},
    {"right arrow", true, SB_LINERIGHT, 0, 1, 0},
    {"right trough", true, SB_PAGERIGHT, 0, 321, 0},
    {"right trough to the end", true, SB_PAGERIGHT, 0, 480, 0},
    {"right arrow at the end", true, SB_LINERIGHT, 0, 480, 0},
    {"right trough at the end", true, SB_PAGERIGHT, 0, 480, 0},
    {"left trough", true, SB_PAGELEFT, 0, 160, 0},
    {"left arrow", true, SB_LINELEFT, 0, 159, 0},
    {"down arrow", false, SB_LINEDOWN, 0, 159, 1},
    {"down trough", false, SB_PAGEDOWN, 0, 159, 241},
    {"down trough to the end", false, SB_PAGEDOWN, 0, 159, 360},
    {"down arrow at the end", false, SB_LINEDOWN, 0, 159, 360},
    {"up trough", false, SB_PAGEUP, 0, 159, 120},
    {"up arrow", false, SB_LINEUP, 0, 159, 119},
    {"up trough to 0", false, SB_PAGEUP, 0, 159, 0},
    {"left trough to 0", true, SB_PAGELEFT, 0, 0, 0},
    {"left trough at 0", true, SB_PAGELEFT, 0, 0, 0},
    {"horizontal thumb to the right end", true, SB_THUMBTRACK, 480, 480, 0},
    {"vertical thumb to the bottom end", false, SB_THUMBTRACK, 360, 480, 360},
    {"horizontal thumb to the middle", true, SB_THUMBTRACK, 250, 250, 360},
    {"vertical thumb to the top", false, SB_THUMBTRACK, 0, 250, 0},
};

TEST(CanvasScrollScrolling, ScrollBarsMoveTheCanvas) {
  TCanvasScroll app;
  ASSERT_TRUE(app.Start(L"coords.png", true));
  ASSERT_TRUE(app.FindWindows());

  const TScrollState vertical = ScrollState(app.verticalBar);
  const TScrollState horizontal = ScrollState(app.horizontalBar);
  EXPECT_EQ(vertical.min, 0);
  EXPECT_EQ(vertical.max, 599);
  EXPECT_EQ(vertical.page, 240);
  EXPECT_EQ(horizontal.min, 0);
  EXPECT_EQ(horizontal.max, 799);
  EXPECT_EQ(horizontal.page, 320);
  ExpectPaintedAt(app, 0, 0, 0);

  int scrollX = 0;
  int scrollY = 0;
  for (const TScrollStep& step : kScrollSteps) {
    SCOPED_TRACE(step.what);
    const HWND bar = step.horizontal ? app.horizontalBar : app.verticalBar;
    ASSERT_TRUE(app.Quiet());
    const long framesBefore = app.Frames();
    const bool changes = step.scrollX != scrollX || step.scrollY != scrollY;
    if (step.request == SB_THUMBTRACK) {
      ASSERT_TRUE(app.Scroll(bar, SB_THUMBTRACK, step.position));
      ASSERT_TRUE(app.Scroll(bar, SB_THUMBPOSITION, step.position));
    } else {
      ASSERT_TRUE(app.Scroll(bar, step.request));
    }
    ASSERT_TRUE(app.Scroll(bar, SB_ENDSCROLL));

    ASSERT_EQ(app.Settle(), StatusFor(step.scrollX, step.scrollY));
    EXPECT_EQ(ScrollState(bar).position, step.horizontal ? step.scrollX : step.scrollY);
    if (changes) {
      ExpectPaintedAt(app, framesBefore, step.scrollX, step.scrollY);
    } else {
      // A request that moves nothing raises no GadgetAction, so the canvas
      // is not invalidated and nothing is presented. Two rounds through the
      // loop leave time for a paint that such an action would have caused.
      ASSERT_NE(app.Settle(), L"-");
      EXPECT_EQ(app.Frames(), framesBefore);
      EXPECT_FALSE(GetUpdateRect(app.canvas, nullptr, FALSE));
      const POINT origin = app.CanvasOrigin();
      EXPECT_EQ(origin.x, -scrollX);
      EXPECT_EQ(origin.y, -scrollY);
    }
    scrollX = step.scrollX;
    scrollY = step.scrollY;
  }
}

// A scroll changes the offset and the status text at once, but the canvas
// moves only with the paint that follows. A minimised window's canvas is
// not painted, so that paint waits until the window is restored.
TEST(CanvasScrollScrolling, CanvasMovesOnlyWithTheFollowingPaint) {
  TCanvasScroll app;
  ASSERT_TRUE(app.Start(L"coords.png", true));
  ASSERT_TRUE(app.FindWindows());
  ExpectPaintedAt(app, 0, 0, 0);
  ShowWindow(app.window, SW_MINIMIZE);
  ASSERT_TRUE(testkit::WaitUntil([&] { return IsIconic(app.window) != FALSE; }, kEventMs));
  ASSERT_TRUE(app.Quiet());
  const long before = app.Frames();

  ASSERT_TRUE(app.Scroll(app.horizontalBar, SB_PAGERIGHT));
  ASSERT_TRUE(app.Scroll(app.verticalBar, SB_LINEDOWN));
  EXPECT_EQ(app.Settle(), StatusFor(320, 1));
  ASSERT_NE(app.Settle(), L"-");
  EXPECT_EQ(app.Frames(), before);
  const POINT origin = app.CanvasOrigin();
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 0);

  ShowWindow(app.window, SW_RESTORE);
  ExpectPaintedAt(app, before, 320, 1);
}

}  // namespace
