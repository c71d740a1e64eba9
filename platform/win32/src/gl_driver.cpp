// The OpenGL drawing driver: TGLGraphics is a canvas window's WGL context,
// TGLDriver the backend of the drawing layer (make current, clear, copy a
// pixmap, present). The retained-frame policy is the portable layer's; this
// file only carries out its calls on the current context.
//
// Only OpenGL 1.1 is used (what opengl32.dll exports everywhere). A drawn
// pixmap is uploaded once into a texture of its context and drawn as one
// quad, at the draw, at every replay of the retained frame and at every
// later draw of the unchanged pixmap; a pixmap the context cannot hold as a
// texture is copied with glDrawPixels instead. The
// swap-interval extension is looked up at run time and trusted only when the
// WGL extension string names it.
#include "gl_driver.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/counters.h"
#include "platform/state.h"
#include "platform/win32/dll_search.h"
#include "platform/win32/errors.h"
#include "platform/win32/function_lookup.h"
#include "win32_state.h"

#ifndef GL_BGRA_EXT
#define GL_BGRA_EXT 0x80E1
#endif

namespace {

using TGetExtensionsStringARB = const char*(WINAPI*)(HDC hdc);
using TGetExtensionsStringEXT = const char*(WINAPI*)();
using TSwapIntervalEXT = BOOL(WINAPI*)(int interval);

bool HasExtension(const char* extensions, const char* name) {
  if (!extensions) return false;
  const std::size_t length = std::strlen(name);
  for (const char* at = extensions; (at = std::strstr(at, name)) != nullptr; at += length) {
    const bool startsWord = at == extensions || at[-1] == ' ';
    const bool endsWord = at[length] == '\0' || at[length] == ' ';
    if (startsWord && endsWord) return true;
  }
  return false;
}

// A drawn pixmap's copy in a texture of the context that drew it.
struct TTexture {
  const TPixmap* rgba;  // the retained frame's RGBA copy it was made from
  GLuint name;          // 0: the context cannot hold it; glDrawPixels copies it
  GLfloat right;        // the pixmap's far edges in texture coordinates: below 1
  GLfloat bottom;       // where it sits in the corner of a power-of-two texture
};

// The size of the texture that holds a width × height pixmap, or false where
// none may be made: OpenGL 1.1 textures have sides that are powers of two,
// larger ones only with version 2.0 or GL_ARB_texture_non_power_of_two.
bool PlanTexture(int width, int height, const TTextureLimits& limits, int& textureWidth, int& textureHeight) {
  const auto side = [&](int length) {
    if (limits.nonPowerOfTwo) return static_cast<std::int64_t>(length);
    std::int64_t power = 1;
    while (power < length) power *= 2;
    return power;
  };
  const std::int64_t w = side(width);
  const std::int64_t h = side(height);
  if (w > limits.maxSize || h > limits.maxSize || static_cast<std::uint64_t>(w * h * 4) > limits.maxBytes) {
    return false;
  }
  textureWidth = static_cast<int>(w);
  textureHeight = static_cast<int>(h);
  return true;
}

class TGLGraphics : public TGraphics {
 public:
  TGLGraphics(int flags, HWND hwnd, HDC hdc, HGLRC context)
      : TGraphics(flags), hwnd_(hwnd), hdc_(hdc), context_(context) {
    Win32State().canvases.push_back(this);
  }

  // A canvas given other flags replaces its context: the drawing layer must
  // not go on drawing into, or presenting, the one that is gone.
  ~TGLGraphics() override {
    std::vector<TGraphics*>& canvases = Win32State().canvases;
    canvases.erase(std::remove(canvases.begin(), canvases.end(), this), canvases.end());
    TGraphicsDriver* driver = PlatformState().graphics;
    if (driver != nullptr && driver->CurrentGraphics() == this) driver->SetGraphics(nullptr);
    if (wglGetCurrentContext() == context_) wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context_);
    ReleaseDC(hwnd_, hdc_);
  }

