// A box of the program's opened from inside one of the system's modal loops
// (as killswitch's hotkey opens its box: from a window procedure, wherever
// the messages are being dispatched) while the user moves a window by its
// title bar, resizes it by its border or drags a scroll bar's thumb. The
// events raised while it is open wait until it is dismissed, and then come
// in the order they were raised; dismissed with the button still down, the
// loop goes on, and the events that waited under the box reach the program
// at once, not with the loop's next move.
//
// NOTE: under Xvfb without a window manager Wine draws no frame, so there is
// no title bar to grab; in a Wine virtual desktop (explorer /desktop=NAME,WxH)
// Wine draws the frames and runs the system's own moving loop. The test
// program makes one and moves onto it before it makes any window; on
// Windows the same runs on a desktop of its own.
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "gui_test_support.h"
#include "platform/runtime.h"
#include "platform/state.h"
#include "platform/system.h"

#include "message_pump.h"  // the backend's own, through platform_win32_internals
#include "system_driver.h"
#include "wide_text.h"
#include "testkit/desktop.h"
#include "testkit/input.h"
#include "testkit/process.h"
#include "testkit/thread.h"
#include "testkit/wait.h"
#include "testkit/window.h"

namespace {

constexpr wchar_t kDesktop[] = L"PumpBoxDrag";

class BoxDuringAMove : public testkit::TOnVirtualDesktop<GuiTest, kDesktop> {
 protected:
  void SetUp() override {
    ASSERT_EQ(desktop->Problem(), "");
    GuiTest::SetUp();
    previous_ = PlatformState().system;
    SetSystemDriver(&driver_);
    boxDriver = &driver_;
  }
  void TearDown() override {
    if (GetAsyncKeyState(VK_LBUTTON) < 0) testkit::SendOne(testkit::Mouse({0, 0}, MOUSEEVENTF_LEFTUP));
    SetSystemDriver(previous_);
    GuiTest::TearDown();
  }

  static void CALLBACK OpenBoxInsideTheLoop(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    openedDuringTheDrag = MessagePump().State() == TPumpState::Dragging;
    boxOpen = true;
    boxDriver->Notify("a box opened inside the drag", false);
    boxOpen = false;
    boxClosed = true;
  }

  static inline TWin32SystemDriver* boxDriver = nullptr;
  static inline bool openedDuringTheDrag = false;
  static inline bool boxOpen = false;    // OpenBoxInsideTheLoop's box is on the screen
  static inline bool boxClosed = false;  // and has been dismissed
  TWin32SystemDriver driver_;
  TSystemDriver* previous_ = nullptr;
};

bool LeftButtonHeld() { return GetAsyncKeyState(VK_LBUTTON) < 0; }

// The window is moved by its title bar, and a box opens from inside the
// moving loop (a thread timer's procedure, which that loop dispatches like
// any other message); a close request comes while it is open and waits.
// The box is dismissed with Enter while the button stays down and the
// mouse rests, so the moving loop itself raises nothing.
TEST_F(BoxDuringAMove, EventsThatWaitedUnderTheBoxComeAtOnceWhileTheButtonRestsHeld) {
  SetAppTitle("Pump move");
  TGadget* window = MakeWindow(100, 100, 400, 200, WindowTitleBar, "Pump move");
  const HWND frame = NativeHandle(window);
  SetForegroundWindow(frame);
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == frame; }));
  Settle();

  RECT outer;
  ASSERT_TRUE(GetWindowRect(frame, &outer));
  POINT client = {0, 0};
  ClientToScreen(frame, &client);
  const POINT caption = {(outer.left + outer.right) / 2, (outer.top + client.y) / 2};
  ASSERT_EQ(SendMessageW(frame, WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)), HTCAPTION)
      << "the title bar is not where it was looked for";

  testkit::SendOne(testkit::Mouse(caption, 0));
  testkit::SendOne(testkit::Mouse(caption, MOUSEEVENTF_LEFTDOWN));
  std::atomic<bool> closed{false};
  std::atomic<bool> rescued{false};
  std::atomic<bool> dismissed{false};
  testkit::TThread user([&] {
    // On the test's desktop, to find the box there and give it input.
    SetThreadDesktop(desktop->Handle());
    for (int step = 1; step <= 10; ++step) {
      Sleep(20);
      testkit::SendOne(testkit::Mouse({caption.x + step * 5, caption.y + step * 2}, 0));
    }
    const HWND box = testkit::FindMessageBox(L"Pump move", GetCurrentProcessId(), 10000);
    PostMessageW(frame, WM_CLOSE, 0, 0);
    Sleep(300);
    testkit::SendOne(testkit::Key(VK_RETURN, 0));
    testkit::SendOne(testkit::Key(VK_RETURN, KEYEVENTF_KEYUP));
    if (box != nullptr && !testkit::WaitUntil([&] { return !IsWindow(box); }, 3000)) testkit::CloseMessageBox(box);
    dismissed = true;
    // The mouse rests, the button held, until the close has come or 3 s
    // have passed.
    for (int waited = 0; waited < 3000 && !closed; waited += 20) Sleep(20);
    if (!closed) rescued = true;
    testkit::SendOne(testkit::Mouse({caption.x + 60, caption.y + 20}, MOUSEEVENTF_LEFTUP));
  });

  // The moving loop starts from the wait's dispatch of the press; the
  // timer comes from inside it once the window has been moved a while.
  SetTimer(nullptr, 0, 400, OpenBoxInsideTheLoop);
  bool heldAtTheClose = false;
  {
    testkit::TWatchdog close("the close request that waited under the box, from WaitEvent", kWaitEventMs);
    while (WaitEvent() != WindowClose) {
    }
    heldAtTheClose = LeftButtonHeld() && !rescued;
    closed = true;
  }
  user.Join();
  EXPECT_TRUE(dismissed);
  EXPECT_TRUE(openedDuringTheDrag) << "the box opened outside the moving loop";
  EXPECT_EQ(CurrentEvent().source, window);
  EXPECT_TRUE(heldAtTheClose) << "the close that waited under the box came only once the mouse did something";

  // The moving loop ends with the release.
  ASSERT_TRUE(PostMessageW(frame, WM_CLOSE, 0, 0));
  {
    testkit::TWatchdog close("a close request after the move, from WaitEvent", kWaitEventMs);
    while (WaitEvent() != WindowClose) {
    }
  }
  EXPECT_FALSE(LeftButtonHeld());
  SetAppTitle("");
}

