// Alt+P as a user presses it: stand-ins for the game's processes end, and
// one box says what came of it, readable on the screen while it is open.
// Also Alt+P while a box is open, and a second killswitch that finds Alt+P
// taken.
//
// NOTE: under Wine a RegisterHotKey hotkey fires only for key presses that
// reach the Wine server of the program: while one of its windows has the X
// focus, or from SendInput of a process of the same prefix, which is how
// these tests press it. On Windows SendInput is the keyboard as well.
#include <windows.h>

#include <algorithm>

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
    EXPECT_EQ(wintest::WaitShownOnScreen(box, kShowMs), "");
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
  EXPECT_EQ(wintest::WaitShownOnScreen(inner, kShowMs), "") << "the second box, over the first";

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
// a hotkey message. The repeats that queued while the commands ran belong
// to that run; one that comes while the box is open runs the commands again
// and opens a second box over it, and while that is open further repeats
// run the commands again but open no third box. Held for 300 repeats, the
// program stays alive with at most two boxes, and "Close" works once they
// are dismissed.
TEST_F(KillSwitchHotkey, HeldAltPStaysAtTwoBoxesAndCloseStillWorks) {
  constexpr int kRepeats = 300;
  SetForegroundWindow(app.window);
  wintest::WaitUntil([&] { return GetForegroundWindow() == app.window; }, 5000);
  wintest::SendOne(Key(VK_MENU, 0));
  std::size_t mostBoxes = 0;
  for (int i = 0; i < kRepeats; ++i) {
    wintest::SendOne(Key(0x50, 0));
    Sleep(i % 10 == 0 ? 30 : 5);  // faster than a keyboard repeats, a little slower now and then
    if (i % 10 == 0) mostBoxes = std::max(mostBoxes, app.MessageBoxes().size());
  }
  wintest::SendOne(Key(0x50, KEYEVENTF_KEYUP));
  wintest::SendOne(Key(VK_MENU, KEYEVENTF_KEYUP));
  ASSERT_TRUE(app.Running()) << "killswitch died while Alt+P was held";

  // Dismissed innermost first until none has come for a while (the last
  // repeats may still be running the commands).
  for (int round = 0; round < 20; ++round) {
    std::vector<HWND> boxes = app.MessageBoxes();
    if (boxes.empty()) {
      if (!wintest::WaitUntil([&] { return !app.MessageBoxes().empty(); }, 2000)) break;
      boxes = app.MessageBoxes();
    }
    mostBoxes = std::max(mostBoxes, boxes.size());
    ASSERT_LE(boxes.size(), 2u);
    HWND inner = boxes.front();
    for (HWND box : boxes) {
      if (GetWindow(box, GW_OWNER) != nullptr && GetWindow(box, GW_OWNER) != app.window) inner = box;
    }
    EXPECT_TRUE(wintest::CloseMessageBox(inner));
  }
  EXPECT_TRUE(app.MessageBoxes().empty());
  EXPECT_GE(mostBoxes, 1u);
  EXPECT_LE(mostBoxes, 2u);
  ASSERT_TRUE(app.Running());

  // "Close", clicked as a user clicks it.
  const POINT close = CentreOnScreen(app.button);
  wintest::SendOne(Mouse(close, 0));
  wintest::SendOne(Mouse(close, MOUSEEVENTF_LEFTDOWN));
  wintest::SendOne(Mouse(close, MOUSEEVENTF_LEFTUP));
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
  EXPECT_EQ(wintest::WaitShownOnScreen(box, kShowMs), "");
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
