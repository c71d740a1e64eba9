// killswitch's window as a person sees it once something that lay over it
// has gone: the taskkill consoles while the kill's box is open, the box once
// OK is pressed (also with other work on the machine), a window of this
// test, of another program or a native X window, or the window's own
// minimising. Read from the screen (the screen DC), where the canvas shows
// the splash picture at its top-left and black below and right of it; soon
// after (kWholeAgainMs) the screen shows that again, pixel for pixel
// wherever the canvas is visible.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "testkit/cover.h"
#include "testkit/input.h"
#include "testkit/killswitch_driver.h"
#include "testkit/killswitch_splash.h"
#include "testkit/process.h"
#include "testkit/screen.h"
#include "testkit/wait.h"
#include "testkit/window.h"

namespace {

using namespace killswitch_driver;

constexpr DWORD kWholeAgainMs = 500;
// How long the screen is watched after that for the report of a failure.
constexpr DWORD kReportMs = 10000;

class KillSwitchUncovered : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    splash = LoadSplash(&why);
    ASSERT_TRUE(splash) << why;
    ASSERT_EQ(app.Start(), "");
    SetForegroundWindow(app.window);
    testkit::WaitUntil([&] { return GetForegroundWindow() == app.window; }, 5000);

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

    if (!testkit::WaitUntil([&] { return Whole(); }, kShowMs)) {
      ASSERT_FALSE(testkit::CanvasesReachScreen())
          << wrong << " of " << shown << " pixels of the canvas differ on the screen from its picture at start";
      GTEST_SKIP() << "this Wine does not bring a child window's OpenGL to the screen";
    }
  }

  // Whether the screen shows the canvas's picture, but in `except` (screen
  // coordinates); counts what differs.
  bool Whole(const RECT& except = {}) {
    testkit::TPpmImage image;
    shown = wrong = 0;
    if (!testkit::ReadScreen(visible, image)) return false;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const POINT at = {visible.left + x, visible.top + y};
        if (PtInRect(&button, at) || PtInRect(&except, at)) continue;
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

  // Expects the screen whole again (but in except) within kWholeAgainMs of
  // `since`; when it is not, says when it was, or that it was not within
  // kReportMs.
  void ExpectWholeAgain(ULONGLONG since, const std::string& after, const RECT& except = {}) {
    const std::string late = testkit::WaitWholeAgain(
        [&] { return Whole(except); },
        [&] {
          char colour[16];
          std::snprintf(colour, sizeof colour, "%06x", static_cast<unsigned>(firstWrong));
          return std::to_string(wrong) + " of " + std::to_string(shown) +
                 " pixels of the canvas still differ on the screen (the first is 0x" + colour + ", BGR)";
        },
        since, kWholeAgainMs, kReportMs);
    if (!late.empty()) ADD_FAILURE() << after << ", " << late;
  }

  // Alt+P: the two taskkill consoles come and go, then the box over the
  // window says what was done; returns it once the screen shows it, and
  // when.
  HWND KillAndWaitForTheBox(ULONGLONG* shownAt) {
    const std::vector<HWND> known = app.MessageBoxes();
    PressWithAlt(0x50);
    HWND box = app.WaitNewMessageBox(known, kStepMs);
    if (!box) {
      ADD_FAILURE() << "no box after Alt+P";
      return nullptr;
    }
    const std::string seen = testkit::WaitShownOnScreen(box, kShowMs);
    *shownAt = GetTickCount64();
    if (!seen.empty()) {
      ADD_FAILURE() << "the box is not seen on the screen: " << seen;
      return nullptr;
    }
    RECT boxRect;
    GetWindowRect(box, &boxRect);
    if (!OverCanvas(boxRect)) {
      ADD_FAILURE() << "the box does not lie over the canvas";
      return nullptr;
    }
    return box;
  }

  // OK clicked as a person clicks it; the screen then whole again, and the
  // box gone.
  void PressOKAndExpectWholeAgain(HWND box, const std::string& after) {
    const HWND ok = GetDlgItem(box, IDOK);
    ASSERT_NE(ok, nullptr);
    const POINT at = CentreOnScreen(ok);
    const ULONGLONG pressed = GetTickCount64();
    testkit::SendOne(Mouse(at, 0));
    testkit::SendOne(Mouse(at, MOUSEEVENTF_LEFTDOWN));
    testkit::SendOne(Mouse(at, MOUSEEVENTF_LEFTUP));
    ExpectWholeAgain(pressed, after);
    EXPECT_TRUE(testkit::WaitUntil([&] { return !IsWindow(box); }, kStepMs)) << "the box did not close";
    EXPECT_TRUE(app.Running());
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

TEST_F(KillSwitchUncovered, WholeAgainOnceOKIsPressed) {
  ULONGLONG shownAt = 0;
  HWND box = KillAndWaitForTheBox(&shownAt);
  ASSERT_NE(box, nullptr);
  PressOKAndExpectWholeAgain(box, "OK pressed");
}

// While the box is open, the parts of the window the two consoles (and the
// game's window, where one ran) lay over show the canvas again: all of it
// but the box.
class KillSwitchBoxOpen : public KillSwitchUncovered, public ::testing::WithParamInterface<bool> {};

TEST_P(KillSwitchBoxOpen, WholeBesideTheBoxWhileItIsOpen) {
  TGameFolder games;
  testkit::TProcess game;
  if (GetParam()) {
    ASSERT_NE(games.Start(L"EliteDangerous64.exe", &game), nullptr);
  }
  ULONGLONG shownAt = 0;
  HWND box = KillAndWaitForTheBox(&shownAt);
  ASSERT_NE(box, nullptr);
  RECT boxRect;
  GetWindowRect(box, &boxRect);
  ExpectWholeAgain(shownAt, "the box shown (its own area left out)", boxRect);
  PressOKAndExpectWholeAgain(box, "OK pressed");
}

INSTANTIATE_TEST_SUITE_P(Kill, KillSwitchBoxOpen, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "GameRunning" : "NoGame");
                         });