POINT Centre(HWND hwnd) {
  RECT rect = {};
  GetWindowRect(hwnd, &rect);
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Where a person presses to start each of the three loops, and which way
// the mouse then goes.
enum class TModalLoop { Move, Resize, Thumb };

struct TPress {
  POINT at;
  POINT step;
};

TPress PressFor(TModalLoop loop, HWND frame, HWND bar) {
  RECT outer = {};
  GetWindowRect(frame, &outer);
  POINT client = {0, 0};
  ClientToScreen(frame, &client);
  switch (loop) {
    case TModalLoop::Move: return {{(outer.left + outer.right) / 2, (outer.top + client.y) / 2}, {5, 2}};
    case TModalLoop::Resize: return {{outer.right - 2, (outer.top + outer.bottom) / 2}, {5, 0}};
    case TModalLoop::Thumb: return {ThumbCentre(bar), {6, 0}};
  }
  return {};
}

// The button goes down (on the title bar, on the right border, on the
// thumb) and the mouse moves; from inside the loop that follows it a box
// opens. The button goes up under the box, which takes the release, and
// while the box is open the person clicks a button of another window of the
// program's, that window's canvas is asked for a paint, and a close request
// comes for that window. The program's loop sees none of them while the box
// is open; once OK is clicked, all of them, in that order, and the drag is
// over.
TEST_F(BoxDuringAMove, EventsRaisedUnderABoxOpenedInsideADragWaitForItsEndAndComeInOrder) {
  const struct {
    const char* what;
    TModalLoop loop;
    LRESULT hit;  // what the frame says lies under the press
  } drags[] = {
      {"a window moved by its title bar", TModalLoop::Move, HTCAPTION},
      {"a window resized by its border", TModalLoop::Resize, HTRIGHT},
      {"a scroll bar's thumb dragged", TModalLoop::Thumb, HTCLIENT},
  };
  int round = 0;
  for (const auto& drag : drags) {
    SCOPED_TRACE(drag.what);
    const std::string title = "Box in a drag " + std::to_string(++round);
    SetAppTitle(title);
    TGadget* dragged = MakeWindow(60, 60, 420, 220, kResizableFrame, title);
    TGadget* bar = Make(GadgetSlider, dragged, 20, 40, 300, 20, SliderScrollBar | SliderHorizontal);
    TGadget* other = MakeWindow(560, 60, 400, 300, WindowTitleBar, "Beside " + title);
    TGadget* button = Make(GadgetButton, other, 20, 16, 120, 30, 0, "Press");
    TGadget* canvas = Make(GadgetCanvas, other, 20, 60, 200, 100, 0);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(canvas, nullptr);
    bar->SetRange(100, 1000);
    const HWND frame = NativeHandle(dragged);
    const HWND otherFrame = NativeHandle(other);
    const HWND canvasHandle = NativeHandle(canvas);
    SetForegroundWindow(frame);
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == frame; }));
    Settle();

    const TPress press = PressFor(drag.loop, frame, NativeHandle(bar));
    ASSERT_EQ(SendMessageW(frame, WM_NCHITTEST, 0, MAKELPARAM(press.at.x, press.at.y)), drag.hit)
        << "the press is not where it was looked for";
    const POINT onButton = Centre(NativeHandle(button));
    const POINT released = {press.at.x + 10 * press.step.x, press.at.y + 10 * press.step.y};

    openedDuringTheDrag = false;
    boxClosed = false;
    std::atomic<bool> found{false};
    std::atomic<bool> clickedOk{false};
    testkit::SendOne(testkit::Mouse(press.at, 0));
    testkit::SendOne(testkit::Mouse(press.at, MOUSEEVENTF_LEFTDOWN));
    testkit::TThread user([&] {
      SetThreadDesktop(desktop->Handle());
      for (int step = 1; step <= 10; ++step) {
        Sleep(20);
        testkit::SendOne(testkit::Mouse({press.at.x + step * press.step.x, press.at.y + step * press.step.y}, 0));
      }
      const HWND box = testkit::FindMessageBox(Wide(title), GetCurrentProcessId(), 10000);
      found = box != nullptr;
      Sleep(100);
      testkit::SendOne(testkit::Mouse(released, MOUSEEVENTF_LEFTUP));
      Sleep(100);
      testkit::SendOne(testkit::Mouse(onButton, 0));
      testkit::SendOne(testkit::Mouse(onButton, MOUSEEVENTF_LEFTDOWN));
      testkit::SendOne(testkit::Mouse(onButton, MOUSEEVENTF_LEFTUP));
      Sleep(200);
      InvalidateRect(canvasHandle, nullptr, FALSE);  // as the system asks for a paint
      Sleep(200);
      PostMessageW(otherFrame, WM_CLOSE, 0, 0);
      Sleep(300);
      if (box == nullptr) return;
      const HWND ok = GetDlgItem(box, IDOK);
      if (ok != nullptr) {
        const POINT onOk = Centre(ok);
        testkit::SendOne(testkit::Mouse(onOk, 0));
        testkit::SendOne(testkit::Mouse(onOk, MOUSEEVENTF_LEFTDOWN));
        testkit::SendOne(testkit::Mouse(onOk, MOUSEEVENTF_LEFTUP));
      }
      clickedOk = testkit::WaitUntil([&] { return !IsWindow(box); }, 3000);
      if (!clickedOk) testkit::CloseMessageBox(box);
      // The end of what the test waits for: this comes after the box
      // whatever came before it.
      Sleep(200);
      PostMessageW(frame, WM_CLOSE, 0, 0);
    });

    struct TSeen {
      int id;
      TGadget* source;
    };
    std::vector<TSeen> underTheBox;
    std::vector<TSeen> afterTheBox;
    SetTimer(nullptr, 0, 400, OpenBoxInsideTheLoop);
    {
      testkit::TWatchdog events("the events raised under the box, and a close after it, from WaitEvent",
                                kWaitEventMs);
      for (;;) {
        const int id = WaitEvent();
        const TSeen seen = {id, CurrentEvent().source};
        if (boxOpen) {
          underTheBox.push_back(seen);
        } else if (boxClosed) {
          afterTheBox.push_back(seen);
        }
        if (id == WindowClose && seen.source == dragged && boxClosed) break;
      }
    }
    user.Join();
    EXPECT_TRUE(found) << "no box came";
    EXPECT_TRUE(clickedOk) << "the box did not go with a click on its OK";
    EXPECT_TRUE(openedDuringTheDrag) << "the box opened outside the drag's loop";
    std::string taken;
    for (const TSeen& seen : underTheBox) {
      char id[16];
      std::snprintf(id, sizeof id, " 0x%04X", static_cast<unsigned>(seen.id));
      taken += id;
    }
    EXPECT_TRUE(underTheBox.empty()) << "the program's loop took events while the box was open, ids" << taken;

    std::vector<std::string> raised;
    for (const TSeen& seen : afterTheBox) {
      if (seen.id == GadgetAction && seen.source == button) raised.push_back("the click");
      if (seen.id == GadgetPaint && seen.source == canvas) raised.push_back("the paint");
      if (seen.id == WindowClose && seen.source == other) raised.push_back("the close");
    }
    EXPECT_EQ(raised, (std::vector<std::string>{"the click", "the paint", "the close"}));

    // The box took the release: the drag ended with it.
    ASSERT_TRUE(PostMessageW(frame, WM_CLOSE, 0, 0));
    {
      testkit::TWatchdog close("a close request after the drag, from WaitEvent", kWaitEventMs);
      while (WaitEvent() != WindowClose || CurrentEvent().source != dragged) {
      }
    }
    EXPECT_FALSE(MessagePump().DragUnderWay());
    EXPECT_FALSE(LeftButtonHeld());
  }
  SetAppTitle("");
}

}  // namespace
