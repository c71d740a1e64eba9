// Test helper for gl_capture_test, linked with the frame_capture object
// library: draws a pattern on a 40 × 30 canvas and presents it twice.
// The pattern: pixel (x, y) is (9x, 13y, 200), drawn at (2, 3).
#include <windows.h>

#include <cstdint>
#include <memory>

#include "platform/graphics.h"
#include "platform/win32/start.h"
#include "testkit/opengl_display.h"

#include "gl_driver.h"  // the backend's own, through platform_win32_internals

int main() {
  StartWin32Platform();
  testkit::RegisterOpenGLWindowClass(L"CaptureCanvas");
  HWND frame = CreateWindowExW(0, L"Static", L"Capture helper", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60,
                               200, 150, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  HWND canvas = CreateWindowExW(0, L"CaptureCanvas", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 40, 30, frame,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  std::unique_ptr<TGraphics> graphics = CreateCanvasGraphics(canvas, kGraphicsBackBuffer);
  if (!graphics || !SetGraphics(graphics.get())) return 1;
  std::unique_ptr<TPixmap> pattern = TPixmap::Create(20, 10, TPixelFormat::RGB888);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) {
      std::uint8_t* pixel = pattern->Row(y) + 3 * x;
      pixel[0] = static_cast<std::uint8_t>(9 * x);
      pixel[1] = static_cast<std::uint8_t>(13 * y);
      pixel[2] = 200;
    }
  }
  DrawPixmap(*pattern, 2, 3);
  Flip(0);
  Flip(0);
  return 0;
}