  HWND Window() const { return hwnd_; }
  HDC DeviceContext() const { return hdc_; }
  HGLRC Context() const { return context_; }
  bool DoubleBuffered() const { return (Flags() & kGraphicsBackBuffer) != 0; }

  // Looks up the swap-interval entry once, with this context current: WGL
  // entry points belong to the context's pixel format.
  TSwapIntervalEXT SwapInterval() {
    if (!extensionsChecked_) {
      extensionsChecked_ = true;
      const char* extensions = nullptr;
      if (auto arb = reinterpret_cast<TGetExtensionsStringARB>(
              reinterpret_cast<void*>(wglGetProcAddress("wglGetExtensionsStringARB")))) {
        extensions = arb(hdc_);
      } else if (auto ext = reinterpret_cast<TGetExtensionsStringEXT>(
                     reinterpret_cast<void*>(wglGetProcAddress("wglGetExtensionsStringEXT")))) {
        extensions = ext();
      }
      if (HasExtension(extensions, "WGL_EXT_swap_control")) {
        swapInterval_ = reinterpret_cast<TSwapIntervalEXT>(
            reinterpret_cast<void*>(wglGetProcAddress("wglSwapIntervalEXT")));
      }
    }
    return swapInterval_;
  }

  // What this context's textures may be, read once with it current and
  // narrowed by the limits the tests set.
  const TTextureLimits& TextureLimits() {
    if (!texturesChecked_) {
      texturesChecked_ = true;
      const TTextureLimits& asked = Win32State().textureLimits;
      const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
      const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
      const bool nonPowerOfTwo = (version != nullptr && std::atoi(version) >= 2) ||
                                 HasExtension(extensions, "GL_ARB_texture_non_power_of_two");
      GLint maxSize = 0;
      glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
      textureLimits_.nonPowerOfTwo = asked.nonPowerOfTwo && nonPowerOfTwo;
      textureLimits_.maxSize = std::min<int>(asked.maxSize, maxSize);
      textureLimits_.maxBytes = asked.maxBytes;
    }
    return textureLimits_;
  }

  int lastInterval = -1;  // the swap interval last set; -1 before the first present
  // Whether the frame last presented has been put where the system keeps
  // the window's pixels (or needs not be); and the pixels read for that.
  bool frameKept = true;
  TPixelBytes keptPixels;  // overwritten whole by each read: left uninitialised as it grows
  // One for each pixmap of the retained frame drawn so far, in this
  // context; wglDeleteContext frees the names with the context.
  std::vector<TTexture> textures;

 private:
  HWND hwnd_;
  HDC hdc_;
  HGLRC context_;
  bool extensionsChecked_ = false;
  TSwapIntervalEXT swapInterval_ = nullptr;
  bool texturesChecked_ = false;
  TTextureLimits textureLimits_;
};

// Uploads rgba into a new texture of the current context, or returns name 0
// where the context cannot hold it (too large for it, or out of memory).
TTexture MakeTexture(TGLGraphics& graphics, const TPixmap& rgba) {
  TTexture texture{&rgba, 0, 1, 1};
  int width = 0;
  int height = 0;
  if (!PlanTexture(rgba.width, rgba.height, graphics.TextureLimits(), width, height)) return texture;
  // Errors left by earlier calls must not be taken for the upload's own.
  for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
  }
  // The proxy says whether the context could make a texture of that size,
  // without making one.
  GLint provedWidth = 0;
  glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &provedWidth);
  if (provedWidth == 0) return texture;

  glGenTextures(1, &texture.name);
  glBindTexture(GL_TEXTURE_2D, texture.name);
  // Texel for pixel: GL_NEAREST with the quad on whole pixels samples each
  // texel at its centre, so no filter or edge rule ever mixes two.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba.pitch / 4);
  // GL_RGB8: the copy is opaque, the pixmap's alpha is not kept.
  if (width == rgba.width && height == rgba.height) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.pixels.data());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, rgba.width, rgba.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.pixels.data());
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  if (glGetError() != GL_NO_ERROR) {
    glDeleteTextures(1, &texture.name);
    texture.name = 0;
    return texture;
  }
  texture.right = static_cast<GLfloat>(rgba.width) / width;
  texture.bottom = static_cast<GLfloat>(rgba.height) / height;
  ++WorkCounters().uploads;
  return texture;
}

