/*
 * Tells whether the display can offer an OpenGL pixel format, by asking for one on a small window
 * that is never shown.
 */
#include "testkit/opengl_display.h"

#include <windows.h>

namespace wintest {

bool DisplayOffersOpenGL() {
  WNDCLASSW probeClass{};
  probeClass.style = CS_OWNDC;
  probeClass.lpfnWndProc = DefWindowProcW;
  probeClass.hInstance = GetModuleHandleW(nullptr);
  probeClass.lpszClassName = L"OpenGLDisplayProbe";
  // The class stays registered after the probe window is destroyed; on a later call this fails and
  // the window is made from the existing class.
  RegisterClassW(&probeClass);
  HWND probe = CreateWindowExW(0, probeClass.lpszClassName, L"", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr,
                               probeClass.hInstance, nullptr);
  if (probe == nullptr) return false;
  HDC dc = GetDC(probe);
  PIXELFORMATDESCRIPTOR wanted{};
  wanted.nSize = sizeof wanted;
  wanted.nVersion = 1;
  wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  wanted.iPixelType = PFD_TYPE_RGBA;
  wanted.cColorBits = 24;
  const bool offered = dc != nullptr && ChoosePixelFormat(dc, &wanted) != 0;
  if (dc != nullptr) ReleaseDC(probe, dc);
  DestroyWindow(probe);
  return offered;
}

}  // namespace wintest
