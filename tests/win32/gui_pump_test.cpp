// The wait for events under the system's modal loops: an event raised while
// a scroll bar follows a held mouse button reaches WaitEvent at once; a box
// of the program's opened in the middle of a drag ends the drag if the
// button went up under it, and leaves it going if the button stayed down;
// a paint or close request raised while the queue is full is not lost.
#include <atomic>

#include "gui_test_support.h"
#include "platform/runtime.h"
#include "platform/state.h"
#include "platform/system.h"
#include "system_driver.h"  // the backend's own, through platform_win32_internals

#include "testkit/input.h"
#include "testkit/thread.h"
#include "testkit/window.h"

namespace {

bool LeftButtonHeld() { return GetAsyncKeyState(VK_LBUTTON) < 0; }

class PumpTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    previous_ = PlatformState().system;
    SetSystemDriver(&driver_);
  }
  void TearDown() override {
    SetSystemDriver(previous_);
    GuiTest::TearDown();
  }

  // A window titled title with a horizontal scroll bar, in front, and the
  // program's title the same (the box's caption); the bar's thumb pressed
  // and moved right by 40 px, the button left down.
  TGadget* StartThumbDrag(const std::string& title, TGadget** window, POINT* thumb) {
    SetAppTitle(title);
    *window = MakeWindow(40, 300, 400, 200, WindowTitleBar, title);
    TGadget* slider = Make(GadgetSlider, *window, 20, 40, 300, 20, SliderScrollBar | SliderHorizontal);
    if (slider == nullptr) return nullptr;
    slider->SetRange(100, 1000);
    SetForegroundWindow(NativeHandle(*window));
    if (!PumpUntil([&] { return GetForegroundWindow() == NativeHandle(*window); })) return nullptr;
    Settle();
    *thumb = ThumbCentre(NativeHandle(slider));
    testkit::SendOne(testkit::Mouse(*thumb, 0));
    testkit::SendOne(testkit::Mouse(*thumb, MOUSEEVENTF_LEFTDOWN));
    for (int step = 1; step <= 5; ++step) testkit::SendOne(testkit::Mouse({thumb->x + step * 8, thumb->y}, 0));
    return slider;
  }

  // Once the dragged slider's first position has come out of WaitEvent, the
  // program opens a box and waits until it is dismissed; the slider's
  // position then.
  int OpenABoxDuringTheDrag(TGadget* slider) {
    {
      testkit::TWatchdog action("a position of the dragged slider from WaitEvent", kWaitEventMs);
      while (WaitEvent() != GadgetAction || CurrentEvent().source != slider) {
      }
    }
    {
      testkit::TWatchdog dismissed("the box opened during the drag to be dismissed", kWaitEventMs);
      driver_.Notify("a box in the middle of a drag", false);
    }
    return slider->SliderPosition();
  }

  TWin32SystemDriver driver_;
  TSystemDriver* previous_ = nullptr;
};

