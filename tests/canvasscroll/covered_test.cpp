// canvasscroll's viewport as the screen shows it once a window that lay over
// it has gone, in every way of the table the screen tests share.
#include <gtest/gtest.h>

#include <string>

#include "canvasscroll_checks.h"
#include "testkit/cover.h"
#include "testkit/screen.h"
#include "testkit/wait.h"

namespace {

using namespace canvasscroll_checks;

// A window lies over the viewport for a while and goes
// (testkit::kCoverCases: the test's own, another program's, a native X
// window; closed or moved away, having taken the activation or not): soon
// after, the screen shows the scrolled picture there again, though the
// program may hear nothing of it.
class CanvasScrollCovered : public ::testing::TestWithParam<testkit::TCoverCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.Start(L"coords.png", true));
    ASSERT_TRUE(app.FindWindows());
    ASSERT_TRUE(app.Scroll(app.horizontalBar, SB_THUMBPOSITION, 100));
    ASSERT_EQ(app.Settle(), StatusFor(100, 0));
    ASSERT_TRUE(app.Quiet());
    // Where a child window's OpenGL never reaches the screen (Debian's Wine
    // 8.0), the frame the drawing layer keeps still shows once it stays.
    if (!testkit::WaitUntil([&] { return screen.Matches(app); }, 3000)) {
      ASSERT_FALSE(testkit::CanvasesReachScreen())
          << screen.wrong << " of " << screen.shown << " pixels of the viewport differ from the canvas at first";
      GTEST_SKIP() << "this Wine shows neither a child window's OpenGL nor the frame kept beneath it";
    }
  }

  TCanvasScroll app;
  TViewportOnScreen screen;
};

TEST_P(CanvasScrollCovered, WholeAgainOnceTheWindowAboveGoes) {
  constexpr DWORD kShowMs = 5000;
  RECT canvas, view, visible;
  GetWindowRect(app.canvas, &canvas);
  GetClientRect(app.panel, &view);
  MapWindowPoints(app.panel, nullptr, reinterpret_cast<POINT*>(&view), 2);
  ASSERT_TRUE(IntersectRect(&visible, &canvas, &view));
  // Over the middle of the viewport.
  const RECT over = {visible.left + 60, visible.top + 60, visible.right - 60, visible.bottom - 60};
  const std::string unavailable = testkit::TCover::Unavailable(GetParam());
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  testkit::TCover cover;
  ASSERT_EQ(cover.Show(GetParam(), over), "");
  ASSERT_TRUE(testkit::PumpUntil([&] { return !screen.Matches(app) && screen.shown > 0; }, kShowMs))
      << "the cover never showed on the screen";
  testkit::PumpUntil([] { return false; }, 1000);
  ASSERT_EQ(cover.Go(), "");
  const std::string late = testkit::WaitWholeAgain(
      [&] { return screen.Matches(app); },
      [&] {
        return std::to_string(screen.wrong) + " of " + std::to_string(screen.shown) +
               " pixels of the viewport still differ from the canvas on the screen";
      },
      GetTickCount64());
  EXPECT_EQ(late, "") << "the window above gone";
  EXPECT_EQ(WaitForSingleObject(app.Process().handle, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the program ended";
}

INSTANTIATE_TEST_SUITE_P(AnotherWindow, CanvasScrollCovered, ::testing::ValuesIn(testkit::kCoverCases),
                         [](const ::testing::TestParamInfo<testkit::TCoverCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
