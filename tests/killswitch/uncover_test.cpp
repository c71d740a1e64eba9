// killswitch's window as a person sees it once something that lay over it
// has gone: a kill's box and the taskkill consoles once OK is pressed, or a
// window of another program. Read from the screen (the screen DC), where
// the canvas shows the splash picture at its top-left and black below and
// right of it; soon after (kWholeAgainMs) the screen shows that again,
// pixel for pixel wherever the canvas is visible.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "testkit/input.h"
#include "testkit/killswitch_driver.h"
#include "testkit/process.h"
#include "testkit/screen.h"
#include "testkit/wait.h"
#include "testkit/window.h"
#include "platform/incbin.h"
#include "platform/loader.h"
#include "splash_jpg.h"

namespace {

using namespace killswitch_test;

constexpr DWORD kWholeAgainMs = 500;
// How long the screen is watched after that for the report of a failure.
constexpr DWORD kReportMs = 10000;

class KillSwitchUncovered : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static TPixmapLoaderJPG jpeg;
    RegisterPixmapLoader(&jpeg);
    IncbinAdd("Splash.jpg", splash_jpg, splash_jpg_size);
  }

  void SetUp() override {
    std::string why;
    splash = LoadPixmap("incbin::Splash.jpg", &why);
    ASSERT_TRUE(splash) << why;
    ASSERT_EQ(app.Start(), "");
    SetForegroundWindow(app.window);
    wintest::WaitUntil([&] { return GetForegroundWindow() == app.window; }, 5000);

    // The canvas where the screen shows it: inside the window's client area
    // and the screen, less the "Close" button.
    RECT canvas, client, screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    GetWindowRect(app.canvas, &canvas);
    canvasOrigin = {canvas.left, canvas.top};
    GetClientRect(app.window, &client);
    MapWindowPoints(app.window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    IntersectRect(&visible, &canvas, &client);
    IntersectRect(&visible, &visible, &screen);
    GetWindowRect(app.button, &button);
    ASSERT_GT(visible.right - visible.left, 500);
    ASSERT_GT(visible.bottom - visible.top, 250);

    if (!wintest::WaitUntil([&] { return Whole(); }, kShowMs)) {
      ASSERT_FALSE(wintest::CanvasesReachScreen())
          << wrong << " of " << shown << " pixels of the canvas differ on the screen from its picture at start";
      GTEST_SKIP() << "this Wine does not bring a child window's OpenGL to the screen";
    }
  }

  // Whether the screen shows the canvas's picture; counts what differs.
  bool Whole() {
    wintest::TPpmImage image;
    shown = wrong = 0;
    if (!wintest::ReadScreen(visible, image)) return false;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const POINT at = {visible.left + x, visible.top + y};
        if (PtInRect(&button, at)) continue;
        const int cx = at.x - canvasOrigin.x;
        const int cy = at.y - canvasOrigin.y;
        const std::uint32_t expected = cx < splash->width && cy < splash->height
                                           ? splash->PixelRGBA(cx, cy) & 0xFFFFFF
                                           : 0;
        ++shown;
        if (image.Pixel(x, y) != expected && wrong++ == 0) firstWrong = image.Pixel(x, y);
      }
    }
    return wrong == 0;
  }

  // Whether rect (screen coordinates) covers a part of the canvas's picture.
  bool OverCanvas(const RECT& rect) const {
    RECT common;
    return IntersectRect(&common, &rect, &visible) != 0;
  }

  // Expects the screen whole again within kWholeAgainMs of `since`; when
  // it is not, says when it was, or that it was not within kReportMs.
  void ExpectWholeAgain(ULONGLONG since, const char* after) {
    if (wintest::WaitUntil([&] { return Whole(); }, kWholeAgainMs)) return;
    const long wrongAtLimit = wrong;
    char colour[16];
    std::snprintf(colour, sizeof colour, "%06x", static_cast<unsigned>(firstWrong));
    const bool later = wintest::WaitUntil([&] { return Whole(); }, kReportMs);
    ADD_FAILURE() << after << ", " << kWholeAgainMs << " ms later " << wrongAtLimit << " of " << shown
                  << " pixels of the canvas still differ on the screen (the first is 0x" << colour << ", BGR); "
                  << (later ? "whole again after " + std::to_string(GetTickCount64() - since) + " ms"
                            : "not whole again within " + std::to_string(kReportMs) + " ms either");
  }

  std::unique_ptr<TPixmap> splash;
  TKillSwitch app;
  RECT visible{};
  RECT button{};
  POINT canvasOrigin{};
  long shown = 0;
  long wrong = 0;
  std::uint32_t firstWrong = 0;
};

