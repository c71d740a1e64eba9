// The frame_capture support library, through gl_capture_helper: with
// PLATFORM_FRAME_CAPTURE set each present is recorded; without, nothing is.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "testkit/process.h"
#include "testkit/screen.h"

namespace {

// Any failure to read the attributes counts as absent, a missing parent folder included; an
// existing folder counts as present.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Gives the helper's own exit code, 0 after both presents or 1 if it got no graphics. A failed
// start returns 0xFFFFFFFF, so the callers' check against 0 stops the test.
DWORD RunHelper(const std::wstring& workingDirectory, const std::wstring& captureFolder) {
  testkit::TProcess helper = testkit::StartProgram(testkit::ExeDirectory() + L"\\gl_capture_helper.exe", L"",
                                                   workingDirectory, {{L"PLATFORM_FRAME_CAPTURE", captureFolder}});
  EXPECT_TRUE(helper) << "cannot start gl_capture_helper.exe, error " << helper.error;
  if (!helper) return 0xFFFFFFFF;
  DWORD exitCode = 0xFFFFFFFF;
  if (!testkit::WaitExit(helper, 30000, &exitCode)) {
    testkit::Kill(helper);
    ADD_FAILURE() << "gl_capture_helper did not end";
  }
  CloseHandle(helper.handle);
  return exitCode;
}

TEST(FrameCapture, WritesTheLastFrameAndTheCount) {
  const std::wstring folder = testkit::NewTempFolder(L"frame-capture");
  ASSERT_EQ(RunHelper(L"", folder), 0u);
  // The helper draws once but flips twice, and each flip counts.
  EXPECT_EQ(testkit::ReadFrameCount(folder), 2);
  EXPECT_FALSE(Exists(folder + L"\\frame-latest.ppm.tmp"));

  testkit::TPpmImage image;
  ASSERT_TRUE(testkit::ReadPPM(folder + L"\\frame-latest.ppm", image));
  // The size must hold before the loop below reads pixels up to (39, 29).
  ASSERT_EQ(image.width, 40);
  ASSERT_EQ(image.height, 30);
  int wrong = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      const int px = x - 2;
      const int py = y - 3;
      std::uint32_t want = 0;  // black outside the pattern
      // Red is the low byte: canvas (5, 7) is pattern (3, 4), so 27, 52, 200 pack to 0xC8341B.
      if (px >= 0 && py >= 0 && px < 20 && py < 10) want = (9 * px) | ((13 * py) << 8) | (200 << 16);
      // Every mismatch is counted, but only the first three are printed.
      if (image.Pixel(x, y) != want && ++wrong <= 3) {
        ADD_FAILURE() << "(" << x << "," << y << ") got " << std::hex << image.Pixel(x, y) << " want " << want;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(FrameCapture, RecordsNothingWithoutTheVariable) {
  const std::wstring folder = testkit::NewTempFolder(L"frame-nocapture");
  // The folder is the working directory here, so files written to a relative path would be caught
  // below.
  ASSERT_EQ(RunHelper(folder, L""), 0u);
  EXPECT_FALSE(Exists(folder + L"\\frame-latest.ppm"));
  EXPECT_FALSE(Exists(folder + L"\\frame-count.txt"));
  EXPECT_EQ(testkit::ReadFrameCount(folder), -1);
}

}  // namespace
