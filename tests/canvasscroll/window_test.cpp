// canvasscroll's window: its gadgets when it is resized, and its picture as
// the screen shows it, also after it was minimised or covered.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "canvasscroll_checks.h"
#include "testkit/screen.h"
#include "testkit/wait.h"

namespace {

using namespace canvasscroll_checks;

// Where a gadget goes under the default layout when its parent's client area
// goes from anchor to now: same size, centre at the same fraction.
int CentredAt(int position, int size, int anchorParent, int parent) {
  return static_cast<int>(std::lround(((2.0 * position + size) * parent / anchorParent - size) / 2));
}

SIZE LayoutArea(const TCanvasScroll& app) {
  RECT client, status;
  GetClientRect(app.window, &client);
  GetWindowRect(app.statusBar, &status);
  return {client.right, client.bottom - (status.bottom - status.top)};
}

TEST(CanvasScrollWindow, ResizingMovesTheGadgetsAndKeepsTheCanvasAndRanges) {
  TCanvasScroll app;
  ASSERT_TRUE(app.Start(L"coords.png", true));
  ASSERT_TRUE(app.FindWindows());
  ASSERT_TRUE(app.Scroll(app.horizontalBar, SB_PAGERIGHT));
  ASSERT_TRUE(app.Scroll(app.verticalBar, SB_LINEDOWN));
  ASSERT_EQ(app.Settle(), StatusFor(320, 1));
  ExpectPaintedAt(app, 0, 320, 1);

  const SIZE anchor = LayoutArea(app);
  const HWND gadgets[] = {app.panel, app.verticalBar, app.horizontalBar};
  RECT placed[3];
  for (int i = 0; i < 3; ++i) placed[i] = canvasscroll_driver::RectIn(gadgets[i], app.window);
  EXPECT_EQ(placed[0].left, 30);
  EXPECT_EQ(placed[0].top, 20);
  EXPECT_EQ(placed[1].left, 350);
  EXPECT_EQ(placed[1].top, 20);
  EXPECT_EQ(placed[2].left, 30);
  EXPECT_EQ(placed[2].top, 260);
  // The viewport is the panel's client area, inside its sunken border, so
  // at the largest offsets a strip of the canvas stays hidden at the right
  // and at the bottom.
  RECT viewport;
  GetClientRect(app.panel, &viewport);
  EXPECT_LT(viewport.right, 320);
  EXPECT_LT(viewport.bottom, 240);
  const TScrollState vertical = ScrollState(app.verticalBar);
  const TScrollState horizontal = ScrollState(app.horizontalBar);

  const SIZE frames[] = {{600, 500}, {700, 420}, {260, 230}, {400, 400}};
  for (const SIZE& frameSize : frames) {
    SCOPED_TRACE(std::to_string(frameSize.cx) + "x" + std::to_string(frameSize.cy));
    ASSERT_TRUE(SetWindowPos(app.window, nullptr, 0, 0, frameSize.cx, frameSize.cy,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
    ASSERT_NE(app.Settle(), L"-");
    const SIZE area = LayoutArea(app);
    for (int i = 0; i < 3; ++i) {
      const RECT now = canvasscroll_driver::RectIn(gadgets[i], app.window);
      const int width = placed[i].right - placed[i].left;
      const int height = placed[i].bottom - placed[i].top;
      EXPECT_EQ(now.right - now.left, width) << "gadget " << i;
      EXPECT_EQ(now.bottom - now.top, height) << "gadget " << i;
      // The kit rounds halves its own way: allow one pixel.
      EXPECT_NEAR(now.left, CentredAt(placed[i].left, width, anchor.cx, area.cx), 1) << "gadget " << i;
      EXPECT_NEAR(now.top, CentredAt(placed[i].top, height, anchor.cy, area.cy), 1) << "gadget " << i;
    }
    const POINT origin = app.CanvasOrigin();
    EXPECT_EQ(origin.x, -320);
    EXPECT_EQ(origin.y, -1);
    const TScrollState verticalNow = ScrollState(app.verticalBar);
    const TScrollState horizontalNow = ScrollState(app.horizontalBar);
    EXPECT_EQ(verticalNow.max, vertical.max);
    EXPECT_EQ(verticalNow.page, vertical.page);
    EXPECT_EQ(verticalNow.position, 1);
    EXPECT_EQ(horizontalNow.max, horizontal.max);
    EXPECT_EQ(horizontalNow.page, horizontal.page);
    EXPECT_EQ(horizontalNow.position, 320);
    EXPECT_EQ(app.Status(), StatusFor(320, 1));
  }
  // Back at its first size the window shows everything where it was placed.
  for (int i = 0; i < 3; ++i) {
    const RECT now = canvasscroll_driver::RectIn(gadgets[i], app.window);
    EXPECT_EQ(now.left, placed[i].left) << "gadget " << i;
    EXPECT_EQ(now.top, placed[i].top) << "gadget " << i;
  }
}

// Every present shows the picture drawn once at start-up: the drawing layer
// draws the retained frame again when nothing new was drawn. And where the
// screen shows the canvas, it shows it again soon (kWholeAgainMs) after the
// window's restore, and after a window that lay over it went.
TEST(CanvasScrollWindow, PictureSurvivesMinimisingAndCovering) {
  constexpr DWORD kWholeAgainMs = 500;
  TCanvasScroll app;
  ASSERT_TRUE(app.Start(L"coords.png", true));
  ASSERT_TRUE(app.FindWindows());
  ASSERT_TRUE(app.Scroll(app.horizontalBar, SB_THUMBTRACK, 100));
  ASSERT_TRUE(app.Scroll(app.horizontalBar, SB_THUMBPOSITION, 100));
  ASSERT_EQ(app.Settle(), StatusFor(100, 0));
  ExpectPaintedAt(app, 0, 100, 0);
  ASSERT_TRUE(app.Quiet());

  TViewportOnScreen screen;
  const bool onScreen = testkit::CanvasesReachScreen();
  if (onScreen) {
    ASSERT_TRUE(testkit::WaitUntil([&] { return screen.Matches(app); }, 3000))
        << screen.wrong << " of " << screen.shown << " pixels of the viewport differ from the canvas at first";
  } else {
    RecordProperty("screen", "this Wine does not bring a child window's OpenGL to the screen");
  }
  const auto expectWholeAgain = [&](const char* after) {
    if (!onScreen) return;
    EXPECT_TRUE(testkit::WaitUntil([&] { return screen.Matches(app); }, kWholeAgainMs))
        << after << ", " << kWholeAgainMs << " ms later " << screen.wrong << " of " << screen.shown
        << " pixels of the viewport still differ from the canvas on the screen";
  };

  long before = app.Frames();
  ShowWindow(app.window, SW_MINIMIZE);
  ASSERT_TRUE(testkit::WaitUntil([&] { return IsIconic(app.window) != FALSE; }, kEventMs));
  ShowWindow(app.window, SW_RESTORE);
  expectWholeAgain("restored");
  ASSERT_NE(app.Settle(), L"-");
  EXPECT_FALSE(IsIconic(app.window));
  {
    SCOPED_TRACE("restored");
    ExpectPaintedAt(app, before, 100, 0);
  }

  // A window of the test's own over the canvas, then gone: the screen shows
  // the canvas again (what the system kept of it, or a new present), and
  // its last frame is still the scrolled picture.
  ASSERT_TRUE(app.Quiet());
  before = app.Frames();
  RECT canvas;
  GetWindowRect(app.canvas, &canvas);
  HWND cover = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"", WS_POPUP | WS_VISIBLE, canvas.left, canvas.top,
                               canvas.right - canvas.left, canvas.bottom - canvas.top, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(cover);
  if (onScreen) {
    EXPECT_TRUE(testkit::WaitUntil([&] { return !screen.Matches(app) && screen.shown > 0; }, 3000))
        << "the cover never showed on the screen";
  }
  testkit::PumpUntil([] { return false; }, 300);
  DestroyWindow(cover);
  expectWholeAgain("uncovered");
  SCOPED_TRACE("uncovered");
  ExpectPaintedAt(app, before - 1, 100, 0);
}

// What a person sees: the viewport on the screen shows the canvas's picture,
// scrolled.
TEST(CanvasScrollWindow, PictureShowsOnTheScreen) {
  TCanvasScroll app;
  ASSERT_TRUE(app.Start(L"coords.png", true));
  ASSERT_TRUE(app.FindWindows());
  ASSERT_TRUE(app.Scroll(app.horizontalBar, SB_THUMBPOSITION, 100));
  ASSERT_TRUE(app.Scroll(app.verticalBar, SB_THUMBPOSITION, 50));
  ASSERT_EQ(app.Settle(), StatusFor(100, 50));
  ExpectPaintedAt(app, 0, 100, 50);
  ASSERT_TRUE(app.Quiet());

  TViewportOnScreen screen;
  const bool matches = testkit::WaitUntil([&] { return screen.Matches(app); }, 3000);
  ASSERT_GT(screen.shown, 200L * 150L) << "the viewport shows little of the canvas";
  // NOTE: Debian 12's Wine 8.0 never brings OpenGL drawn into a child
  // window to the screen (each child window's DC gets X drawable 0); there
  // the viewport shows the frame the drawing layer kept in the window's
  // pixels once it stayed (platform/win32/src/gl_driver.h), where Wine 10.0,
  // Windows and Wine 8.0 with the X11 driver rebuilt without that change
  // show the present itself.
  if (!testkit::CanvasesReachScreen()) {
    RecordProperty("wine_child_gl", "the present does not reach the screen under this Wine 8.0; its kept copy does");
  }
  EXPECT_TRUE(matches) << screen.wrong << " of " << screen.shown
                       << " pixels of the viewport differ from the canvas";
}

TEST(CanvasScrollWindow, SmallPictureLeavesTheRestOfTheCanvasBlack) {
  TCanvasScroll app;
  ASSERT_TRUE(app.Start(L"small.png", true));
  ASSERT_TRUE(app.FindWindows());
  ExpectPaintedAt(app, 0, 0, 0, 200, 150);
  ASSERT_TRUE(app.Quiet());
  const long before = app.Frames();
  ASSERT_TRUE(app.Scroll(app.horizontalBar, SB_PAGERIGHT));
  ASSERT_TRUE(app.Scroll(app.verticalBar, SB_PAGEDOWN));
  EXPECT_EQ(app.Settle(), StatusFor(320, 240));
  ExpectPaintedAt(app, before, 320, 240, 200, 150);
}

}  // namespace
