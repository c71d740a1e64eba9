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
  GLuint texture = 0;  // the copy in a texture of the current context, once uploaded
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

// Puts the picture into a texture of the current context, as the drawing
// layer does when a pixmap is drawn: its own size (this machine's OpenGL has
// textures of any size), nearest texels, no alpha kept.
inline void Upload(TPicture& picture) {
  if (picture.texture != 0) glDeleteTextures(1, &picture.texture);
  glGenTextures(1, &picture.texture);
  glBindTexture(GL_TEXTURE_2D, picture.texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba);
}

// A frame from black with the picture at the top-left corner, opaque: what
// the drawing layer puts in a back buffer, the picture's texture drawn as
// one quad (uploaded first when it is not there yet: the drawing layer
// keeps a drawn pixmap's texture while the pixmap stays unchanged).
inline void DrawFrame(TPicture& picture) {
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  if (!picture.rgba) return;
  if (picture.texture == 0) Upload(picture);
  glBindTexture(GL_TEXTURE_2D, picture.texture);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glEnable(GL_TEXTURE_2D);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2i(0, 0);
  glTexCoord2f(1, 0);
  glVertex2i(picture.width, 0);
  glTexCoord2f(1, 1);
  glVertex2i(picture.width, picture.height);
  glTexCoord2f(0, 1);
  glVertex2i(0, picture.height);
  glEnd();
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_TEXTURE_2D);
}

}  // namespace floor_common