// The button goes down on the thumb and the mouse moves right, and the
// button stays down: the scroll bar's tracking loop runs inside the wait for
// as long as it is held. The positions it raises must come out of WaitEvent
// while the button is still held. Should they not, a helper lets go of the
// button after 10 s, so that the test fails instead of hanging.
TEST_F(PumpTest, EventsRaisedWhileAScrollBarTracksTheHeldButtonReachWaitEvent) {
  TGadget* window = MakeWindow(40, 40, 400, 200, WindowTitleBar, "Pump");
  TGadget* slider = Make(GadgetSlider, window, 20, 40, 300, 20, SliderScrollBar | SliderHorizontal);
  ASSERT_NE(slider, nullptr);
  slider->SetRange(100, 1000);
  const HWND bar = NativeHandle(slider);
  SetForegroundWindow(NativeHandle(window));
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == NativeHandle(window); }));
  Settle();

  const POINT thumb = ThumbCentre(bar);
  testkit::SendOne(testkit::Mouse(thumb, 0));
  testkit::SendOne(testkit::Mouse(thumb, MOUSEEVENTF_LEFTDOWN));
  std::atomic<bool> released{false};
  std::atomic<bool> rescued{false};
  testkit::TThread mover([&] {
    for (int step = 1; step <= 20 && !released; ++step) {
      Sleep(20);
      testkit::SendOne(testkit::Mouse({thumb.x + step * 4, thumb.y}, 0));
    }
    for (int waited = 0; waited < 10000 && !released; waited += 20) Sleep(20);
    if (!released) {
      rescued = true;
      testkit::SendOne(testkit::Mouse({thumb.x + 80, thumb.y}, MOUSEEVENTF_LEFTUP));
    }
  });

  int moved = 0;
  bool heldThroughout = true;
  testkit::TWatchdog positions("three positions of the dragged slider from WaitEvent", kWaitEventMs);
  while (moved < 3 && !rescued) {
    if (WaitEvent() != GadgetAction || CurrentEvent().source != slider) continue;
    ++moved;
    heldThroughout = heldThroughout && LeftButtonHeld() && !rescued;
    EXPECT_GT(CurrentEvent().data, 0);
    EXPECT_EQ(CurrentEvent().data, slider->SliderPosition());
  }
  EXPECT_EQ(moved, 3);
  EXPECT_TRUE(heldThroughout) << "the positions came only once the button was let go";
  EXPECT_FALSE(rescued);

  released = true;
  testkit::SendOne(testkit::Mouse({thumb.x + 80, thumb.y}, MOUSEEVENTF_LEFTUP));
  mover.Join();
  // Once the tracking loop has ended, the wait dispatches as before.
  ASSERT_TRUE(PostMessageW(NativeHandle(window), WM_CLOSE, 0, 0));
  {
    testkit::TWatchdog close("the posted close request from WaitEvent after the drag", kWaitEventMs);
    while (WaitEvent() != WindowClose) {
    }
  }
  EXPECT_EQ(CurrentEvent().source, window);
  EXPECT_FALSE(LeftButtonHeld());
}

// The program opens a box of its own while the thumb is dragged, and the
// button goes up while the box is open: the box's loop takes that release.
// Once the box is dismissed the drag must be over, not go on following a
// mouse with no button held.
TEST_F(PumpTest, ABoxOpenedDuringADragEndsTheDragWithIt) {
  TGadget* window = nullptr;
  POINT thumb = {};
  TGadget* slider = StartThumbDrag("Pump box", &window, &thumb);
  ASSERT_NE(slider, nullptr);
  testkit::TThread user([&] {
    HWND box = testkit::FindMessageBox(L"Pump box", GetCurrentProcessId(), 10000);
    testkit::SendOne(testkit::Mouse({thumb.x + 40, thumb.y}, MOUSEEVENTF_LEFTUP));
    Sleep(200);
    if (box) testkit::CloseMessageBox(box);
    Sleep(300);
    for (int step = 1; step <= 10; ++step) {
      Sleep(20);
      testkit::SendOne(testkit::Mouse({thumb.x + 40 + step * 10, thumb.y}, 0));
    }
    Sleep(500);
    PostMessageW(NativeHandle(window), WM_CLOSE, 0, 0);
  });

  const int afterBox = OpenABoxDuringTheDrag(slider);
  {
    testkit::TWatchdog close("the close request posted after the box, from WaitEvent", kWaitEventMs);
    while (WaitEvent() != WindowClose) {
    }
  }
  user.Join();
  EXPECT_GT(afterBox, 0);
  EXPECT_EQ(slider->SliderPosition(), afterBox) << "the thumb followed the mouse after the drag had ended";
  SetAppTitle("");
}

