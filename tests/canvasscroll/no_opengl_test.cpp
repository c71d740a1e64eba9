// canvasscroll on a display without OpenGL (scripts/test-wine <name>-nogl):
// the canvas is all it shows, so it says in a box that it cannot show it and
// why, read from the screen, and ends with status 1 once the box is
// dismissed.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "testkit/canvasscroll_driver.h"
#include "testkit/opengl_display.h"
#include "testkit/process.h"
#include "testkit/screen.h"
#include "testkit/window.h"

namespace {

using canvasscroll_driver::TCanvasScroll;

TEST(CanvasScrollWithoutOpenGL, SaysWhyInABoxAndEnds) {
  ASSERT_FALSE(testkit::DisplayOffersOpenGL()) << "needs a display without OpenGL (scripts/test-wine <name>-nogl)";
  TCanvasScroll app;
  ASSERT_TRUE(app.Start(L"coords.png", false));
  const HWND box =
      testkit::FindMessageBox(canvasscroll_driver::kTitle, app.Process().pid, canvasscroll_driver::kStartMs);
  ASSERT_TRUE(box) << "no message box";
  const std::wstring text = testkit::MessageBoxText(box);
  const std::wstring head = L"Cannot show the canvas: it needs OpenGL, and none can be had here (";
  EXPECT_EQ(text.substr(0, head.size()), head);
  // The step that failed, with the system's reason.
  EXPECT_EQ(text.substr(head.size()),
            L"ChoosePixelFormat found no pixel format with OpenGL on this display).");
  EXPECT_EQ(testkit::WaitShownOnScreen(box, canvasscroll_driver::kEventMs), "");
  ASSERT_TRUE(testkit::CloseMessageBox(box));
  DWORD code = 0;
  ASSERT_TRUE(testkit::WaitExit(app.Process(), canvasscroll_driver::kEventMs, &code));
  EXPECT_EQ(code, 1u);
}

}  // namespace
