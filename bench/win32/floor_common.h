// What the same-work floors (floor_canvasscroll, floor_killswitch) share:
// plain Win32 and OpenGL 1.1 calls for a window class, a canvas's context
// and the copy of a picture into its back buffer, done the way the drawing
// layer does it, so that the floors differ from the programs only in having
// no platform between the work and the system.
#pragma once

#include <windows.h>
#include <GL/gl.h>

#include <cstdint>
#include <cstdlib>

namespace floor_common {

// A picture in 32-bit RGBA, rows top down, as the drawing layer copies it.
struct TPicture {
  int width = 0;
  int height = 0;
  std::uint8_t* rgba = nullptr;
};

// Converts rows of 1, 2, 3 or 4 channels into a new RGBA picture.
inline TPicture ToRGBA(const std::uint8_t* pixels, int width, int height, int pitch, int channels) {
  TPicture picture{width, height, static_cast<std::uint8_t*>(std::malloc(std::size_t(width) * height * 4))};
  if (!picture.rgba) return {};
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = pixels + std::size_t(y) * pitch;
    std::uint8_t* out = picture.rgba + std::size_t(y) * width * 4;
    for (int x = 0; x < width; ++x, in += channels, out += 4) {
      const bool grey = channels < 3;
      out[0] = in[0];
      out[1] = grey ? in[0] : in[1];
      out[2] = grey ? in[0] : in[2];
      out[3] = channels == 2 ? in[1] : channels == 4 ? in[3] : 255;
    }
  }
  return picture;
}

inline bool Register(const wchar_t* name, WNDPROC procedure, UINT style, HBRUSH background, HICON icon = nullptr) {
  WNDCLASSW windowClass{};
  windowClass.style = style;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hIcon = icon;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = background;
  windowClass.lpszClassName = name;
  return RegisterClassW(&windowClass) != 0;
}

// The plain message loop, until WM_QUIT (or a failed wait).
inline void RunMessages() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// A double-buffered RGBA context on a CS_OWNDC window, made current, with
// the drawing layer's projection: (0, 0) top-left, y down, one unit a pixel.
inline HGLRC StartContext(HWND window, HDC dc, int swapInterval) {
  PIXELFORMATDESCRIPTOR wanted{};
  wanted.nSize = sizeof wanted;
  wanted.nVersion = 1;
  wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  wanted.iPixelType = PFD_TYPE_RGBA;
  wanted.cColorBits = 24;
  wanted.iLayerType = PFD_MAIN_PLANE;
  const int format = ChoosePixelFormat(dc, &wanted);
  if (format == 0 || !SetPixelFormat(dc, format, &wanted)) return nullptr;
  HGLRC context = wglCreateContext(dc);
  if (!context || !wglMakeCurrent(dc, context)) return nullptr;
  using TSwapInterval = BOOL(WINAPI*)(int);
  if (auto setInterval = reinterpret_cast<TSwapInterval>(
          reinterpret_cast<void*>(wglGetProcAddress("wglSwapIntervalEXT")))) {
    setInterval(swapInterval);
  }
  RECT client{};
  GetClientRect(window, &client);
  glViewport(0, 0, client.right, client.bottom);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, client.right, client.bottom, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DITHER);
  return context;
}

// A frame from black with the picture at the top-left corner, rows top down
// (a zoom of -1), opaque: what the drawing layer puts in a back buffer.
inline void DrawFrame(const TPicture& picture) {
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  if (!picture.rgba) return;
  glRasterPos2i(0, 0);
  glPixelZoom(1, -1);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  glDrawPixels(picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glPixelZoom(1, 1);
}

}  // namespace floor_common
