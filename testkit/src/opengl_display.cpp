/*
 * Registers window classes suited to OpenGL and finds out, with a small window that is never
 * shown, whether the display offers a pixel format for it.
 */
#include "testkit/opengl_display.h"

#include <windows.h>

namespace testkit {

void RegisterOpenGLWindowClass(const wchar_t* name, WNDPROC proc) {
  WNDCLASSW windowClass{};
  windowClass.style = CS_OWNDC;
  windowClass.lpfnWndProc = proc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = name;
  RegisterClassW(&windowClass);
}

bool DisplayOffersOpenGL() {
  // On a repeated call the class already exists; the failed registration does no harm, as the
  // window uses the existing class.
  RegisterOpenGLWindowClass(L"OpenGLDisplayProbe");
  HWND probe = CreateWindowExW(0, L"OpenGLDisplayProbe", L"", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  if (probe == nullptr) return false;
  HDC dc = GetDC(probe);
  PIXELFORMATDESCRIPTOR wanted{};
  wanted.nSize = sizeof wanted;
  wanted.nVersion = 1;
  wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  wanted.iPixelType = PFD_TYPE_RGBA;
  wanted.cColorBits = 24;
  // Only asks for the closest match: no format is set and no OpenGL context is made.
  const bool offered = dc != nullptr && ChoosePixelFormat(dc, &wanted) != 0;
  if (dc != nullptr) ReleaseDC(probe, dc);
  DestroyWindow(probe);
  return offered;
}

}  // namespace testkit
