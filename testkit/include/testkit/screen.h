// What a person sees: the screen's pixels where a monitor gets them (the
// screen's own DC, never a window's), and the frames a program's test
// variant writes to files (frame_capture.cpp).
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testkit {

struct TPpmImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // top row first, 3 bytes a pixel
  // 0x00BBGGRR (r in the low byte), to compare with TPixmap::PixelRGBA & 0xFFFFFF.
  std::uint32_t Pixel(int x, int y) const {
    const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return p[0] | (p[1] << 8) | (p[2] << 16);
  }
};

// What the screen shows in rect (screen coordinates): copied from the
// screen's own DC, so whatever covers a window is what it reads.
bool ReadScreen(const RECT& rect, TPpmImage& image);

// What a person sees of a window: its client area read from the screen,
// counted by kind of pixel.
struct TScreenLook {
  long pixels = 0;
  long face = 0;   // the colour of a dialog's face or of a window's background
  long dark = 0;   // every channel below 0x60: text, an icon's outline
  long black = 0;
};

TScreenLook LookOnScreen(HWND window);

// A message box as a person sees it while it is open: at least half of its
// client area in the face colours and some dark pixels of its text and
// icon, but not a dark area. Waits up to timeoutMs for the screen to show
// it; returns "" then, or what the screen showed last.
std::string WaitShownOnScreen(HWND box, DWORD timeoutMs);

// Reads a binary PPM as frame_capture writes it (P6, maxval 255; comments
// are not expected). False when the file is missing or malformed.
bool ReadPPM(const std::wstring& path, TPpmImage& image);

// frame-count.txt of a frame-capture folder; -1 when absent.
long ReadFrameCount(const std::wstring& folder);

// Whether the screen shows what a canvas (a child window's OpenGL)
// presents: on Windows and Wine 10.0; Debian 12's Wine 8.0 never does (its
// X11 driver gives a child window's DC no X drawable) unless the driver was
// rebuilt without that change, which scripts/test-wine's wine8-32-childgl
// says with CORVANE_WINE_CHILD_GL=shown.
bool CanvasesReachScreen();

// Waits for the screen to be whole again after something that happened at
// `since` (GetTickCount64): "" when whole() held by since + withinMs.
// Otherwise what describe() said of the screen at that limit, and when
// whole() held after all, or that it did not within reportMs more.
std::string WaitWholeAgain(const std::function<bool()>& whole, const std::function<std::string()>& describe,
                           ULONGLONG since, DWORD withinMs = 500, DWORD reportMs = 10000);

}  // namespace testkit