// The program opens a box while the thumb is dragged, and the button stays
// down while the box is dismissed: the drag is not over, and the thumb
// goes on following the mouse, its positions coming out of WaitEvent.
TEST_F(PumpTest, AThumbHeldWhileABoxIsDismissedStillFollowsTheMouse) {
  TGadget* window = nullptr;
  POINT thumb = {};
  TGadget* slider = StartThumbDrag("Pump held", &window, &thumb);
  ASSERT_NE(slider, nullptr);
  std::atomic<bool> done{false};
  testkit::TThread user([&] {
    const HWND box = testkit::FindMessageBox(L"Pump held", GetCurrentProcessId(), 10000);
    Sleep(200);
    testkit::SendOne(testkit::Key(VK_RETURN, 0));
    testkit::SendOne(testkit::Key(VK_RETURN, KEYEVENTF_KEYUP));
    if (box != nullptr && !testkit::WaitUntil([&] { return !IsWindow(box); }, 3000)) testkit::CloseMessageBox(box);
    Sleep(300);
    for (int step = 1; step <= 15 && !done; ++step) {
      Sleep(30);
      testkit::SendOne(testkit::Mouse({thumb.x + 40 + step * 10, thumb.y}, 0));
    }
    for (int waited = 0; waited < 3000 && !done; waited += 20) Sleep(20);
    testkit::SendOne(testkit::Mouse({thumb.x + 190, thumb.y}, MOUSEEVENTF_LEFTUP));
    PostMessageW(NativeHandle(window), WM_CLOSE, 0, 0);
  });

  const int afterBox = OpenABoxDuringTheDrag(slider);
  int moved = 0;
  bool heldThroughout = true;
  {
    // Positions beyond the one the box left, while the button is still
    // held; the release, and a close after it, come 3 s after the last
    // move at the latest.
    testkit::TWatchdog positions("positions of the thumb after the box, from WaitEvent", kWaitEventMs);
    while (moved < 3) {
      const int id = WaitEvent();
      if (id == WindowClose) break;
      if (id != GadgetAction || CurrentEvent().source != slider) continue;
      if (CurrentEvent().data <= afterBox) continue;
      heldThroughout = heldThroughout && LeftButtonHeld();
      ++moved;
    }
  }
  done = true;
  user.Join();
  EXPECT_GT(afterBox, 0);
  EXPECT_EQ(moved, 3) << "the thumb no longer followed the mouse once the box was dismissed";
  EXPECT_TRUE(heldThroughout);

  ASSERT_TRUE(PostMessageW(NativeHandle(window), WM_CLOSE, 0, 0));
  {
    testkit::TWatchdog close("a close request after the drag, from WaitEvent", kWaitEventMs);
    while (WaitEvent() != WindowClose) {
    }
  }
  SetAppTitle("");
}

// The program's own loop cannot take events while something else runs the
// messages (here the test's pump, as a modal loop would): 300 mouse moves
// over the canvas fill the queue. A paint of the canvas (which validates its
// area, so the system does not ask again) and close requests then come.
// Once the queue is drained there is exactly one paint and one close.
TEST_F(PumpTest, PaintAndCloseRaisedWhileTheQueueIsFullComeOnceItDrains) {
  TGadget* window = MakeWindow(40, 40, 300, 300, WindowTitleBar, "Full");
  TGadget* canvas = Make(GadgetCanvas, window, 0, 0, 200, 200, 0);
  ASSERT_NE(canvas, nullptr);
  const HWND canvasHandle = NativeHandle(canvas);
  Settle();

  for (int i = 0; i < 300; ++i) SendMessageW(canvasHandle, WM_MOUSEMOVE, 0, MAKELPARAM(i % 200, i / 2));
  ASSERT_EQ(EventQueue().Size(), TEventQueue::Capacity);
  const std::uint64_t dropped = EventQueue().Dropped();
  EXPECT_GT(dropped, 0u);

  InvalidateRect(canvasHandle, nullptr, FALSE);
  UpdateWindow(canvasHandle);
  EXPECT_FALSE(GetUpdateRect(canvasHandle, nullptr, FALSE)) << "the canvas validates its area at once";
  PostMessageW(NativeHandle(window), WM_CLOSE, 0, 0);
  PostMessageW(NativeHandle(window), WM_CLOSE, 0, 0);
  PumpMessages();
  EXPECT_EQ(EventQueue().Dropped(), dropped) << "a paint or close request was dropped";

  const std::vector<TEvent> events = TakeEvents();
  const std::vector<TEvent> paints = EventsWithId(events, GadgetPaint);
  ASSERT_EQ(paints.size(), 1u);
  EXPECT_EQ(paints[0].source, canvas);
  const std::vector<TEvent> closes = EventsWithId(events, WindowClose);
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].source, window);
  EXPECT_EQ(events.back().id, WindowClose) << "behind what was waiting";
  EXPECT_TRUE(TakeEvents().empty());
}

}  // namespace