// Alt+P with no game running: the two taskkill consoles come and go, then
// the box over the window says so; OK clicked as a person clicks it.
TEST_F(KillSwitchUncovered, WholeAgainOnceOKIsPressed) {
  PressWithAlt(0x50);
  HWND box = app.WaitNewMessageBox({}, kStepMs);
  ASSERT_NE(box, nullptr) << "no box after Alt+P";
  ASSERT_EQ(wintest::WaitShownOnScreen(box, kShowMs), "");
  RECT boxRect;
  GetWindowRect(box, &boxRect);
  ASSERT_TRUE(OverCanvas(boxRect)) << "the box does not lie over the canvas";

  const HWND ok = GetDlgItem(box, IDOK);
  ASSERT_NE(ok, nullptr);
  const POINT at = CentreOnScreen(ok);
  const ULONGLONG pressed = GetTickCount64();
  wintest::SendOne(Mouse(at, 0));
  wintest::SendOne(Mouse(at, MOUSEEVENTF_LEFTDOWN));
  wintest::SendOne(Mouse(at, MOUSEEVENTF_LEFTUP));
  ExpectWholeAgain(pressed, "OK pressed");
  EXPECT_TRUE(wintest::WaitUntil([&] { return !IsWindow(box); }, kStepMs)) << "the box did not close";
  EXPECT_TRUE(app.Running());
}

// A window of another program (this test's) lies over the canvas for a
// while and goes, having taken the activation or not.
struct TCover {
  const char* name;
  DWORD style;
  DWORD extendedStyle;
  int show;
  bool destroyed;  // or moved away
};

class KillSwitchCovered : public KillSwitchUncovered, public ::testing::WithParamInterface<TCover> {};

const TCover kCovers[] = {
    {"Framed", WS_OVERLAPPEDWINDOW, 0, SW_SHOW, true},
    {"FramedMovedAway", WS_OVERLAPPEDWINDOW, 0, SW_SHOW, false},
    {"TopMost", WS_POPUP, WS_EX_TOPMOST, SW_SHOW, true},
    {"NotActivated", WS_POPUP, WS_EX_TOPMOST | WS_EX_NOACTIVATE, SW_SHOWNOACTIVATE, true},
};

TEST_P(KillSwitchCovered, WholeAgainOnceTheWindowAboveGoes) {
  const TCover& cover = GetParam();
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hbrBackground = CreateSolidBrush(RGB(255, 0, 255));
  windowClass.lpszClassName = L"KillSwitchCover";
  RegisterClassW(&windowClass);
  // Over the middle of the canvas, the "Close" button included.
  const RECT over = {visible.left + 100, visible.top + 60, visible.right - 100, visible.bottom - 40};
  HWND window = CreateWindowExW(cover.extendedStyle, L"KillSwitchCover", L"", cover.style, over.left, over.top,
                                over.right - over.left, over.bottom - over.top, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  ShowWindow(window, cover.show);
  UpdateWindow(window);
  // The screen shows it over the canvas, then it lies there a while.
  ASSERT_TRUE(wintest::WaitUntil([&] { return !Whole(); }, kShowMs)) << "the cover never showed on the screen";
  wintest::PumpUntil([] { return false; }, 1000);
  // NOTE: under Wine 10.0 a window of this test hidden with SW_HIDE while
  // it was active stayed on the screen (no window manager), so the covers
  // go by being destroyed or moved off the canvas.
  if (cover.destroyed) {
    DestroyWindow(window);
  } else {
    const int right = GetSystemMetrics(SM_CXSCREEN) - 50;
    SetWindowPos(window, nullptr, right, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ExpectWholeAgain(GetTickCount64(), "the window above gone");
  EXPECT_TRUE(app.Running());
  if (!cover.destroyed) DestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(AnotherProgram, KillSwitchCovered, ::testing::ValuesIn(kCovers),
                         [](const ::testing::TestParamInfo<TCover>& info) { return std::string(info.param.name); });

}  // namespace
