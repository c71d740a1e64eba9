// canvasscroll end to end: the program is started in a folder of its own
// holding a fixture picture as Splash.png and worked from outside through
// its windows, as a user works it. Pictures are checked on the test variant
// (canvasscroll_probe), which records every presented back buffer: the
// fixture's pixels encode their own coordinates (red = x & 255, green =
// y & 255, blue = (x >> 8) | (y >> 8) << 4), so any misplaced pixel shows.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cwchar>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "testkit/canvasscroll_driver.h"
#include "testkit/cover.h"
#include "testkit/input.h"
#include "testkit/process.h"
#include "testkit/screen.h"
#include "testkit/thread.h"
#include "testkit/wait.h"
#include "testkit/window.h"

namespace {

using canvasscroll_test::kEventMs;
using canvasscroll_test::kStartMs;
using canvasscroll_test::ScrollState;
using canvasscroll_test::TCanvasScroll;
using canvasscroll_test::TScrollState;

std::wstring StatusFor(int scrollX, int scrollY) {
  return L"ImgX=" + std::to_wstring(scrollX) + L", ImgY=" + std::to_wstring(scrollY);
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

std::uint32_t CoordinatePixel(int x, int y) {
  return static_cast<std::uint32_t>((x & 255) | (y & 255) << 8 | ((x >> 8) | (y >> 8) << 4) << 16);
}

// The frame is the whole 800 × 600 canvas: the coordinate picture of
// pictureWidth × pictureHeight at its top-left corner, black elsewhere.
::testing::AssertionResult FrameShowsPicture(const wintest::TPpmImage& frame, int pictureWidth,
                                             int pictureHeight) {
  if (frame.width != 800 || frame.height != 600) {
    return ::testing::AssertionFailure() << "frame is " << frame.width << "x" << frame.height;
  }
  long wrong = 0;
  char first[128] = "";
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const std::uint32_t expected = x < pictureWidth && y < pictureHeight ? CoordinatePixel(x, y) : 0;
      const std::uint32_t actual = frame.Pixel(x, y);
      if (actual != expected && wrong++ == 0) {
        std::snprintf(first, sizeof first, "first at (%d,%d): %06lx, expected %06lx", x, y,
                      static_cast<unsigned long>(actual), static_cast<unsigned long>(expected));
      }
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " pixels differ, " << first;
}

// Waits for a frame newer than framesBefore with the canvas at
// (-scrollX, -scrollY) in the panel, then checks the frame's pixels.
void ExpectPaintedAt(const TCanvasScroll& app, long framesBefore, int scrollX, int scrollY, int pictureWidth = 800,
                     int pictureHeight = 600) {
  POINT origin = {};
  const bool painted = wintest::WaitUntil(
      [&] {
        origin = app.CanvasOrigin();
        return app.Frames() > framesBefore && origin.x == -scrollX && origin.y == -scrollY;
      },
      kEventMs);
  ASSERT_TRUE(painted) << "frames " << app.Frames() << " (before: " << framesBefore << "), canvas at (" << origin.x
                       << "," << origin.y << "), expected (" << -scrollX << "," << -scrollY << "), "
                       << (GetUpdateRect(app.canvas, nullptr, FALSE) ? "a paint waiting" : "no paint asked for");
  const RECT canvas = canvasscroll_test::RectIn(app.canvas, app.panel);
  EXPECT_EQ(canvas.right - canvas.left, 800);
  EXPECT_EQ(canvas.bottom - canvas.top, 600);
  wintest::TPpmImage frame;
  ASSERT_TRUE(app.LastFrame(frame));
  EXPECT_TRUE(FrameShowsPicture(frame, pictureWidth, pictureHeight));
}

TEST(CanvasScrollStatus, OffsetsAppearWithTheFirstEvent) {
  TCanvasScroll app;
  ASSERT_TRUE(app.Start(L"coords.png", false));
  ASSERT_TRUE(app.FindWindows());
  // NOTE: the kit's window raises WindowActivate as it is shown, during
  // start-up, so that event is already queued when the loop first waits;
  // from outside, the empty status bar can be seen only if the read wins
  // that race. Either way it reads nothing else.
  const std::wstring early = app.Status();
  EXPECT_TRUE(early.empty() || early == StatusFor(0, 0)) << Narrow(early);
  ASSERT_TRUE(app.Quiet());  // the start-up events are handled

  ASSERT_TRUE(canvasscroll_test::SetStatusBarText(app.Process().handle, app.statusBar, L""));
  PostMessageW(app.canvas, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
  EXPECT_TRUE(wintest::WaitUntil([&] { return app.Status() == StatusFor(0, 0); }, kEventMs))
      << Narrow(app.Status());
}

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
  ASSERT_TRUE(wintest::WaitUntil([&] { return IsIconic(app.window) != FALSE; }, kEventMs));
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
  for (int i = 0; i < 3; ++i) placed[i] = canvasscroll_test::RectIn(gadgets[i], app.window);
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
      const RECT now = canvasscroll_test::RectIn(gadgets[i], app.window);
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
    const RECT now = canvasscroll_test::RectIn(gadgets[i], app.window);
    EXPECT_EQ(now.left, placed[i].left) << "gadget " << i;
    EXPECT_EQ(now.top, placed[i].top) << "gadget " << i;
  }
}

// What the screen shows of the canvas in the viewport, less the scroll
// bars, against the coordinate picture at the canvas's place: shown counts
// the viewport's canvas pixels, wrong those that differ.
struct TViewportOnScreen {
  long shown = 0;
  long wrong = 0;
  bool Matches(const TCanvasScroll& app) {
    RECT canvas, view, visible;
    GetWindowRect(app.canvas, &canvas);
    GetClientRect(app.panel, &view);
    MapWindowPoints(app.panel, nullptr, reinterpret_cast<POINT*>(&view), 2);
    shown = wrong = 0;
    if (!IntersectRect(&visible, &canvas, &view)) return false;
    RECT bars[2];
    GetWindowRect(app.horizontalBar, &bars[0]);
    GetWindowRect(app.verticalBar, &bars[1]);
    wintest::TPpmImage screen;
    if (!wintest::ReadScreen(visible, screen)) return false;
    for (int y = 0; y < screen.height; ++y) {
      for (int x = 0; x < screen.width; ++x) {
        const POINT at{visible.left + x, visible.top + y};
        if (PtInRect(&bars[0], at) || PtInRect(&bars[1], at)) continue;
        ++shown;
        if (screen.Pixel(x, y) != CoordinatePixel(at.x - canvas.left, at.y - canvas.top)) ++wrong;
      }
    }
    return shown > 0 && wrong == 0;
  }
};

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
  const bool onScreen = wintest::CanvasesReachScreen();
  if (onScreen) {
    ASSERT_TRUE(wintest::WaitUntil([&] { return screen.Matches(app); }, 3000))
        << screen.wrong << " of " << screen.shown << " pixels of the viewport differ from the canvas at first";
  } else {
    RecordProperty("screen", "this Wine does not bring a child window's OpenGL to the screen");
  }
  const auto expectWholeAgain = [&](const char* after) {
    if (!onScreen) return;
    EXPECT_TRUE(wintest::WaitUntil([&] { return screen.Matches(app); }, kWholeAgainMs))
        << after << ", " << kWholeAgainMs << " ms later " << screen.wrong << " of " << screen.shown
        << " pixels of the viewport still differ from the canvas on the screen";
  };

