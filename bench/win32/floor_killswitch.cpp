// The same-work floor of killswitch: the same window, written by hand with
// plain Win32, OpenGL and libjpeg calls and no platform. The executable
// carries killswitch's resources (icon 101, the manifest that selects the
// version 6 common controls, the version block) and the same embedded
// Splash.jpg. A 600 × 330 frame centred as killswitch centres it, with a
// black background and the icon, holds a 600 × 330 OpenGL child with the
// "Close" push button on it. The JPEG is decoded once with libjpeg from
// memory and converted to RGBA, and uploaded into a texture at the first
// paint; every paint of the child draws that texture into the back buffer
// and presents without vertical sync.
//
// Each present is recorded in the stamp block named by BENCH_STAMP.
#include <windows.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "bench_stamp.h"
#include "floor_common.h"
#include "splash_jpg.h"

namespace {

using floor_common::TPicture;

TBenchStamp* stamp = nullptr;
HWND canvas = nullptr;
HDC canvasDC = nullptr;
TPicture picture;

struct TJpegErrors {
  jpeg_error_mgr manager;  // first: libjpeg passes a pointer to it
  std::jmp_buf failed;
};

void JpegFailed(j_common_ptr info) { std::longjmp(reinterpret_cast<TJpegErrors*>(info->err)->failed, 1); }
void JpegMessage(j_common_ptr) {}

TPicture DecodeSplash() {
  jpeg_decompress_struct info;
  TJpegErrors errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JpegFailed;
  errors.manager.output_message = JpegMessage;
  unsigned char* pixels = nullptr;
  TPicture result;
  if (setjmp(errors.failed) == 0) {
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, splash_jpg, static_cast<unsigned long>(splash_jpg_size));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    const int channels = info.output_components;
    const int pitch = width * channels;
    pixels = static_cast<unsigned char*>(std::malloc(std::size_t(pitch) * height));
    if (pixels) {
      while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + std::size_t(info.output_scanline) * pitch;
        jpeg_read_scanlines(&info, &row, 1);
      }
      jpeg_finish_decompress(&info);
      result = floor_common::ToRGBA(pixels, width, height, pitch, channels);
    }
  }
  jpeg_destroy_decompress(&info);
  std::free(pixels);
  return result;
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_CLOSE:
      ExitProcess(0);
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

LRESULT CALLBACK CanvasProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      ValidateRect(hwnd, nullptr);
      // killswitch draws its unchanged pixmap at every paint, which the
      // drawing layer copies from the texture it made at the first.
      floor_common::DrawFrame(picture);
      SwapBuffers(canvasDC);
      if (stamp) StampPresent(stamp, canvas, picture.rgba != nullptr, nullptr);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_COMMAND:
      ExitProcess(0);  // the button
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  stamp = OpenBenchStamp();
  if (stamp) stamp->started = BenchNow();
  const HICON icon = LoadIconW(instance, MAKEINTRESOURCEW(101));
  if (!floor_common::Register(L"FloorFrame", FrameProc, 0, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), icon) ||
      !floor_common::Register(L"FloorCanvas", CanvasProc, CS_OWNDC, nullptr)) {
    return 2;
  }
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int x = (work.right - work.left) / 2 - 300;
  const int y = (work.bottom - work.top) / 2 - 165;
  const DWORD clip = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  HWND frame = CreateWindowExW(0, L"FloorFrame", L"Corvane", WS_OVERLAPPEDWINDOW | clip, x, y, 600, 330, nullptr,
                               nullptr, instance, nullptr);
  canvas = CreateWindowExW(0, L"FloorCanvas", L"", WS_CHILD | WS_VISIBLE | clip, 0, 0, 600, 330, frame, nullptr,
                           instance, nullptr);
  if (!frame || !canvas) return 3;
  canvasDC = GetDC(canvas);
  HGLRC context = floor_common::StartContext(canvas, canvasDC, 0);
  if (!context) return 4;
  SetFocus(canvas);
  picture = DecodeSplash();
  CreateWindowExW(0, L"BUTTON", L"Close", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | BS_PUSHBUTTON |
                  BS_MULTILINE, 240, 190, 120, 30, canvas, nullptr, instance, nullptr);
  ShowWindow(frame, SW_SHOW);
  UpdateWindow(frame);

  floor_common::RunMessages();
  return 0;
}
