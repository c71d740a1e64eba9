// canvasscroll's horizontal scroll bar pressed and held with the mouse: the
// canvas and the status follow the thumb or the arrow while the button is
// still down.
#include <gtest/gtest.h>

#include <atomic>
#include <cwchar>
#include <string>

#include "canvasscroll_checks.h"
#include "testkit/input.h"
#include "testkit/thread.h"
#include "testkit/wait.h"

namespace {

using namespace canvasscroll_checks;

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
  const bool followed = testkit::WaitUntil(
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
    if (LeftButtonHeld()) testkit::SendOne(testkit::Mouse({bar.left + 1, middle}, MOUSEEVENTF_LEFTUP));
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
  testkit::SendOne(testkit::Mouse(thumb, 0));
  testkit::SendOne(testkit::Mouse(thumb, MOUSEEVENTF_LEFTDOWN));
  for (int step = 1; step <= 15; ++step) {
    Sleep(20);
    testkit::SendOne(testkit::Mouse({thumb.x + step * 4, thumb.y}, 0));
  }
  EXPECT_TRUE(FollowsWhileHeld(app, framesBefore, 1));

  // Dragged further, still held: it follows again.
  int scrollX = 0, scrollY = 0;
  ASSERT_TRUE(StatusOffsets(app, scrollX, scrollY));
  const long framesHeld = app.Frames();
  for (int step = 1; step <= 10; ++step) {
    Sleep(20);
    testkit::SendOne(testkit::Mouse({thumb.x + 60 + step * 4, thumb.y}, 0));
  }
  EXPECT_TRUE(FollowsWhileHeld(app, framesHeld, scrollX + 1));

  testkit::SendOne(testkit::Mouse({thumb.x + 100, thumb.y}, MOUSEEVENTF_LEFTUP));
  const int position = ScrollState(app.horizontalBar).position;
  EXPECT_TRUE(testkit::WaitUntil([&] { return app.Status() == StatusFor(position, 0); }, kEventMs))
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
  testkit::SendOne(testkit::Mouse(thumb, 0));
  testkit::SendOne(testkit::Mouse(thumb, MOUSEEVENTF_LEFTDOWN));
  const long framesBefore = app.Frames();

  // The canvas's place is set by the paint that presents it, so each move
  // of the canvas seen is a frame shown somewhere new.
  std::atomic<bool> moving{true};
  std::atomic<int> moves{0};
  testkit::TThread watcher([&] {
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
    testkit::SendOne(testkit::Mouse({thumb.x + offset, thumb.y}, 0));
    Sleep(5);
  }
  moving = false;
  watcher.Join();
  const bool held = LeftButtonHeld();
  const long framesHeld = app.Frames();
  testkit::SendOne(testkit::Mouse({thumb.x + offset, thumb.y}, MOUSEEVENTF_LEFTUP));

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
  testkit::SendOne(testkit::Mouse(rightArrow, 0));
  testkit::SendOne(testkit::Mouse(rightArrow, MOUSEEVENTF_LEFTDOWN));
  EXPECT_TRUE(FollowsWhileHeld(app, framesBefore, 5)) << "a single click moves it by 1";
  testkit::SendOne(testkit::Mouse(rightArrow, MOUSEEVENTF_LEFTUP));
  const int position = ScrollState(app.horizontalBar).position;
  EXPECT_GE(position, 5);
  EXPECT_TRUE(testkit::WaitUntil([&] { return app.Status() == StatusFor(position, 0); }, kEventMs))
      << Narrow(app.Status()) << ", bar at " << position;
}

}  // namespace