  long before = app.Frames();
  ShowWindow(app.window, SW_MINIMIZE);
  ASSERT_TRUE(wintest::WaitUntil([&] { return IsIconic(app.window) != FALSE; }, kEventMs));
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
    EXPECT_TRUE(wintest::WaitUntil([&] { return !screen.Matches(app) && screen.shown > 0; }, 3000))
        << "the cover never showed on the screen";
  }
  wintest::PumpUntil([] { return false; }, 300);
  DestroyWindow(cover);
  expectWholeAgain("uncovered");
  SCOPED_TRACE("uncovered");
  ExpectPaintedAt(app, before - 1, 100, 0);
}

// A window lies over the viewport for a while and goes
// (wintest::kCoverCases: the test's own, another program's, a native X
// window; closed or moved away, having taken the activation or not): soon
// after, the screen shows the scrolled picture there again, though the
// program may hear nothing of it.
class CanvasScrollCovered : public ::testing::TestWithParam<wintest::TCoverCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.Start(L"coords.png", true));
    ASSERT_TRUE(app.FindWindows());
    ASSERT_TRUE(app.Scroll(app.horizontalBar, SB_THUMBPOSITION, 100));
    ASSERT_EQ(app.Settle(), StatusFor(100, 0));
    ASSERT_TRUE(app.Quiet());
    if (!wintest::CanvasesReachScreen()) GTEST_SKIP() << "this Wine does not bring a child window's OpenGL to the screen";
    ASSERT_TRUE(wintest::WaitUntil([&] { return screen.Matches(app); }, 3000))
        << screen.wrong << " of " << screen.shown << " pixels of the viewport differ from the canvas at first";
  }

  TCanvasScroll app;
  TViewportOnScreen screen;
};