const TTexture& TextureOf(TGLGraphics& graphics, const TPixmap& rgba) {
  for (const TTexture& texture : graphics.textures) {
    if (texture.rgba == &rgba) return texture;
  }
  graphics.textures.push_back(MakeTexture(graphics, rgba));
  return graphics.textures.back();
}

// One quad on whole pixels, the texture's first row at the top: with the
// projection of MakeCurrent each fragment's centre samples the centre of its
// own texel. The corners are within the pixmap's size of the canvas (the
// caller leaves out what lies wholly outside), so they are exact as floats.
void DrawTexture(const TTexture& texture, const TPixmap& rgba, int x, int y) {
  glBindTexture(GL_TEXTURE_2D, texture.name);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glEnable(GL_TEXTURE_2D);
  const GLint right = x + rgba.width;
  const GLint bottom = y + rgba.height;
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2i(x, y);
  glTexCoord2f(texture.right, 0);
  glVertex2i(right, y);
  glTexCoord2f(texture.right, texture.bottom);
  glVertex2i(right, bottom);
  glTexCoord2f(0, texture.bottom);
  glVertex2i(x, bottom);
  glEnd();
  // Left on, texturing would colour glDrawPixels' fragments too.
  glDisable(GL_TEXTURE_2D);
}

// glDrawPixels from a raster position that may lie outside the canvas:
// glRasterPos would mark such a position invalid and draw nothing, so the
// position is set at the top-left corner (inside the clip volume, and
// exact: the projection maps it to window (0, height)) and then moved
// with glBitmap, which draws nothing with a null bitmap and may move it
// anywhere. A zoom of (1, -1) writes the pixmap's top row first, downward,
// so its rows are used in memory order. Fragments that fall outside the
// window are dropped by the pixel-ownership test.
void DrawFromMemory(const TPixmap& rgba, int x, int y) {
  glRasterPos2i(0, 0);
  glBitmap(0, 0, 0, 0, static_cast<GLfloat>(x), static_cast<GLfloat>(-y), nullptr);
  glPixelZoom(1, -1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba.pitch / 4);
  glDrawPixels(rgba.width, rgba.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.pixels.data());
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelZoom(1, 1);
}

// Reads the buffer about to be presented, top row first, for the observer.
void ObserveFrame(TGLGraphics& graphics, int width, int height) {
  TPixmap frame;
  frame.width = width;
  frame.height = height;
  frame.pitch = width * 4;
  frame.format = TPixelFormat::RGBA8888;
  frame.pixels.resize(static_cast<std::size_t>(frame.pitch) * height);
  if (width > 0 && height > 0) {
    glReadBuffer(graphics.DoubleBuffered() ? GL_BACK : GL_FRONT);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // OpenGL's rows run bottom to top; read each into its top-down place.
    for (int row = 0; row < height; ++row) {
      glReadPixels(0, height - 1 - row, width, 1, GL_RGBA, GL_UNSIGNED_BYTE, frame.Row(row));
    }
  }
  Win32State().frameObserver(graphics.Window(), frame);
}

