// The hook on killswitch's window: any WM_HOTKEY does the kill's work, and
// every other message still reaches the GUI kit behind it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "testkit/killswitch_driver.h"
#include "testkit/wait.h"
#include "testkit/window.h"

namespace {

using namespace killswitch_driver;

class KillSwitchHook : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(app.Start(), ""); }
  TKillSwitch app;
};

TEST_F(KillSwitchHook, HotkeyMessageWithAnyIdentifierRunsTheKill) {
  for (WPARAM id : {WPARAM{1}, WPARAM{7}}) {
    // Not so soon after the one before that the two are one where the hook
    // tells repeats apart (held_key.h: the longest first-repeat delay and
    // slack): a message posted the moment the box is gone may come before
    // the hook's release watch has had a turn.
    if (id != 1) testkit::PumpUntil([] { return false; }, 1500);
    PostMessageW(app.window, WM_HOTKEY, id, MAKELPARAM(MOD_ALT, 0x50));
    HWND box = app.WaitNewMessageBox({}, kStepMs);
    ASSERT_NE(box, nullptr) << "identifier " << id;
    EXPECT_EQ(testkit::MessageBoxText(box), L"No Elite Dangerous process was running.");
    EXPECT_TRUE(testkit::CloseMessageBox(box));
  }
  EXPECT_TRUE(app.Running());
}

// Sizing reaches the kit through the hook: the canvas follows all four
// edges, and the button keeps its size with its centre at the same fraction
// of the canvas.
TEST_F(KillSwitchHook, CanvasFollowsTheWindowWhenItIsResized) {
  RECT before;
  GetClientRect(app.window, &before);
  ASSERT_TRUE(SetWindowPos(app.window, nullptr, 0, 0, 840, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
  RECT after;
  GetClientRect(app.window, &after);
  ASSERT_NE(after.right, before.right);
  const LONG width = 600 + (after.right - before.right);
  const LONG height = 330 + (after.bottom - before.bottom);

  RECT canvas{};
  const bool followed = testkit::WaitUntil(
      [&] {
        canvas = RectInParent(app.canvas);
        return canvas.right - canvas.left == width && canvas.bottom - canvas.top == height;
      },
      5000);
  EXPECT_TRUE(followed) << "canvas " << canvas.right - canvas.left << "x" << canvas.bottom - canvas.top
                        << ", expected " << width << "x" << height;
  EXPECT_EQ(canvas.left, 0);
  EXPECT_EQ(canvas.top, 0);

  const RECT button = RectInParent(app.button);
  EXPECT_EQ(button.right - button.left, 120);
  EXPECT_EQ(button.bottom - button.top, 30);
  // The centre (300, 205) of a 600 × 330 canvas keeps its fraction.
  const double centreX = (button.left + button.right) / 2.0;
  const double centreY = (button.top + button.bottom) / 2.0;
  EXPECT_NEAR(centreX, 300.0 * width / 600, 1.0);
  EXPECT_NEAR(centreY, 205.0 * height / 330, 1.0);

  // Maximised and back: the canvas again follows.
  ShowWindow(app.window, SW_MAXIMIZE);
  testkit::WaitUntil([&] { return IsZoomed(app.window) != FALSE; }, 5000);
  RECT maximised;
  GetClientRect(app.window, &maximised);
  EXPECT_TRUE(testkit::WaitUntil(
      [&] {
        const RECT c = RectInParent(app.canvas);
        return c.right - c.left == 600 + (maximised.right - before.right) &&
               c.bottom - c.top == 330 + (maximised.bottom - before.bottom);
      },
      5000));
}

}  // namespace
