// The notification box as a person sees it while it is open: its pixels read
// from the screen, not from the box's own DC. A plain MessageBoxW and a black
// window of the test's own are the controls: the check passes on the one and
// fails on the other. Then the kit's box where the programs open theirs:
// from a window procedure inside the wait for events, over a canvas with an
// OpenGL context, while paints and input come in and wait in the queue.
#include <cstdio>

#include "gui_test_support.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/state.h"
#include "platform/system.h"
#include "system_driver.h"  // the backend's own, through platform_win32_internals

#include "testkit/input.h"
#include "testkit/screen.h"
#include "testkit/thread.h"
#include "testkit/window.h"

namespace {

using testkit::TThread;

constexpr DWORD kShowMs = 5000;
constexpr DWORD kFindMs = 10000;

// Dismisses a box of this process from another thread of it. A box that
// stays would keep the thread that opened it inside its loop for ever, so
// the test ends here instead, saying why.
void DismissOrEnd(HWND box) {
  if (testkit::CloseMessageBox(box)) return;
  std::fprintf(stderr, "the box could not be dismissed within 5 s: the test cannot go on\n");
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), 1);
}

TEST(ScreenCheck, PassesOnAPlainMessageBoxAndFailsOnABlackWindow) {
  TThread plain([] { MessageBoxW(nullptr, L"A plain box of the test.", L"Plain box", MB_OK | MB_ICONINFORMATION); });
  HWND box = testkit::FindMessageBox(L"Plain box", GetCurrentProcessId(), kFindMs);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(testkit::WaitShownOnScreen(box, kShowMs), "");
  DismissOrEnd(box);
  plain.Join();

  // The control that must fail: a window of a class whose background is
  // black, which the system erases and paints with nothing else.
  WNDCLASSW blackClass{};
  blackClass.lpfnWndProc = DefWindowProcW;
  blackClass.hInstance = GetModuleHandleW(nullptr);
  blackClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  blackClass.lpszClassName = L"BlackBox";
  RegisterClassW(&blackClass);
  HWND black = CreateWindowExW(WS_EX_TOPMOST, L"BlackBox", L"", WS_POPUP | WS_VISIBLE, 200, 200, 300, 110, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(black, nullptr);
  UpdateWindow(black);
  const std::string why = testkit::WaitShownOnScreen(black, 1000);
  EXPECT_NE(why, "") << "a black window passed for a box";
  DestroyWindow(black);
}

class NotifyOnScreen : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    previous_ = PlatformState().system;
    SetSystemDriver(&driver_);
    SetAppTitle("Box on screen");
  }
  void TearDown() override {
    SetSystemDriver(previous_);
    GuiTest::TearDown();
  }

  TWin32SystemDriver driver_;
  TSystemDriver* previous_ = nullptr;
};

constexpr UINT kNotifyNow = WM_APP + 7;

LRESULT CALLBACK NotifyingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kNotifyNow) {
    SystemDriver()->Notify("The box must show while it is open.", wParam != 0);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// As in killswitch: a window covered by a canvas that has presented a
// frame, and the box opened by a window procedure that the wait for events
// runs. While the box is open the canvas is asked to repaint and the mouse
// moves over it, so paints and input events wait in the queue meanwhile.
TEST_F(NotifyOnScreen, BoxOpenedInsideTheWaitOverACanvasShowsWhileOpen) {
  TGadget* window = MakeWindow(120, 120, 600, 330, kResizableFrame, "Box owner");
  TGadget* canvas = Make(GadgetCanvas, window, 0, 0, 600, 330, 0);
  ASSERT_NE(canvas->CanvasGraphics(), nullptr);
  ASSERT_TRUE(SetGraphics(canvas->CanvasGraphics()));
  Flip(0);
  const HWND frame = NativeHandle(window);
  const HWND canvasHandle = NativeHandle(canvas);
  SetForegroundWindow(frame);
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == frame; }));
  Settle();

  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = NotifyingProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"NotifyOnScreen";
  RegisterClassW(&windowClass);
  HWND notifier = CreateWindowExW(0, L"NotifyOnScreen", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(notifier, nullptr);

  for (WPARAM serious : {WPARAM{0}, WPARAM{1}}) {
    SCOPED_TRACE(serious ? "serious" : "not serious");
    std::string whileOpen = "no box appeared";
    std::string afterPaint = "no box appeared";
    TThread watcher([&] {
      HWND box = testkit::FindMessageBox(L"Box on screen", GetCurrentProcessId(), kFindMs);
      // A close request ends the wait below whatever happened here.
      if (box == nullptr) {
        PostMessageW(frame, WM_CLOSE, 0, 0);
        return;
      }
      whileOpen = testkit::WaitShownOnScreen(box, kShowMs);
      InvalidateRect(canvasHandle, nullptr, FALSE);
      RECT canvasRect;
      GetWindowRect(canvasHandle, &canvasRect);
      testkit::SendOne(testkit::Mouse({canvasRect.left + 20, canvasRect.top + 20}, 0));
      testkit::SendOne(testkit::Mouse({canvasRect.left + 30, canvasRect.top + 25}, 0));
      Sleep(300);
      afterPaint = testkit::WaitShownOnScreen(box, kShowMs);
      DismissOrEnd(box);
      PostMessageW(frame, WM_CLOSE, 0, 0);
    });
    PostMessageW(notifier, kNotifyNow, serious, 0);
    // The box opens inside this wait, which returns once it is dismissed.
    WaitEvent();
    watcher.Join();
    EXPECT_EQ(whileOpen, "");
    EXPECT_EQ(afterPaint, "") << "once a paint and input came while it was open";
    Settle();
  }
  DestroyWindow(notifier);
}

}  // namespace
