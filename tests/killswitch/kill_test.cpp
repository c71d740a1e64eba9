// Alt+P as a user presses it: stand-ins for the game's processes end, and
// one box says what came of it. Also Alt+P while a box is open, and a second
// killswitch that finds Alt+P taken.
//
// NOTE: under Wine a RegisterHotKey hotkey fires only for key presses that
// reach the Wine server of the program: while one of its windows has the X
// focus, or from SendInput of a process of the same prefix, which is how
// these tests press it. On Windows SendInput is the keyboard as well.
#include <windows.h>

#include <gtest/gtest.h>

#include "killswitch_driver.h"

namespace {

using namespace killswitch_test;

const std::wstring kKilled = L"Elite Dangerous Process killed!";
const std::wstring kNotRunning = L"No Elite Dangerous process was running.";

class KillSwitchHotkey : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(app.Start(), ""); }

  // Presses Alt+P with the given window in the foreground (as the game
  // would be), then expects one box with text and dismisses it. The box
  // belongs to killswitch's window when that is the active one, and to no
  // window while another program is in the foreground.
  void PressAltPExpecting(HWND foreground, const std::wstring& text) {
    SetForegroundWindow(foreground);
    wintest::WaitUntil([&] { return GetForegroundWindow() == foreground; }, 5000);
    PressWithAlt(0x50);
    HWND box = app.WaitNewMessageBox({}, kStepMs);
    ASSERT_NE(box, nullptr) << "no box after Alt+P";
    EXPECT_EQ(wintest::MessageBoxText(box), text);
    EXPECT_EQ(GetWindow(box, GW_OWNER), foreground == app.window ? app.window : nullptr);
    EXPECT_EQ(app.MessageBoxes().size(), 1u);
    EXPECT_TRUE(wintest::CloseMessageBox(box));
  }

  TKillSwitch app;
};

TEST_F(KillSwitchHotkey, EndsBothThenOneThenSaysNoneWasRunning) {
  TGameFolder games;
  wintest::TProcess game32, game64;
  ASSERT_NE(games.Start(L"EliteDangerous32.exe", &game32), nullptr);
  HWND window64 = games.Start(L"EliteDangerous64.exe", &game64);
  ASSERT_NE(window64, nullptr);

  PressAltPExpecting(window64, kKilled);
  // Both commands ran before the box: neither stand-in is left. (taskkill
  // /f ends a process with TerminateProcess, which returns before the
  // process has gone, so its handle may be signalled a moment later.)
  EXPECT_EQ(WaitForSingleObject(game32.handle, kExitMs), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(game64.handle, kExitMs), WAIT_OBJECT_0);

  wintest::TProcess again64;
  HWND window = games.Start(L"EliteDangerous64.exe", &again64);
  ASSERT_NE(window, nullptr);
  PressAltPExpecting(window, kKilled);
  EXPECT_EQ(WaitForSingleObject(again64.handle, kExitMs), WAIT_OBJECT_0);

  PressAltPExpecting(app.window, kNotRunning);
  EXPECT_TRUE(app.Running());
}

TEST_F(KillSwitchHotkey, AltPWhileABoxIsOpenOpensASecondBoxOverIt) {
  SetForegroundWindow(app.window);
  PressWithAlt(0x50);
  HWND outer = app.WaitNewMessageBox({}, kStepMs);
  ASSERT_NE(outer, nullptr);

  PressWithAlt(0x50);
  HWND inner = app.WaitNewMessageBox({outer}, kStepMs);
  ASSERT_NE(inner, nullptr) << "Alt+P with a box open gave no second box";
  EXPECT_EQ(wintest::MessageBoxText(inner), kNotRunning);

  // Innermost first; the outer one stays until it is dismissed itself.
  EXPECT_TRUE(wintest::CloseMessageBox(inner));
  EXPECT_TRUE(IsWindow(outer));
  EXPECT_TRUE(wintest::CloseMessageBox(outer));
  EXPECT_TRUE(app.Running());

  // And the hotkey works as before.
  PressAltPExpecting(app.window, kNotRunning);
}

// Alt+P held down: the keyboard's auto-repeat sends further key-downs of P
// without a key-up, and as the registration has no MOD_NOREPEAT each one is
// a hotkey message. Each runs the whole sequence once the thread dispatches
// it, the later ones inside the box of the earlier: boxes open one over
// another and are dismissed innermost first.
TEST_F(KillSwitchHotkey, HeldAltPRunsOnceForEveryRepeatNested) {
  constexpr int kPresses = 3;
  SetForegroundWindow(app.window);
  wintest::WaitUntil([&] { return GetForegroundWindow() == app.window; }, 5000);
  INPUT keys[kPresses + 3];
  keys[0] = Key(VK_MENU, 0);
  for (int i = 1; i <= kPresses; ++i) keys[i] = Key(0x50, 0);
  keys[kPresses + 1] = Key(0x50, KEYEVENTF_KEYUP);
  keys[kPresses + 2] = Key(VK_MENU, KEYEVENTF_KEYUP);
  SendInput(kPresses + 3, keys, sizeof(INPUT));

  std::vector<HWND> boxes;  // in the order they opened, outermost first
  for (int i = 0; i < kPresses; ++i) {
    HWND box = app.WaitNewMessageBox(boxes, kStepMs);
    ASSERT_NE(box, nullptr) << "only " << boxes.size() << " of " << kPresses << " boxes opened";
    EXPECT_EQ(wintest::MessageBoxText(box), kNotRunning);
    boxes.push_back(box);
  }
  for (int i = kPresses - 1; i >= 0; --i) {
    EXPECT_TRUE(wintest::CloseMessageBox(boxes[i]));
    for (int outer = 0; outer < i; ++outer) EXPECT_TRUE(IsWindow(boxes[outer])) << "box " << outer;
  }
  EXPECT_TRUE(app.Running());
  EXPECT_TRUE(app.MessageBoxes().empty());

  PostMessageW(app.window, WM_CLOSE, 0, 0);
  DWORD code = 1;
  ASSERT_TRUE(app.WaitExit(kExitMs, &code));
  EXPECT_EQ(code, 0u);
}

TEST(KillSwitchSecondInstance, WarnsThatAltPIsTakenAndRunsOn) {
  TKillSwitch first;
  ASSERT_EQ(first.Start(), "");

  TKillSwitch second;
  second.process = wintest::StartProgram(BesideTests(L"killswitch.exe"), L"", wintest::ExeDirectory());
  ASSERT_TRUE(second.process);
  HWND box = second.WaitNewMessageBox({}, kStartMs);
  ASSERT_NE(box, nullptr) << "the second killswitch said nothing about Alt+P";
  const std::wstring text = wintest::MessageBoxText(box);
  const std::wstring head = L"Alt+P could not be registered as the kill hotkey: ";
  const std::wstring tail = L". Another program may hold it.";
  EXPECT_EQ(text.substr(0, head.size()), head) << "text: " << std::string(text.begin(), text.end());
  ASSERT_GT(text.size(), head.size() + tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  EXPECT_TRUE(wintest::CloseMessageBox(box));

  // It runs on without the hotkey, and closes normally.
  HWND window = wintest::FindProcessWindow(second.Pid(), kTitle, kStartMs);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(WaitForInputIdle(second.process.handle, kStartMs), 0u);
  EXPECT_TRUE(second.Running());
  PostMessageW(window, WM_CLOSE, 0, 0);
  DWORD code = 1;
  EXPECT_TRUE(second.WaitExit(kExitMs, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(first.Running());
}

}  // namespace
