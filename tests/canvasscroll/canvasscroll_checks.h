// What canvasscroll's end-to-end tests share. The program is started in a
// folder of its own holding a fixture picture as Splash.png and worked from
// outside through its windows, as a user works it. Pictures are checked on
// the test variant (canvasscroll_probe), which records every presented back
// buffer: the fixture's pixels encode their own coordinates (red = x & 255,
// green = y & 255, blue = (x >> 8) | (y >> 8) << 4), so any misplaced pixel
// shows.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "testkit/canvasscroll_driver.h"
#include "testkit/screen.h"

namespace canvasscroll_checks {

using canvasscroll_driver::kEventMs;
using canvasscroll_driver::kStartMs;
using canvasscroll_driver::ScrollState;
using canvasscroll_driver::TCanvasScroll;
using canvasscroll_driver::TScrollState;

// The status bar's text for the offsets.
std::wstring StatusFor(int scrollX, int scrollY);

std::string Narrow(const std::wstring& text);

// The fixture picture's pixel at (x, y), as 0xBBGGRR.
std::uint32_t CoordinatePixel(int x, int y);

// The frame is the whole 800 × 600 canvas: the coordinate picture of
// pictureWidth × pictureHeight at its top-left corner, black elsewhere.
::testing::AssertionResult FrameShowsPicture(const testkit::TPpmImage& frame, int pictureWidth, int pictureHeight);

// Waits for a frame newer than framesBefore with the canvas at
// (-scrollX, -scrollY) in the panel, then checks the frame's pixels.
void ExpectPaintedAt(const TCanvasScroll& app, long framesBefore, int scrollX, int scrollY, int pictureWidth = 800,
                     int pictureHeight = 600);

// What the screen shows of the canvas in the viewport, less the scroll
// bars, against the coordinate picture at the canvas's place: shown counts
// the viewport's canvas pixels, wrong those that differ.
struct TViewportOnScreen {
  long shown = 0;
  long wrong = 0;
  bool Matches(const TCanvasScroll& app);
};

}  // namespace canvasscroll_checks
