// Every way the user ends killswitch ends it promptly with status 0; a
// click on "Close" while a box is open waits until the box is dismissed.
#include <windows.h>

#include <gtest/gtest.h>

#include "testkit/killswitch_driver.h"
#include "testkit/wait.h"
#include "testkit/window.h"

namespace {

using namespace killswitch_driver;

struct TEnding {
  const char* name;
  void (*end)(const TKillSwitch& app);
};

void ClickMessage(const TKillSwitch& app) { PostMessageW(app.button, BM_CLICK, 0, 0); }

void RealClick(const TKillSwitch& app) {
  SetForegroundWindow(app.window);
  const POINT at = CentreOnScreen(app.button);
  INPUT click[] = {Mouse(at, 0), Mouse(at, MOUSEEVENTF_LEFTDOWN), Mouse(at, MOUSEEVENTF_LEFTUP)};
  SendInput(3, click, sizeof(INPUT));
}

// The button takes the focus from a press that is released away from it
// (which is no click), then Space presses it.
void SpaceOnFocusedButton(const TKillSwitch& app) {
  SetForegroundWindow(app.window);
  const POINT on = CentreOnScreen(app.button);
  RECT button;
  GetWindowRect(app.button, &button);
  const POINT off = {on.x, button.top - 40};
  INPUT press[] = {Mouse(on, 0), Mouse(on, MOUSEEVENTF_LEFTDOWN), Mouse(off, 0), Mouse(off, MOUSEEVENTF_LEFTUP)};
  SendInput(4, press, sizeof(INPUT));
  testkit::WaitUntil(
      [&] {
        GUITHREADINFO gui{};
        gui.cbSize = sizeof gui;
        return GetGUIThreadInfo(GetWindowThreadProcessId(app.window, nullptr), &gui) && gui.hwndFocus == app.button;
      },
      5000);
  ASSERT_TRUE(app.Running()) << "a press released off the button counted as a click";
  PressKey(VK_SPACE);
}

void CloseMessage(const TKillSwitch& app) { PostMessageW(app.window, WM_CLOSE, 0, 0); }

void SystemMenuClose(const TKillSwitch& app) { PostMessageW(app.window, WM_SYSCOMMAND, SC_CLOSE, 0); }

void AltF4(const TKillSwitch& app) {
  SetForegroundWindow(app.window);
  testkit::WaitUntil([&] { return GetForegroundWindow() == app.window; }, 5000);
  PressWithAlt(VK_F4);
}

// The platform asks the program to quit (AppTerminate): the system asks
// whether the session may end, or the thread is told to quit.
void SessionEnd(const TKillSwitch& app) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(app.window, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, kExitMs, &result);
}

void QuitMessage(const TKillSwitch& app) {
  PostThreadMessageW(GetWindowThreadProcessId(app.window, nullptr), WM_QUIT, 0, 0);
}

const TEnding kEndings[] = {
    {"BM_CLICK on Close", ClickMessage},
    {"mouse click on Close", RealClick},
    {"Space on the focused Close", SpaceOnFocusedButton},
    {"WM_CLOSE", CloseMessage},
    {"system menu Close", SystemMenuClose},
    {"Alt+F4", AltF4},
    {"session end", SessionEnd},
    {"WM_QUIT", QuitMessage},
};

class KillSwitchEnding : public ::testing::TestWithParam<TEnding> {};

TEST_P(KillSwitchEnding, EndsWithStatusZero) {
  TKillSwitch app;
  ASSERT_EQ(app.Start(), "");
  GetParam().end(app);
  DWORD code = 1;
  ASSERT_TRUE(app.WaitExit(kExitMs, &code)) << GetParam().name << " did not end the program";
  EXPECT_EQ(code, 0u) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Ways, KillSwitchEnding, ::testing::ValuesIn(kEndings),
                         [](const ::testing::TestParamInfo<TEnding>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c) name += isalnum(*c) ? *c : '_';
                           return name;
                         });

TEST(KillSwitchEndingWithABoxOpen, CloseClickIsHandledAfterTheBox) {
  TKillSwitch app;
  ASSERT_EQ(app.Start(), "");
  PostMessageW(app.window, WM_HOTKEY, 1, MAKELPARAM(MOD_ALT, 0x50));
  HWND box = app.WaitNewMessageBox({}, kStepMs);
  ASSERT_NE(box, nullptr);

  // Sent, not posted: once it returns the box's own loop has dispatched the
  // click, so the button's GadgetAction is queued while the box is open.
  DWORD_PTR result = 0;
  ASSERT_TRUE(SendMessageTimeoutW(app.button, BM_CLICK, 0, 0, SMTO_NORMAL, kStepMs, &result));
  DWORD code = 1;
  EXPECT_FALSE(app.WaitExit(1500, &code)) << "the click was handled while the box was open";
  EXPECT_TRUE(IsWindow(box));

  EXPECT_TRUE(testkit::CloseMessageBox(box));
  ASSERT_TRUE(app.WaitExit(kExitMs, &code)) << "the click waiting in the queue was lost";
  EXPECT_EQ(code, 0u);
}

// The canvas has the focus at start and raises mouse and key events; the
// loop takes them and does nothing. Escape and Enter are no shortcuts:
// there is no dialog manager behind the window.
TEST(KillSwitchIgnoredInput, ClicksAndKeysOnTheCanvasEndNothing) {
  TKillSwitch app;
  ASSERT_EQ(app.Start(), "");
  SetForegroundWindow(app.window);
  testkit::WaitUntil([&] { return GetForegroundWindow() == app.window; }, 5000);
  RECT canvas;
  GetWindowRect(app.canvas, &canvas);
  const POINT at = {canvas.left + 40, canvas.top + 40};
  INPUT click[] = {Mouse(at, 0), Mouse(at, MOUSEEVENTF_LEFTDOWN), Mouse(at, MOUSEEVENTF_LEFTUP),
                   Mouse(at, MOUSEEVENTF_RIGHTDOWN), Mouse(at, MOUSEEVENTF_RIGHTUP)};
  SendInput(5, click, sizeof(INPUT));
  for (WORD key : {WORD{'A'}, WORD{VK_SPACE}, WORD{VK_RETURN}, WORD{VK_ESCAPE}}) PressKey(key);
  PressWithAlt('X');
  DWORD code = 0;
  EXPECT_FALSE(app.WaitExit(1500, &code)) << "input on the canvas ended the program with " << code;
  EXPECT_TRUE(app.MessageBoxes().empty());
}

}  // namespace
