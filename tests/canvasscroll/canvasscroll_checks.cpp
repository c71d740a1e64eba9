/*
 * Checks canvasscroll's picture in two places, in the frames it records and on the screen, against
 * colours computed from each pixel's position. ExpectPaintedAt polls until a new frame and the
 * canvas's move have both been seen, and only then reads the frame file. Matches judges a single
 * reading of the screen, so a test polls it and reports the counts left by the last try.
 */
#include "canvasscroll_checks.h"

#include <cstdio>

#include "testkit/wait.h"

namespace canvasscroll_checks {

std::wstring StatusFor(int scrollX, int scrollY) {
  return L"ImgX=" + std::to_wstring(scrollX) + L", ImgY=" + std::to_wstring(scrollY);
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

std::uint32_t CoordinatePixel(int x, int y) {
  // For (300, 520) red is 44, green is 8 and blue is 1 | 2 << 4 = 33, which gives 0x21082C.
  // Positions stay distinct while x and y are below 4096.
  return static_cast<std::uint32_t>((x & 255) | (y & 255) << 8 | ((x >> 8) | (y >> 8) << 4) << 16);
}

::testing::AssertionResult FrameShowsPicture(const testkit::TPpmImage& frame, int pictureWidth, int pictureHeight) {
  if (frame.width != 800 || frame.height != 600) {
    return ::testing::AssertionFailure() << "frame is " << frame.width << "x" << frame.height;
  }
  long wrong = 0;
  char first[128] = "";
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const std::uint32_t expected = x < pictureWidth && y < pictureHeight ? CoordinatePixel(x, y) : 0;
      const std::uint32_t actual = frame.Pixel(x, y);
      // Every wrong pixel is counted, but only the first is described.
      if (actual != expected && wrong++ == 0) {
        std::snprintf(first, sizeof first, "first at (%d,%d): %06lx, expected %06lx", x, y,
                      static_cast<unsigned long>(actual), static_cast<unsigned long>(expected));
      }
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " pixels differ, " << first;
}

void ExpectPaintedAt(const TCanvasScroll& app, long framesBefore, int scrollX, int scrollY, int pictureWidth,
                     int pictureHeight) {
  POINT origin = {};
  const bool painted = testkit::WaitUntil(
      [&] {
        // Kept outside the lambda so that the failure message can print the last place seen.
        origin = app.CanvasOrigin();
        return app.Frames() > framesBefore && origin.x == -scrollX && origin.y == -scrollY;
      },
      kEventMs);
  // A failed ASSERT_TRUE returns from this function only; the calling test goes on unless it
  // checks for that itself.
  ASSERT_TRUE(painted) << "frames " << app.Frames() << " (before: " << framesBefore << "), canvas at (" << origin.x
                       << "," << origin.y << "), expected (" << -scrollX << "," << -scrollY << "), "
                       << (GetUpdateRect(app.canvas, nullptr, FALSE) ? "a paint waiting" : "no paint asked for");
  const RECT canvas = canvasscroll_driver::RectIn(app.canvas, app.panel);
  EXPECT_EQ(canvas.right - canvas.left, 800);
  EXPECT_EQ(canvas.bottom - canvas.top, 600);
  testkit::TPpmImage frame;
  ASSERT_TRUE(app.LastFrame(frame));
  EXPECT_TRUE(FrameShowsPicture(frame, pictureWidth, pictureHeight));
}

bool TViewportOnScreen::Matches(const TCanvasScroll& app) {
  RECT canvas, view, visible;
  GetWindowRect(app.canvas, &canvas);
  GetClientRect(app.panel, &view);
  MapWindowPoints(app.panel, nullptr, reinterpret_cast<POINT*>(&view), 2);
  // Reset on each call, so a polled object does not add up its tries and an early return leaves
  // both at 0.
  shown = wrong = 0;
  if (!IntersectRect(&visible, &canvas, &view)) return false;
  RECT bars[2];
  GetWindowRect(app.horizontalBar, &bars[0]);
  GetWindowRect(app.verticalBar, &bars[1]);
  testkit::TPpmImage screen;
  if (!testkit::ReadScreen(visible, screen)) return false;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      const POINT at{visible.left + x, visible.top + y};
      if (PtInRect(&bars[0], at) || PtInRect(&bars[1], at)) continue;
      ++shown;
      // The canvas's left edge may lie outside the viewport: with canvas.left at 200 and at.x at
      // 300, the screen must show the picture's column 100.
      if (screen.Pixel(x, y) != CoordinatePixel(at.x - canvas.left, at.y - canvas.top)) ++wrong;
    }
  }
  // A viewport with no canvas pixel to compare does not count as a match.
  return shown > 0 && wrong == 0;
}

}  // namespace canvasscroll_checks