// Puts the frame in the canvas's back buffer (drawn again there by
// KeepLastFrame) into the canvas window with GDI, through a device context of
// its whole window: the client area of a window with a pixel format is drawn
// by OpenGL alone, its window area into what the system keeps of the
// top-level window's pixels. Only the part of the canvas that is not
// clipped (by its parents, its siblings and its own children) is read.
void PutBeneath(TGLGraphics& graphics) {
  const HWND window = graphics.Window();
  const int width = graphics.Width();
  const int height = graphics.Height();
  if (width <= 0 || height <= 0) return;
  const TKeptObserver observer = Win32State().keptObserver;
  if (observer) observer(window, false);
  HDC dc = GetDCEx(window, nullptr, DCX_WINDOW | DCX_CACHE | DCX_CLIPSIBLINGS | DCX_CLIPCHILDREN);
  if (dc == nullptr) return;
  // The client area's place in the window (a canvas with a border).
  RECT frame{};
  POINT client = {0, 0};
  GetWindowRect(window, &frame);
  ClientToScreen(window, &client);
  const int dx = client.x - frame.left;
  const int dy = client.y - frame.top;
  RECT shown{};
  RECT canvas = {dx, dy, dx + width, dy + height};
  if (GetClipBox(dc, &shown) > NULLREGION && IntersectRect(&shown, &shown, &canvas)) {
    const int w = shown.right - shown.left;
    const int h = shown.bottom - shown.top;
    graphics.keptPixels.resize(static_cast<std::size_t>(w) * h * 4);
    glReadBuffer(graphics.DoubleBuffered() ? GL_BACK : GL_FRONT);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // OpenGL's rows run bottom to top, as a DIB's of positive height.
    glReadPixels(shown.left - dx, height - (shown.bottom - dy), w, h, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                 graphics.keptPixels.data());
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, shown.left, shown.top, w, h, 0, 0, 0, h, graphics.keptPixels.data(), &info,
                      DIB_RGB_COLORS);
    GdiFlush();
    ++WorkCounters().framesKept;
  }
  ReleaseDC(window, dc);
  if (observer) observer(window, true);
}

