// A box of the program's opened from inside one of the system's modal loops
// (as killswitch's hotkey opens its box: from a window procedure, wherever
// the messages are being dispatched) while the user moves a window by its
// title bar. Once the box is dismissed with the button still down, the loop
// goes on; the events that waited under the box must reach the program at
// once, not with the loop's next move.
//
// NOTE: under Xvfb without a window manager Wine draws no frame, so there is
// no title bar to grab; in a Wine virtual desktop (explorer /desktop=NAME,WxH)
// Wine draws the frames and runs the system's own moving loop. The test
// program makes one and moves onto it before it makes any window; on
// Windows the same runs on a desktop of its own.
#include <atomic>

#include "gui_test_support.h"
#include "platform/runtime.h"
#include "platform/state.h"
#include "platform/system.h"
#include "platform/win32/system.h"

#include "message_pump.h"  // the backend's own, through platform_win32_internals
#include "testkit/desktop.h"
#include "testkit/input.h"
#include "testkit/process.h"
#include "testkit/thread.h"
#include "testkit/wait.h"
#include "testkit/window.h"

namespace {

constexpr wchar_t kDesktop[] = L"PumpBoxDrag";

class BoxDuringAMove : public GuiTest {
 protected:
  static void SetUpTestSuite() { desktop = new wintest::TVirtualDesktop(kDesktop); }
  static void TearDownTestSuite() {
    delete desktop;
    desktop = nullptr;
  }

  void SetUp() override {
    ASSERT_EQ(desktop->Problem(), "");
    GuiTest::SetUp();
    previous_ = PlatformState().system;
    SetSystemDriver(&driver_);
    boxDriver = &driver_;
  }
  void TearDown() override {
    if (GetAsyncKeyState(VK_LBUTTON) < 0) wintest::SendOne(wintest::Mouse({0, 0}, MOUSEEVENTF_LEFTUP));
    SetSystemDriver(previous_);
    GuiTest::TearDown();
  }

  static void CALLBACK OpenBoxInsideTheLoop(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    openedDuringTheMove = MessagePump().State() == TPumpState::Dragging;
    boxDriver->Notify("a box opened inside the move", false);
  }

  static inline wintest::TVirtualDesktop* desktop = nullptr;
  static inline TWin32SystemDriver* boxDriver = nullptr;
  static inline bool openedDuringTheMove = false;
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

  wintest::SendOne(wintest::Mouse(caption, 0));
  wintest::SendOne(wintest::Mouse(caption, MOUSEEVENTF_LEFTDOWN));
  std::atomic<bool> closed{false};
  std::atomic<bool> rescued{false};
  std::atomic<bool> dismissed{false};
  wintest::TThread user([&] {
    // On the test's desktop, to find the box there and give it input.
    SetThreadDesktop(desktop->Handle());
    for (int step = 1; step <= 10; ++step) {
      Sleep(20);
      wintest::SendOne(wintest::Mouse({caption.x + step * 5, caption.y + step * 2}, 0));
    }
    const HWND box = wintest::FindMessageBox(L"Pump move", GetCurrentProcessId(), 10000);
    PostMessageW(frame, WM_CLOSE, 0, 0);
    Sleep(300);
    wintest::SendOne(wintest::Key(VK_RETURN, 0));
    wintest::SendOne(wintest::Key(VK_RETURN, KEYEVENTF_KEYUP));
    if (box != nullptr && !wintest::WaitUntil([&] { return !IsWindow(box); }, 3000)) wintest::CloseMessageBox(box);
    dismissed = true;
    // The mouse rests, the button held, until the close has come or 3 s
    // have passed.
    for (int waited = 0; waited < 3000 && !closed; waited += 20) Sleep(20);
    if (!closed) rescued = true;
    wintest::SendOne(wintest::Mouse({caption.x + 60, caption.y + 20}, MOUSEEVENTF_LEFTUP));
  });

  // The moving loop starts from the wait's dispatch of the press; the
  // timer comes from inside it once the window has been moved a while.
  SetTimer(nullptr, 0, 400, OpenBoxInsideTheLoop);
  bool heldAtTheClose = false;
  {
    wintest::TWatchdog close("the close request that waited under the box, from WaitEvent", kWaitEventMs);
    while (WaitEvent() != WindowClose) {
    }
    heldAtTheClose = LeftButtonHeld() && !rescued;
    closed = true;
  }
  user.Join();
  EXPECT_TRUE(dismissed);
  EXPECT_TRUE(openedDuringTheMove) << "the box opened outside the moving loop";
  EXPECT_EQ(CurrentEvent().source, window);
  EXPECT_TRUE(heldAtTheClose) << "the close that waited under the box came only once the mouse did something";

  // The moving loop ends with the release.
  ASSERT_TRUE(PostMessageW(frame, WM_CLOSE, 0, 0));
  {
    wintest::TWatchdog close("a close request after the move, from WaitEvent", kWaitEventMs);
    while (WaitEvent() != WindowClose) {
    }
  }
  EXPECT_FALSE(LeftButtonHeld());
  SetAppTitle("");
}

}  // namespace
