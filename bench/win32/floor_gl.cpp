// The floor for start-up, idling and scrolling: the least a Win32 program
// can do to show an OpenGL canvas. A 400 × 400 window holds a 320 × 240
// viewport child that clips an 800 × 600 OpenGL child, as the programs' do.
// It presents once as soon as the context exists, then waits in its message
// loop. Nothing of the platform is used.
//
//   floor_gl            present once, then idle until closed
//   floor_gl scroll     also take moves: WM_APP + 1 with wParam (x | y << 16),
//                       the canvas's new offset, and lParam 1 to present
//                       after the move (0: move only)
//   floor_gl scroll copy the same, and every present first copies an
//                       800 × 600 RGBA picture into the back buffer, the way
//                       the drawing layer does (glDrawPixels, rows top down)
//   floor_gl scroll texture the same picture uploaded once into a texture,
//                       and every present draws it as one quad instead
//   floor_gl drag       a horizontal scroll bar below the viewport, where the
//                       programs have theirs; each new thumb position the
//                       bar reports (SB_THUMBTRACK while the thumb is
//                       dragged, SB_THUMBPOSITION when it is let go) moves
//                       the canvas and presents, nothing more
//
// Each present is recorded in the stamp block named by BENCH_STAMP.
#include <windows.h>
#include <GL/gl.h>

#include "bench_stamp.h"
#include "floor_common.h"

namespace {

constexpr UINT kMove = WM_APP + 1;

TBenchStamp* stamp = nullptr;
HWND canvas = nullptr;
HDC canvasDC = nullptr;
HWND horizontalBar = nullptr;  // drag only
int scrollX = 0;
unsigned char* picture = nullptr;  // 800 × 600 RGBA when copying
GLuint texture = 0;                // the picture, when drawn as a quad

void Present() {
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  if (texture) {
    glEnable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2i(0, 0);
    glTexCoord2f(800.0f / 1024, 0);
    glVertex2i(800, 0);
    glTexCoord2f(800.0f / 1024, 600.0f / 1024);
    glVertex2i(800, 600);
    glTexCoord2f(0, 600.0f / 1024);
    glVertex2i(0, 600);
    glEnd();
    glDisable(GL_TEXTURE_2D);
  } else if (picture) {
    glRasterPos2i(0, 0);
    glPixelZoom(1, -1);
    glDrawPixels(800, 600, GL_RGBA, GL_UNSIGNED_BYTE, picture);
    glPixelZoom(1, 1);
  }
  SwapBuffers(canvasDC);
  if (stamp) StampPresent(stamp, canvas, true, nullptr);
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMove: {
      const int x = static_cast<short>(LOWORD(wParam));
      const int y = static_cast<short>(HIWORD(wParam));
      SetWindowPos(canvas, nullptr, -x, -y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      if (lParam) Present();
      return 0;
    }
    case WM_HSCROLL: {
      // The bar's own tracking loop sends this straight to the window
      // procedure, so nothing more is needed to follow the thumb while the
      // button is held.
      const int request = LOWORD(wParam);
      if (reinterpret_cast<HWND>(lParam) != horizontalBar ||
          (request != SB_THUMBTRACK && request != SB_THUMBPOSITION) || HIWORD(wParam) == scrollX) {
        return 0;
      }
      scrollX = HIWORD(wParam);
      SetScrollPos(horizontalBar, SB_CTL, scrollX, FALSE);
      SetWindowPos(canvas, nullptr, -scrollX, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      Present();
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

LRESULT CALLBACK CanvasProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    ValidateRect(hwnd, nullptr);  // presents only when told to
    return 0;
  }
  if (message == WM_ERASEBKGND) return 1;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}


}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  const bool textured = lstrcmpiW(commandLine, L"scroll texture") == 0;
  const bool copy = textured || lstrcmpiW(commandLine, L"scroll copy") == 0;
  const bool drag = lstrcmpiW(commandLine, L"drag") == 0;
  const bool scroll = copy || drag || lstrcmpiW(commandLine, L"scroll") == 0;
  stamp = OpenBenchStamp();
  if (stamp) stamp->started = BenchNow();
  using floor_common::Register;
  if (!Register(L"FloorFrame", FrameProc, 0, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)) ||
      !Register(L"FloorViewport", DefWindowProcW, 0, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)) ||
      !Register(L"FloorCanvas", CanvasProc, CS_OWNDC, nullptr)) {
    return 2;
  }
  HWND frame = CreateWindowExW(0, L"FloorFrame", L"Floor", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 100, 10,
                               400, 400, nullptr, nullptr, instance, nullptr);
  HWND viewport = CreateWindowExW(0, L"FloorViewport", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 30, 20,
                                  320, 240, frame, nullptr, instance, nullptr);
  canvas = CreateWindowExW(0, L"FloorCanvas", L"", WS_CHILD | WS_VISIBLE, 0, 0, 800, 600, viewport, nullptr,
                           instance, nullptr);
  if (!frame || !viewport || !canvas) return 3;
  if (drag) {
    horizontalBar = CreateWindowExW(0, L"SCROLLBAR", L"", WS_CHILD | WS_VISIBLE | SBS_HORZ, 30, 260, 320, 20, frame,
                                    nullptr, instance, nullptr);
    SCROLLINFO range{};
    range.cbSize = sizeof range;
    range.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    range.nMax = 800 - 1;
    range.nPage = 320;
    if (!horizontalBar) return 3;
    SetScrollInfo(horizontalBar, SB_CTL, &range, FALSE);
  }

  canvasDC = GetDC(canvas);
  // The scrolling program presents with vertical sync, the others without.
  HGLRC context = floor_common::StartContext(canvas, canvasDC, scroll ? 1 : 0);
  if (!context) return 4;

  if (copy) {
    picture = static_cast<unsigned char*>(HeapAlloc(GetProcessHeap(), 0, 800 * 600 * 4));
    if (!picture) return 6;
    for (int i = 0; i < 800 * 600; ++i) {
      picture[i * 4 + 0] = static_cast<unsigned char>(i % 800);
      picture[i * 4 + 1] = static_cast<unsigned char>(i / 800);
      picture[i * 4 + 2] = 128;
      picture[i * 4 + 3] = 255;
    }
  }
  if (textured) {
    // OpenGL 1.1: the sides must be powers of two, so the picture sits in
    // the corner of a 1024 × 1024 texture.
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 1024, 1024, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, picture);
  }

  ShowWindow(frame, SW_SHOW);
  Present();

  floor_common::RunMessages();
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(context);
  return 0;
}