TEST_P(CanvasScrollCovered, WholeAgainOnceTheWindowAboveGoes) {
  constexpr DWORD kShowMs = 5000;
  RECT canvas, view, visible;
  GetWindowRect(app.canvas, &canvas);
  GetClientRect(app.panel, &view);
  MapWindowPoints(app.panel, nullptr, reinterpret_cast<POINT*>(&view), 2);
  ASSERT_TRUE(IntersectRect(&visible, &canvas, &view));
  // Over the middle of the viewport.
  const RECT over = {visible.left + 60, visible.top + 60, visible.right - 60, visible.bottom - 60};
  const std::string unavailable = wintest::TCover::Unavailable(GetParam());
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  wintest::TCover cover;
  ASSERT_EQ(cover.Show(GetParam(), over), "");
  ASSERT_TRUE(wintest::PumpUntil([&] { return !screen.Matches(app) && screen.shown > 0; }, kShowMs))
      << "the cover never showed on the screen";
  wintest::PumpUntil([] { return false; }, 1000);
  ASSERT_EQ(cover.Go(), "");
  const std::string late = wintest::WaitWholeAgain(
      [&] { return screen.Matches(app); },
      [&] {
        return std::to_string(screen.wrong) + " of " + std::to_string(screen.shown) +
               " pixels of the viewport still differ from the canvas on the screen";
      },
      GetTickCount64());
  EXPECT_EQ(late, "") << "the window above gone";
  EXPECT_EQ(WaitForSingleObject(app.Process().handle, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the program ended";
}

INSTANTIATE_TEST_SUITE_P(AnotherWindow, CanvasScrollCovered, ::testing::ValuesIn(wintest::kCoverCases),
                         [](const ::testing::TestParamInfo<wintest::TCoverCase>& info) {
                           return std::string(info.param.name);
                         });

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
  const bool matches = wintest::WaitUntil([&] { return screen.Matches(app); }, 3000);
  ASSERT_GT(screen.shown, 200L * 150L) << "the viewport shows little of the canvas";
  // NOTE: Debian 12's Wine 8.0 never brings OpenGL drawn into a child
  // window to the screen (each child window's DC gets X drawable 0); there
  // the viewport shows the frame the drawing layer kept in the window's
  // pixels once it stayed (platform/win32/src/gl_driver.h), where Wine 10.0,
  // Windows and Wine 8.0 with the X11 driver rebuilt without that change
  // show the present itself.
  if (!wintest::CanvasesReachScreen()) {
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

TEST(CanvasScrollInput, MouseAndKeysOverTheCanvasOnlyRewriteTheStatus) {
  TCanvasScroll app;
  ASSERT_TRUE(app.Start(L"coords.png", false));
  ASSERT_TRUE(app.FindWindows());
  ASSERT_TRUE(app.Scroll(app.horizontalBar, SB_PAGERIGHT));
  ASSERT_TRUE(app.Scroll(app.verticalBar, SB_LINEDOWN));
  ASSERT_EQ(app.Settle(), StatusFor(320, 1));
  ASSERT_TRUE(wintest::WaitUntil([&] { return app.CanvasOrigin().x == -320; }, kEventMs));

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
    ASSERT_TRUE(canvasscroll_test::SetStatusBarText(app.Process().handle, app.statusBar, L"-"));
    PostMessageW(app.canvas, input.message, input.wParam, input.lParam);
    std::wstring text;
    EXPECT_TRUE(wintest::WaitUntil(
        [&] {
          text = app.Status();
          return text != L"-";
        },
        kEventMs));
    EXPECT_EQ(text, StatusFor(320, 1));
    EXPECT_EQ(ScrollState(app.horizontalBar).position, 320);
    EXPECT_EQ(ScrollState(app.verticalBar).position, 1);
    const POINT origin = app.CanvasOrigin();
    EXPECT_EQ(origin.x, -320);
    EXPECT_EQ(origin.y, -1);
  }

  // A close request ends the process at once, with status 0.
  PostMessageW(app.window, WM_CLOSE, 0, 0);
  DWORD code = 0xFFFFFFFF;
  ASSERT_TRUE(wintest::WaitExit(app.Process(), kEventMs, &code));
  EXPECT_EQ(code, 0u);
}

std::string FixtureBytes(const wchar_t* name) {
  std::ifstream in(TCanvasScroll::FixturePath(name).c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The PNG's CRC-32 (ISO 3309), over a chunk's type and data.
std::uint32_t ChunkCrc(const std::string& bytes, std::size_t from, std::size_t count) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = from; i < from + count; ++i) {
    crc ^= static_cast<unsigned char>(bytes[i]);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

// The picture with its header saying width × height (big-endian, in IHDR at
// offset 16) and the header's CRC made to match. Nothing past the header is
// read of a picture that is refused for its size.
std::string WithSize(std::string png, std::uint32_t width, std::uint32_t height) {
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  const std::uint32_t crc = ChunkCrc(png, 12, 17);  // "IHDR" and its 13 bytes
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
  return png;
}

// A Splash.png that cannot be shown is reported in a message box that names
// the file, the folder it was looked for in and the reason, and that the
// screen shows while it is open (read from the screen); once it is
// dismissed the program ends with status 1, without having made its window.
TEST(CanvasScrollPicture, UnusablePictureIsReportedAndEndsTheProgram) {
  const std::string png = FixtureBytes(L"coords.png");
  ASSERT_GT(png.size(), 100u);
  ASSERT_EQ(WithSize(png, 800, 600), png) << "the header's CRC is made as the file's own";
  std::string badCrc = png;
  badCrc[16] ^= 0x01;  // the first byte of IHDR's width: the chunk's CRC no longer matches
  const struct {
    const char* what;
    bool present;
    std::string bytes;
    std::wstring reason;
  } cases[] = {
      {"missing", false, "", L"No such file or directory."},
      {"truncated", true, png.substr(0, 100), L"truncated"},
      {"not a picture", true, "Splash.png is only text\r\n", L"not a PNG picture"},
      {"a JPEG", true, std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11), L"not a PNG picture"},
      {"bad checksum", true, badCrc, L"CRC"},
      // 216 MB of RGB, which would take 288 MB to draw: refused by its size,
      // rather than loaded and then drawn as nothing.
      {"too large to draw", true, WithSize(png, 9000, 8000), L"picture is too large: 9000 \u00d7 8000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TCanvasScroll app;
    ASSERT_TRUE(c.present ? app.StartWithSplashBytes(c.bytes) : app.Start(L"", false));
    const HWND box = wintest::FindMessageBox(canvasscroll_test::kTitle, app.Process().pid, kStartMs);
    ASSERT_TRUE(box) << "no message box";
    const std::wstring text = wintest::MessageBoxText(box);
    std::wstring lower = text, folder = app.Folder();
    for (wchar_t& ch : lower) ch = towlower(ch);
    for (wchar_t& ch : folder) ch = towlower(ch);
    // "Cannot show Splash.png from <folder>: <reason>.", the file named once.
    const std::wstring head = L"cannot show splash.png from " + folder + L": ";
    EXPECT_EQ(lower.substr(0, head.size()), head) << Narrow(text) << " / " << Narrow(app.Folder());
    EXPECT_EQ(text.find(L"Splash.png", text.find(L"Splash.png") + 1), std::wstring::npos) << Narrow(text);
    EXPECT_EQ(text.back(), L'.') << Narrow(text);
    EXPECT_NE(text.find(c.reason), std::wstring::npos) << Narrow(text);
    EXPECT_FALSE(canvasscroll_test::HasMainWindow(app.Process().pid));
    EXPECT_EQ(wintest::WaitShownOnScreen(box, kEventMs), "");
    ASSERT_TRUE(wintest::CloseMessageBox(box));
    DWORD code = 0;
    ASSERT_TRUE(wintest::WaitExit(app.Process(), kEventMs, &code));
    EXPECT_EQ(code, 1u);
  }
}

}  // namespace

namespace {

// The offsets the status bar shows, or false when it shows none.
bool StatusOffsets(const TCanvasScroll& app, int& scrollX, int& scrollY) {
  return std::swscanf(app.Status().c_str(), L"ImgX=%d, ImgY=%d", &scrollX, &scrollY) == 2;
}

bool LeftButtonHeld() { return GetAsyncKeyState(VK_LBUTTON) < 0; }

// Waits, with the mouse button still held, until the status shows a
// horizontal offset of at least atLeast, the canvas stands at minus that
// offset and a frame has been presented since framesBefore.
::testing::AssertionResult FollowsWhileHeld(const TCanvasScroll& app, long framesBefore, int atLeast) {
  int scrollX = -1, scrollY = -1;
  POINT origin = {};
  const bool followed = wintest::WaitUntil(
      [&] {
        origin = app.CanvasOrigin();
        return StatusOffsets(app, scrollX, scrollY) && scrollX >= atLeast && origin.x == -scrollX &&
               app.Frames() > framesBefore;
      },
      kEventMs);
  if (!LeftButtonHeld()) return ::testing::AssertionFailure() << "the button is no longer held";
  if (followed) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "status \"" << Narrow(app.Status()) << "\", canvas at (" << origin.x << ","
                                       << origin.y << "), frames " << app.Frames() << " (before: " << framesBefore
                                       << ")";
}

class CanvasScrollDrag : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.Start(L"coords.png", true));
    ASSERT_TRUE(app.FindWindows());
    ASSERT_TRUE(app.Quiet());
    GetWindowRect(app.horizontalBar, &bar);
    arrow = GetSystemMetrics(SM_CXHSCROLL);
    middle = (bar.top + bar.bottom) / 2;
  }
  void TearDown() override {
    if (LeftButtonHeld()) wintest::SendOne(wintest::Mouse({bar.left + 1, middle}, MOUSEEVENTF_LEFTUP));
  }

  TCanvasScroll app;
  RECT bar = {};
  int arrow = 0;
  int middle = 0;
};

// The horizontal thumb pressed and dragged 60 px to the right with the
// button held: the status and the canvas follow while it is still held
// (the system's tracking loop has the messages all that time).
TEST_F(CanvasScrollDrag, CanvasAndStatusFollowTheThumbWhileTheButtonIsHeld) {
  const POINT thumb = {bar.left + arrow + 10, middle};  // the thumb starts at the left arrow
  const long framesBefore = app.Frames();
  wintest::SendOne(wintest::Mouse(thumb, 0));
  wintest::SendOne(wintest::Mouse(thumb, MOUSEEVENTF_LEFTDOWN));
  for (int step = 1; step <= 15; ++step) {
    Sleep(20);
    wintest::SendOne(wintest::Mouse({thumb.x + step * 4, thumb.y}, 0));
  }
  EXPECT_TRUE(FollowsWhileHeld(app, framesBefore, 1));

  // Dragged further, still held: it follows again.
  int scrollX = 0, scrollY = 0;
  ASSERT_TRUE(StatusOffsets(app, scrollX, scrollY));
  const long framesHeld = app.Frames();
  for (int step = 1; step <= 10; ++step) {
    Sleep(20);
    wintest::SendOne(wintest::Mouse({thumb.x + 60 + step * 4, thumb.y}, 0));
  }
  EXPECT_TRUE(FollowsWhileHeld(app, framesHeld, scrollX + 1));

  wintest::SendOne(wintest::Mouse({thumb.x + 100, thumb.y}, MOUSEEVENTF_LEFTUP));
  const int position = ScrollState(app.horizontalBar).position;
  EXPECT_TRUE(wintest::WaitUntil([&] { return app.Status() == StatusFor(position, 0); }, kEventMs))
      << Narrow(app.Status()) << ", bar at " << position;
}

// The thumb dragged back and forth at a steady pace, a move every 5 ms (a
// mouse of 200 reports a second; players' mice send more), never resting: the
// system's tracking loop then hands out WM_PAINT only when no input waits,
// so a canvas painted only from its paints would fall behind the thumb or
// stand still until the button is let go. While it is held, the canvas must
// be shown again and again at new places.
TEST_F(CanvasScrollDrag, CanvasFollowsAThumbThatNeverRests) {
  const POINT thumb = {bar.left + arrow + 10, middle};
  wintest::SendOne(wintest::Mouse(thumb, 0));
  wintest::SendOne(wintest::Mouse(thumb, MOUSEEVENTF_LEFTDOWN));
  const long framesBefore = app.Frames();

  // The canvas's place is set by the paint that presents it, so each move
  // of the canvas seen is a frame shown somewhere new.
  std::atomic<bool> moving{true};
  std::atomic<int> moves{0};
  wintest::TThread watcher([&] {
    LONG place = app.CanvasOrigin().x;
    while (moving) {
      const LONG now = app.CanvasOrigin().x;
      if (now != place) ++moves;
      place = now;
      Sleep(1);
    }
  });
  int offset = 0, step = 3;
  for (int move = 0; move < 400; ++move) {
    offset += step;
    if (offset >= 90 || offset <= 0) step = -step;
    wintest::SendOne(wintest::Mouse({thumb.x + offset, thumb.y}, 0));
    Sleep(5);
  }
  moving = false;
  watcher.Join();
  const bool held = LeftButtonHeld();
  const long framesHeld = app.Frames();
  wintest::SendOne(wintest::Mouse({thumb.x + offset, thumb.y}, MOUSEEVENTF_LEFTUP));

  ASSERT_TRUE(held) << "the button was let go during the drag";
  // A canvas that follows the thumb moves with nearly every move of the
  // mouse; one that waits for the tracking loop's paints moves only a few
  // times, far below the bound.
  EXPECT_GE(moves.load(), 20) << "times the canvas moved while the thumb moved for 2 s; frames presented: "
                       << framesHeld - framesBefore;
}

// The right arrow held down: the bar repeats its step while it is held, and
// the status and canvas go with every repeat, not only once it is let go.
TEST_F(CanvasScrollDrag, CanvasAndStatusFollowAHeldArrow) {
  const POINT rightArrow = {bar.right - arrow / 2, middle};
  const long framesBefore = app.Frames();
  wintest::SendOne(wintest::Mouse(rightArrow, 0));
  wintest::SendOne(wintest::Mouse(rightArrow, MOUSEEVENTF_LEFTDOWN));
  EXPECT_TRUE(FollowsWhileHeld(app, framesBefore, 5)) << "a single click moves it by 1";
  wintest::SendOne(wintest::Mouse(rightArrow, MOUSEEVENTF_LEFTUP));
  const int position = ScrollState(app.horizontalBar).position;
  EXPECT_GE(position, 5);
  EXPECT_TRUE(wintest::WaitUntil([&] { return app.Status() == StatusFor(position, 0); }, kEventMs))
      << Narrow(app.Status()) << ", bar at " << position;
}

}  // namespace