// Alt+P and OK, round after round, with every processor the test may use
// kept busy by another process: whole again after each OK.
TEST_F(KillSwitchUncovered, WholeAgainAfterEachOKBesideABusyProcess) {
  testkit::TBusyProcess busy;
  ASSERT_EQ(busy.Started(), "");
  for (int round = 1; round <= 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ULONGLONG shownAt = 0;
    HWND box = KillAndWaitForTheBox(&shownAt);
    ASSERT_NE(box, nullptr);
    PressOKAndExpectWholeAgain(box, "OK pressed in round " + std::to_string(round));
    ASSERT_EQ(busy.Started(), "");
  }
}

// Minimised and restored: the screen shows the canvas again.
TEST_F(KillSwitchUncovered, WholeAgainOnceRestored) {
  ShowWindow(app.window, SW_MINIMIZE);
  ASSERT_TRUE(testkit::WaitUntil([&] { return IsIconic(app.window) != FALSE; }, kShowMs));
  // (Off the screen, where the system takes a minimised window off it.)
  testkit::WaitUntil([&] { return !Whole(); }, 2000);
  const ULONGLONG restored = GetTickCount64();
  ShowWindow(app.window, SW_RESTORE);
  ExpectWholeAgain(restored, "restored");
  EXPECT_FALSE(IsIconic(app.window));
  EXPECT_TRUE(app.Running());
}

// A window lies over the canvas for a while and goes (testkit::kCoverCases:
// the test's own, another program's, a native X window; closed or moved
// away, having taken the activation or not).
class KillSwitchCovered : public KillSwitchUncovered,
                          public ::testing::WithParamInterface<testkit::TCoverCase> {};

TEST_P(KillSwitchCovered, WholeAgainOnceTheWindowAboveGoes) {
  // Over the middle of the canvas, the "Close" button included.
  const RECT over = {visible.left + 100, visible.top + 60, visible.right - 100, visible.bottom - 40};
  const std::string unavailable = testkit::TCover::Unavailable(GetParam());
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  testkit::TCover cover;
  ASSERT_EQ(cover.Show(GetParam(), over), "");
  // The screen shows it over the canvas, then it lies there a while.
  ASSERT_TRUE(testkit::PumpUntil([&] { return !Whole(); }, kShowMs)) << "the cover never showed on the screen";
  testkit::PumpUntil([] { return false; }, 1000);
  // NOTE: under Wine 10.0 a window of this test hidden with SW_HIDE while
  // it was active stayed on the screen (no window manager), so the covers
  // go by being destroyed or moved off the canvas.
  ASSERT_EQ(cover.Go(), "");
  ExpectWholeAgain(GetTickCount64(), "the window above gone");
  EXPECT_TRUE(app.Running());
}

INSTANTIATE_TEST_SUITE_P(AnotherWindow, KillSwitchCovered, ::testing::ValuesIn(testkit::kCoverCases),
                         [](const ::testing::TestParamInfo<testkit::TCoverCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
