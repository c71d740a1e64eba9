// canvasscroll's status bar: the offsets appear with the first event.
#include <gtest/gtest.h>

#include <string>

#include "canvasscroll_checks.h"
#include "testkit/wait.h"

namespace {

using namespace canvasscroll_checks;

TEST(CanvasScrollStatus, OffsetsAppearWithTheFirstEvent) {
  TCanvasScroll app;
  ASSERT_TRUE(app.Start(L"coords.png", false));
  ASSERT_TRUE(app.FindWindows());
  // NOTE: the kit's window raises WindowActivate as it is shown, during
  // start-up, so that event is already queued when the loop first waits;
  // from outside, the empty status bar can be seen only if the read wins
  // that race. Either way it reads nothing else.
  const std::wstring early = app.Status();
  EXPECT_TRUE(early.empty() || early == StatusFor(0, 0)) << Narrow(early);
  ASSERT_TRUE(app.Quiet());  // the start-up events are handled

  ASSERT_TRUE(canvasscroll_driver::SetStatusBarText(app.Process().handle, app.statusBar, L""));
  PostMessageW(app.canvas, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
  EXPECT_TRUE(testkit::WaitUntil([&] { return app.Status() == StatusFor(0, 0); }, kEventMs))
      << Narrow(app.Status());
}

}  // namespace