class TGLDriver : public TGraphicsDriver {
 protected:
  bool MakeCurrent(TGraphics* g, int& width, int& height) override {
    auto* graphics = static_cast<TGLGraphics*>(g);
    RECT client{};
    GetClientRect(graphics->Window(), &client);
    width = client.right - client.left;
    height = client.bottom - client.top;
    if (!wglMakeCurrent(graphics->DeviceContext(), graphics->Context())) return false;

    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // (0, 0) at the top-left, y down, one unit per pixel. glOrtho refuses an
    // empty range, and nothing can be drawn on an empty canvas anyway.
    if (width > 0 && height > 0) glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_DITHER);
    glDrawBuffer(graphics->DoubleBuffered() ? GL_BACK : GL_FRONT);
    return true;
  }

  void ClearBlack() override {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  void BlitRGBA(const TPixmap& rgba, int x, int y) override {
    auto* current = static_cast<TGLGraphics*>(CurrentGraphics());
    if (!current || current->Width() <= 0 || current->Height() <= 0 || rgba.width <= 0 || rgba.height <= 0) return;
    // Wholly outside the canvas: nothing to copy, nor to upload.
    if (x >= current->Width() || y >= current->Height() || static_cast<std::int64_t>(x) + rgba.width <= 0 ||
        static_cast<std::int64_t>(y) + rgba.height <= 0) {
      return;
    }
    // Opaque: the alpha channel of the buffer (where the pixel format has
    // one) keeps the 1 of the clear.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    const TTexture& texture = TextureOf(*current, rgba);
    if (texture.name != 0) {
      DrawTexture(texture, rgba, x, y);
    } else {
      DrawFromMemory(rgba, x, y);
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  }

  void ForgetRGBA(const TPixmap& rgba) override {
    auto* current = static_cast<TGLGraphics*>(CurrentGraphics());
    if (!current) return;
    std::vector<TTexture>& textures = current->textures;
    const auto it = std::find_if(textures.begin(), textures.end(),
                                 [&](const TTexture& texture) { return texture.rgba == &rgba; });
    if (it == textures.end()) return;
    if (it->name != 0) glDeleteTextures(1, &it->name);
    textures.erase(it);
  }

  void KeepFrame() override {
    auto* current = static_cast<TGLGraphics*>(CurrentGraphics());
    if (current != nullptr) PutBeneath(*current);
  }

  void Present(int sync) override {
    auto* current = static_cast<TGLGraphics*>(CurrentGraphics());
    if (!current) return;
    const TWin32State& state = Win32State();
    const int interval = sync == 0 ? 0 : 1;
    if (interval != current->lastInterval) {
      if (TSwapIntervalEXT swapInterval = current->SwapInterval()) swapInterval(interval);
      current->lastInterval = interval;
    }
    if (state.frameObserver) ObserveFrame(*current, current->Width(), current->Height());
    // The whole canvas is shown by this present, so whatever of it waits to
    // be painted now is done. NOTE: moving a canvas (canvasscroll's
    // scrolling) exposes a strip of it, and the WM_PAINT that brings would
    // present the same frame a second time. It is validated before the swap,
    // not after: a part invalidated while the frame goes out (by another
    // thread or process, or by the system on a desktop without composition)
    // may not be in that frame, and still gets its paint.
    const HWND window = current->Window();
    ValidateRect(window, nullptr);
    current->frameKept = false;
    if (current->DoubleBuffered()) {
      SwapBuffers(current->DeviceContext());
    } else {
      glFlush();
    }
    // A frame drawn for a size the canvas no longer has (it was resized
    // after the frame was begun, and the paint that resize asked for was
    // taken by this present) is followed by one of the size it has now.
    RECT client{};
    if (GetClientRect(window, &client) &&
        (client.right - client.left != current->Width() || client.bottom - client.top != current->Height())) {
      InvalidateRect(window, nullptr, FALSE);
    }
    if (state.presentObserver) state.presentObserver(window);
  }
};

// Every canvas context that exists (the backend's state keeps them).
const std::vector<TGraphics*>& Canvases() { return Win32State().canvases; }
TGLGraphics& GL(TGraphics* graphics) { return *static_cast<TGLGraphics*>(graphics); }

bool UnderWine() {
  TWin32State& state = Win32State();
  if (!state.wineAsked) {
    state.wineAsked = true;
    state.underWine = LookUpFunction<const char* __cdecl()>(L"ntdll.dll", "wine_get_version") != nullptr;
  }
  return state.underWine;
}

// Whether the system keeps each window's pixels itself: Windows with its
// desktop composition, which Windows 8 and later always have (asked each
// time: Windows 7 and Vista may turn it on and off while the program runs).
// NOTE: Wine keeps a top-level window's pixels in a surface of its own and
// redraws from it whatever uncovers the window, but not those of OpenGL,
// which it puts on the screen beside that surface; Wine 10.0 answers that
// composition is on (Windows 10 prefix), Wine 8.0 that it is off (Windows 7
// prefix). So under Wine the frames are kept whatever it answers.
bool SystemKeepsWindowPixels() {
  if (UnderWine()) return false;
  TWin32State& state = Win32State();
  if (!state.compositionAsked) {
    state.compositionAsked = true;
    state.isCompositionEnabled =
        LookUpFunction<HRESULT WINAPI(BOOL*)>(LoadSystemDll("dwmapi.dll"), "DwmIsCompositionEnabled");
  }
  BOOL enabled = FALSE;
  return state.isCompositionEnabled != nullptr && SUCCEEDED(state.isCompositionEnabled(&enabled)) && enabled;
}

std::unique_ptr<TGraphics> Refuse(std::string* why, const char* step, DWORD error) {
  if (why != nullptr) {
    *why = step;
    *why += ": ";
    *why += SystemErrorText(error);
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<TGraphics> CreateCanvasGraphics(HWND hwnd, int flags, std::string* why) {
  // The device context is got once and kept for the context's life, which
  // only a class device context (CS_OWNDC) allows.
  if (!IsWindow(hwnd)) return Refuse(why, "no such window", ERROR_INVALID_WINDOW_HANDLE);
  if (!(GetClassLongW(hwnd, GCL_STYLE) & CS_OWNDC)) {
    if (why != nullptr) *why = "the window's class keeps no device context of its own (CS_OWNDC)";
    return nullptr;
  }
  HDC hdc = GetDC(hwnd);
  if (!hdc) return Refuse(why, "GetDC failed", GetLastError());
  // A window's pixel format can be set only once; a second context for the
  // same window takes the format it already has.
  int format = GetPixelFormat(hdc);
  if (format == 0) {
    PIXELFORMATDESCRIPTOR wanted{};
    wanted.nSize = sizeof wanted;
    wanted.nVersion = 1;
    wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    if (flags & kGraphicsBackBuffer) wanted.dwFlags |= PFD_DOUBLEBUFFER;
    wanted.iPixelType = PFD_TYPE_RGBA;
    wanted.cColorBits = 24;
    wanted.iLayerType = PFD_MAIN_PLANE;
    // NOTE: Wine 8.0 on a display without GLX finds no format and leaves
    // the last error as it was; that has nothing to do with the search.
    SetLastError(ERROR_SUCCESS);
    format = ChoosePixelFormat(hdc, &wanted);
    if (format == 0 && GetLastError() == ERROR_SUCCESS) {
      ReleaseDC(hwnd, hdc);
      if (why != nullptr) *why = "ChoosePixelFormat found no pixel format with OpenGL on this display";
      return nullptr;
    }
    PIXELFORMATDESCRIPTOR chosen{};
    const char* failed = format == 0                                                      ? "ChoosePixelFormat found none"
                         : !DescribePixelFormat(hdc, format, sizeof chosen, &chosen)      ? "DescribePixelFormat failed"
                         : !SetPixelFormat(hdc, format, &chosen)                          ? "SetPixelFormat failed"
                                                                                          : nullptr;
    if (failed != nullptr) {
      const DWORD error = GetLastError();
      ReleaseDC(hwnd, hdc);
      return Refuse(why, failed, error);
    }
  }
  HGLRC context = wglCreateContext(hdc);
  if (!context) {
    const DWORD error = GetLastError();
    ReleaseDC(hwnd, hdc);
    return Refuse(why, "wglCreateContext failed", error);
  }
  return std::make_unique<TGLGraphics>(flags, hwnd, hdc, context);
}

int HeldTextures(const TGraphics& g) {
  const auto& textures = static_cast<const TGLGraphics&>(g).textures;
  return static_cast<int>(std::count_if(textures.begin(), textures.end(),
                                        [](const TTexture& texture) { return texture.name != 0; }));
}

DWORD CanvasExtendedStyle() { return UnderWine() ? WS_EX_TRANSPARENT : 0; }

bool CanvasFramesToKeep() {
  for (TGraphics* graphics : Canvases()) {
    if (!GL(graphics).frameKept) return true;
  }
  return false;
}

void KeepCanvasFrames(TKeep which) {
  TGraphicsDriver* driver = Win32State().graphics;
  if (driver == nullptr) return;
  const bool keep = !SystemKeepsWindowPixels();
  // A copy: an observer may make or free a context.
  const std::vector<TGraphics*> canvases = Canvases();
  for (TGraphics* graphics : canvases) {
    TGLGraphics& canvas = GL(graphics);
    if (canvas.frameKept && which != TKeep::AllAgain) continue;
    // Input that came meanwhile goes first; the frame is kept at the next
    // turn that finds nothing waiting.
    if (which == TKeep::WhenIdle && HIWORD(GetQueueStatus(QS_ALLINPUT)) != 0) return;
    canvas.frameKept = true;
    if (keep && IsWindowVisible(canvas.Window())) driver->KeepLastFrame(graphics);
  }
  // NOTE: Wine puts what a window's surface got on the screen when the
  // thread next looks for input and finds none of the kinds it asks about;
  // GetQueueStatus asking about none is such a look. On Windows it only
  // answers 0.
  if (which == TKeep::AllAgain) GetQueueStatus(0);
}

void LeaveOutCanvases(HWND parent, HDC dc) {
  if ((CanvasExtendedStyle() & WS_EX_TRANSPARENT) == 0) return;
  for (TGraphics* graphics : Canvases()) {
    const HWND window = GL(graphics).Window();
    if (GetParent(window) != parent || !IsWindowVisible(window)) continue;
    RECT rect;
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    ExcludeClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
  }
}

void StartGLDriver() {
  TWin32State& state = Win32State();
  if (state.graphics == nullptr) state.graphics = new TGLDriver();
  state.graphics->SetDefaultFlags(kGraphicsBackBuffer);
  SetGraphicsDriver(state.graphics);
}
