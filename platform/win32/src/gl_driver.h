// The OpenGL drawing driver: a canvas's graphics context over WGL. The
// backend's own (the kit's canvas, the system driver's wait); the hooks that
// the instruments install (platform/win32/instruments/) are at the end.
//
// Supports: one context per canvas window (its class must have CS_OWNDC, so
// the device context got once stays valid), double- or single-buffered RGBA
// surfaces of 24 colour bits with no alpha, depth or stencil buffer
// requested, unscaled opaque pixmap copies (a texture uploaded once per drawn
// pixmap and drawn as a quad, glDrawPixels where the context cannot hold
// it), presenting with a swap interval
// where WGL_EXT_swap_control is offered. Does not support: sharing contexts
// between canvases, scaling, blending.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics.h"
#include "platform/pixmap.h"

// Makes the graphics context of a canvas window: flags 2 (kGraphicsBackBuffer)
// asks for a double-buffered surface, flags without it a single-buffered one.
// Returns null when the window cannot have an OpenGL context, with the step
// that failed and the system's reason in why ("SetPixelFormat failed: ...").
std::unique_ptr<TGraphics> CreateCanvasGraphics(HWND hwnd, int flags, std::string* why = nullptr);

// Where the system does not keep each window's pixels itself (under Wine,
// and Windows without desktop composition), a canvas's last frame is also
// put with GDI into what it keeps of the top-level window, beneath the
// OpenGL picture, once the frame stays: whatever covered the canvas and
// went, the system then shows the picture by itself, with no paint and no
// present. The frames presented since the last turn of the program's loop
// that found nothing waiting; KeepCanvasFrames copies them (the system
// driver's wait for input, after a moment with no input).
bool CanvasFramesToKeep();
enum class TKeep {
  WhenIdle,  // those not kept yet, as long as no input waits
  Now,       // those not kept yet (before a box opens over them)
  AllAgain,  // every canvas's, and on the screen at once (a box going)
};
void KeepCanvasFrames(TKeep which);

// The extended style a canvas window is made with: under Wine
// WS_EX_TRANSPARENT, without which Wine leaves the part of its top-level
// window's surface beneath a window with a pixel format off the screen
// (and does not ask that window for a paint when it is uncovered). A
// parent's background is then painted around such a canvas, never under it
// (LeaveOutCanvases, at its WM_ERASEBKGND), where its kept frame lies.
DWORD CanvasExtendedStyle();
void LeaveOutCanvases(HWND parent, HDC dc);

// The instruments' hooks: the types of what they install in the backend's
// state (platform/win32/instruments.h sets them), and what they read.

// Called with the canvas window as the copy of its frame begins (done
// false) and once it is done (true).
using TKeptObserver = void (*)(HWND canvas, bool done);

// Called with the canvas window and its back buffer (RGBA8888, top row first,
// alpha 255), read just before each present. With none (the default)
// presenting reads nothing back.
using TFrameObserver = void (*)(HWND canvas, const TPixmap& backBufferRGBA);

// Called with the canvas window right after each present, without reading
// anything back. None is installed by default.
using TPresentObserver = void (*)(HWND canvas);

// What a context's textures may be at most, narrowed further by what the
// context itself offers (GL_MAX_TEXTURE_SIZE, sides other than powers of
// two). A pixmap whose texture would not fit is copied with glDrawPixels.
// Tests narrow the limits to reach the power-of-two layout and the fallback
// on any machine; they apply to contexts that draw their first pixmap after.
struct TTextureLimits {
  bool nonPowerOfTwo = true;  // sides of any length, where the context has them
  int maxSize = 1 << 30;      // texels per side
  // A texture is kept beside the frame's RGBA copy of the pixmap (drawn
  // from memory should it be needed again), so a large one would double
  // what a picture costs in a 32-bit address space.
  std::uint64_t maxBytes = 64ull << 20;
};

// The textures a canvas context holds now: one per pixmap of its retained
// frame that was drawn through a texture. Only this driver knows them.
int HeldTextures(const TGraphics& g);
