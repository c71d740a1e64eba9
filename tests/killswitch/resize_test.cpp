// killswitch's window resized by a drag of its right border, as a user drags
// it: the canvas follows and is painted again while the button is still
// held, not only once it is let go.
//
// NOTE: under Xvfb without a window manager Wine draws no frame, so there is
// no border to grab; in a Wine virtual desktop (explorer /desktop=NAME,WxH)
// Wine draws the frames and runs the system's own sizing loop. The test
// makes one and moves itself and the program onto it; on Windows the same
// runs on a desktop of its own.
#include <windows.h>

#include <gtest/gtest.h>

#include "testkit/desktop.h"
#include "testkit/input.h"
#include "testkit/killswitch_driver.h"
#include "testkit/process.h"
#include "testkit/screen.h"
#include "testkit/wait.h"

namespace {

using namespace killswitch_driver;

constexpr wchar_t kDesktop[] = L"KillSwitchResize";

// One desktop for the whole program.
class KillSwitchResize : public testkit::TOnVirtualDesktop<::testing::Test, kDesktop> {
 protected:
  void SetUp() override {
    ASSERT_EQ(desktop->Problem(), "");
    captures = testkit::NewTempFolder(L"killswitch-resize");
    ASSERT_EQ(app.Start(L"killswitch_probe.exe", {{L"PLATFORM_FRAME_CAPTURE", captures}}, kDesktop), "");
    ASSERT_TRUE(testkit::WaitUntil([&] { return testkit::ReadFrameCount(captures) > 0; }, kStartMs));
  }

  void TearDown() override {
    if (GetAsyncKeyState(VK_LBUTTON) < 0) testkit::SendOne(Mouse({0, 0}, MOUSEEVENTF_LEFTUP));
    DeleteFileW((captures + L"\\frame-latest.ppm").c_str());
    DeleteFileW((captures + L"\\frame-count.txt").c_str());
    RemoveDirectoryW(captures.c_str());
  }

  long Frames() const { return testkit::ReadFrameCount(captures); }
  int FrameWidth() const {
    testkit::TPpmImage frame;
    return testkit::ReadPPM(captures + L"\\frame-latest.ppm", frame) ? frame.width : -1;
  }

  std::wstring captures;
  TKillSwitch app;
};

TEST_F(KillSwitchResize, BorderDragRepaintsTheCanvasWhileTheButtonIsHeld) {
  RECT frame;
  ASSERT_TRUE(GetWindowRect(app.window, &frame));
  const int widthBefore = frame.right - frame.left;
  const POINT edge = {frame.right - 2, (frame.top + frame.bottom) / 2};
  ASSERT_EQ(SendMessageW(app.window, WM_NCHITTEST, 0, MAKELPARAM(edge.x, edge.y)), HTRIGHT)
      << "the right border is not where it was looked for";
  ASSERT_TRUE(testkit::WaitUntil([&] { return FrameWidth() == 600; }, kStartMs));
  const long framesBefore = Frames();

  testkit::SendOne(Mouse(edge, 0));
  testkit::SendOne(Mouse(edge, MOUSEEVENTF_LEFTDOWN));
  for (int step = 1; step <= 20; ++step) {
    Sleep(20);
    testkit::SendOne(Mouse({edge.x + step * 5, edge.y}, 0));
  }
  // Still held: the window has grown, and the canvas with it has been
  // presented at its new width.
  RECT during = {};
  const bool repainted = testkit::WaitUntil(
      [&] {
        GetWindowRect(app.window, &during);
        return during.right - during.left > widthBefore + 50 && FrameWidth() > 650 && Frames() > framesBefore;
      },
      kStepMs);
  EXPECT_TRUE(GetAsyncKeyState(VK_LBUTTON) < 0) << "the button is no longer held";
  EXPECT_TRUE(repainted) << "window " << during.right - during.left << " wide (before: " << widthBefore
                         << "), last frame " << FrameWidth() << " wide, frames " << Frames() << " (before: "
                         << framesBefore << ")";

  testkit::SendOne(Mouse({edge.x + 100, edge.y}, MOUSEEVENTF_LEFTUP));
  EXPECT_TRUE(app.Running());
}

}  // namespace
