// The same-work floor of canvasscroll: the same window, written by hand with
// plain Win32, OpenGL and libpng calls and no platform. A 400 × 400 frame
// with an empty menu bar and a status bar, a sunken 320 × 240 viewport
// clipping an 800 × 600 OpenGL child, and the two scroll bars beside and
// below it. Splash.png is read from the current folder with libpng and
// converted once to RGBA.
//
// Per scroll-bar move (WM_HSCROLL / WM_VSCROLL with SB_THUMBTRACK or
// SB_THUMBPOSITION, as the system sends them during a drag): the bar's
// position is set (the bar drawn with the next paint, as the platform does),
// the child is moved, the picture is copied into the back buffer, the
// status text is set when it changed, and the frame is presented with
// vertical sync. The child's WM_PAINT presents the same frame.
//
// Each present is recorded in the stamp block named by BENCH_STAMP.
#include <windows.h>
#include <commctrl.h>
#include <png.h>

#include <cstdio>

#include "bench_stamp.h"
#include "floor_common.h"

namespace {

using floor_common::TPicture;

TBenchStamp* stamp = nullptr;
HWND canvas = nullptr;
HWND statusBar = nullptr;
HWND horizontalBar = nullptr;
HWND verticalBar = nullptr;
HDC canvasDC = nullptr;
TPicture picture;
int scrollX = 0;
int scrollY = 0;
wchar_t shownStatus[64] = L"";

void PngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarned(png_structp, png_const_charp) {}

// Splash.png, expanded to 8 bits a channel and converted to RGBA.
TPicture LoadSplash() {
  FILE* file = std::fopen("Splash.png", "rb");
  if (!file) return {};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFailed, PngWarned);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  TPicture result;
  png_bytep pixels = nullptr;
  png_bytepp rows = nullptr;
  if (info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const int width = static_cast<int>(png_get_image_width(png, info));
    const int height = static_cast<int>(png_get_image_height(png, info));
    const int pitch = static_cast<int>(png_get_rowbytes(png, info));
    pixels = static_cast<png_bytep>(std::malloc(std::size_t(pitch) * height));
    rows = static_cast<png_bytepp>(std::malloc(sizeof(png_bytep) * height));
    if (pixels && rows) {
      for (int y = 0; y < height; ++y) rows[y] = pixels + std::size_t(y) * pitch;
      png_read_image(png, rows);
      png_read_end(png, nullptr);
      result = floor_common::ToRGBA(pixels, width, height, pitch, png_get_channels(png, info));
    }
  }
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  std::free(rows);
  std::free(pixels);
  std::fclose(file);
  return result;
}

void Present() {
  floor_common::DrawFrame(picture);
  wchar_t status[64];
  wsprintfW(status, L"ImgX=%d, ImgY=%d", scrollX, scrollY);
  if (lstrcmpW(status, shownStatus) != 0) {
    lstrcpyW(shownStatus, status);
    SendMessageW(statusBar, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(status));
  }
  SwapBuffers(canvasDC);
  if (stamp) StampPresent(stamp, canvas, picture.rgba != nullptr, nullptr);
}

void Scrolled(HWND bar, WPARAM request) {
  if (LOWORD(request) != SB_THUMBTRACK && LOWORD(request) != SB_THUMBPOSITION) return;
  const int position = HIWORD(request);
  int& offset = bar == horizontalBar ? scrollX : scrollY;
  if (position == offset) return;
  offset = position;
  SetScrollPos(bar, SB_CTL, position, FALSE);
  InvalidateRect(bar, nullptr, FALSE);
  SetWindowPos(canvas, nullptr, -scrollX, -scrollY, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Present();
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
      Scrolled(reinterpret_cast<HWND>(lParam), wParam);
      return 0;
    case WM_SIZE:
      if (statusBar) SendMessageW(statusBar, WM_SIZE, 0, 0);
      return 0;
    case WM_CLOSE:
      // As the program does: the process ends with its windows in place.
      ExitProcess(0);
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

LRESULT CALLBACK CanvasProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    ValidateRect(hwnd, nullptr);
    Present();
    return 0;
  }
  if (message == WM_ERASEBKGND) return 1;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND ScrollBar(HWND frame, int x, int y, int width, int height, DWORD direction, int visible, int total) {
  HWND bar = CreateWindowExW(0, L"SCROLLBAR", L"", WS_CHILD | WS_VISIBLE | direction, x, y, width, height, frame,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMax = total - 1;
  info.nPage = static_cast<UINT>(visible);
  SetScrollInfo(bar, SB_CTL, &info, TRUE);
  return bar;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  stamp = OpenBenchStamp();
  if (stamp) stamp->started = BenchNow();
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  picture = LoadSplash();

  const auto face = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  if (!floor_common::Register(L"FloorFrame", FrameProc, 0, face) ||
      !floor_common::Register(L"FloorViewport", DefWindowProcW, 0, face) ||
      !floor_common::Register(L"FloorCanvas", CanvasProc, CS_OWNDC, nullptr)) {
    return 2;
  }
  const DWORD clip = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  HWND frame = CreateWindowExW(0, L"FloorFrame", L"Scrolling Canvas Example", WS_OVERLAPPEDWINDOW | clip, 100, 10,
                               400, 400, nullptr, CreateMenu(), instance, nullptr);
  if (!frame) return 3;
  statusBar = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, frame,
                              nullptr, instance, nullptr);
  int wholeWidth = -1;
  SendMessageW(statusBar, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(&wholeWidth));
  HWND viewport = CreateWindowExW(WS_EX_CLIENTEDGE, L"FloorViewport", L"", WS_CHILD | WS_VISIBLE | clip, 30, 20,
                                  320, 240, frame, nullptr, instance, nullptr);
  canvas = CreateWindowExW(0, L"FloorCanvas", L"", WS_CHILD | WS_VISIBLE | clip, 0, 0, 800, 600, viewport, nullptr,
                           instance, nullptr);
  if (!viewport || !canvas) return 3;
  canvasDC = GetDC(canvas);
  HGLRC context = floor_common::StartContext(canvas, canvasDC, 1);
  if (!context) return 4;
  verticalBar = ScrollBar(frame, 350, 20, 20, 240, SBS_VERT, 240, 600);
  horizontalBar = ScrollBar(frame, 30, 260, 320, 20, SBS_HORZ, 320, 800);

  ShowWindow(frame, SW_SHOW);
  UpdateWindow(frame);

  floor_common::RunMessages();
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(context);
  return 0;
}
