// What killswitch's canvas presents, read from its test variant
// killswitch_probe, which writes each presented back buffer to a file: the
// splash picture at the top-left, pixel for pixel, and black everywhere else.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "testkit/killswitch_driver.h"
#include "testkit/killswitch_splash.h"
#include "testkit/process.h"
#include "testkit/screen.h"
#include "testkit/wait.h"
#include "testkit/window.h"

namespace {

using namespace killswitch_driver;

class KillSwitchFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    splash = LoadSplash(&why);
    ASSERT_TRUE(splash) << why;
    ASSERT_EQ(splash->width, 600);
    ASSERT_EQ(splash->height, 300);

    captures = testkit::NewTempFolder(L"killswitch-frames");
    ASSERT_EQ(app.Start(L"killswitch_probe.exe", {{L"PLATFORM_FRAME_CAPTURE", captures}}), "");
  }

  void TearDown() override {
    DeleteFileW((captures + L"\\frame-latest.ppm").c_str());
    DeleteFileW((captures + L"\\frame-count.txt").c_str());
    RemoveDirectoryW(captures.c_str());
  }

  // Waits for a frame after the first `after` ones and reads it. NOTE:
  // under Wine the frame's file could not be read at times while the
  // program replaced it with the next frame's, so it is read again.
  bool NextFrame(long after, testkit::TPpmImage& frame) {
    return testkit::WaitUntil(
        [&] {
          return testkit::ReadFrameCount(captures) > after &&
                 testkit::ReadPPM(captures + L"\\frame-latest.ppm", frame);
        },
        kStartMs);
  }

  bool SplashShown(const testkit::TPpmImage& frame) const {
    for (int y = 0; y < 300; ++y) {
      for (int x = 0; x < 600; ++x) {
        if (frame.Pixel(x, y) != (splash->PixelRGBA(x, y) & 0xFFFFFF)) return false;
      }
    }
    return true;
  }

  // The picture at the top-left, black in the rest of the frame.
  void ExpectSplashOnBlack(const testkit::TPpmImage& frame) {
    ASSERT_GE(frame.width, 600);
    ASSERT_GE(frame.height, 300);
    long wrong = 0;
    long notBlack = 0;
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        if (x < 600 && y < 300) {
          if (frame.Pixel(x, y) != (splash->PixelRGBA(x, y) & 0xFFFFFF)) ++wrong;
        } else if (frame.Pixel(x, y) != 0) {
          ++notBlack;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "pixels of the picture that differ from Splash.jpg, in a " << frame.width << "x"
                        << frame.height << " frame";
    EXPECT_EQ(notBlack, 0) << "pixels outside the picture that are not black";
  }

  std::unique_ptr<TPixmap> splash;
  std::wstring captures;
  TKillSwitch app;
};

TEST_F(KillSwitchFrame, FirstFrameIsTheSplashWithBlackBelow) {
  testkit::TPpmImage frame;
  ASSERT_TRUE(NextFrame(0, frame)) << "no frame was presented";
  EXPECT_EQ(frame.width, 600);
  EXPECT_EQ(frame.height, 330);
  ExpectSplashOnBlack(frame);
}

// Repaints after start-up go through the kit behind the hook: asking for
// one, and resizing the window, each bring a new frame of the new size.
TEST_F(KillSwitchFrame, RepaintsAfterInvalidationAndResize) {
  testkit::TPpmImage frame;
  ASSERT_TRUE(NextFrame(0, frame));
  long count = testkit::ReadFrameCount(captures);

  InvalidateRect(app.canvas, nullptr, FALSE);
  ASSERT_TRUE(NextFrame(count, frame)) << "no frame after InvalidateRect";
  {
    SCOPED_TRACE("after InvalidateRect");
    ExpectSplashOnBlack(frame);
  }
  count = testkit::ReadFrameCount(captures);

  ASSERT_TRUE(SetWindowPos(app.window, nullptr, 0, 0, 760, 460, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
  RECT canvas{};
  ASSERT_TRUE(testkit::WaitUntil(
      [&] {
        GetClientRect(app.canvas, &canvas);
        return canvas.right > 600;
      },
      5000));
  // A frame of the canvas's new size follows by itself.
  ASSERT_TRUE(testkit::WaitUntil(
      [&] { return NextFrame(count, frame) && frame.width == canvas.right && frame.height == canvas.bottom; },
      kStartMs))
      << "frame " << frame.width << "x" << frame.height << ", canvas " << canvas.right << "x" << canvas.bottom;
  // NOTE: under Wine 8.0 the first frame or two after a resize came out
  // all black (the picture was drawn, but the child window's OpenGL surface
  // takes its new size a little late); the frames after them were right.
  // So repaints are asked for until one shows the picture, for a while.
  testkit::WaitUntil(
      [&] {
        count = testkit::ReadFrameCount(captures);
        InvalidateRect(app.canvas, nullptr, FALSE);
        return NextFrame(count, frame) && frame.width == canvas.right && frame.height == canvas.bottom &&
               SplashShown(frame);
      },
      10000);
  EXPECT_EQ(frame.width, canvas.right);
  EXPECT_EQ(frame.height, canvas.bottom);
  SCOPED_TRACE("after the resize");
  ExpectSplashOnBlack(frame);
}

// Minimised and restored, the window asks the canvas to paint again: a new
// frame with the picture.
TEST_F(KillSwitchFrame, RepaintsAfterMinimiseAndRestore) {
  testkit::TPpmImage frame;
  ASSERT_TRUE(NextFrame(0, frame));
  const long count = testkit::ReadFrameCount(captures);
  ShowWindow(app.window, SW_MINIMIZE);
  testkit::WaitUntil([&] { return IsIconic(app.window) != FALSE; }, 5000);
  ShowWindow(app.window, SW_RESTORE);
  ASSERT_TRUE(NextFrame(count, frame)) << "no frame after the window was restored";
  ExpectSplashOnBlack(frame);
}

// A paint asked for while a kill's box is open waits in the queue: the
// frame comes once the box is dismissed and the hook has returned.
TEST_F(KillSwitchFrame, PaintWhileABoxIsOpenWaitsForTheBox) {
  testkit::TPpmImage frame;
  ASSERT_TRUE(NextFrame(0, frame));
  PostMessageW(app.window, WM_HOTKEY, 1, MAKELPARAM(MOD_ALT, 0x50));
  HWND box = app.WaitNewMessageBox({}, kStepMs);
  ASSERT_NE(box, nullptr);
  const long count = testkit::ReadFrameCount(captures);
  InvalidateRect(app.canvas, nullptr, FALSE);
  // The box's own loop dispatches the canvas's WM_PAINT; the loop that
  // would present is not running.
  ASSERT_TRUE(testkit::WaitUntil([&] { return !GetUpdateRect(app.canvas, nullptr, FALSE); }, kStepMs));
  testkit::PumpUntil([] { return false; }, 1000);
  EXPECT_EQ(testkit::ReadFrameCount(captures), count) << "a frame was presented while the box was open";

  EXPECT_TRUE(testkit::CloseMessageBox(box));
  ASSERT_TRUE(NextFrame(count, frame)) << "the paint waiting in the queue was lost";
  ExpectSplashOnBlack(frame);
}

}  // namespace
