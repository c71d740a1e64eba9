/*
 * Turns pictures from the live screen or from a recorded frame file into RGB bytes, and judges
 * what a window shows. A window's client area is mapped to screen coordinates, copied through a
 * 32-bit bitmap and reduced to pixel counts, which a polling wait compares with its bounds. The
 * waits return an empty string on success and otherwise a sentence for the failure message.
 */
#include "testkit/screen.h"

#include <cstdio>

#include "testkit/process.h"
#include "testkit/wait.h"

namespace testkit {

bool ReadScreen(const RECT& rect, TPpmImage& image) {
  image.width = rect.right - rect.left;
  image.height = rect.bottom - rect.top;
  if (image.width <= 0 || image.height <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = image.width;
  // A negative height makes the bitmap top-down, so its first row is the top of the rectangle.
  info.bmiHeader.biHeight = -image.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (bitmap) {
    HGDIOBJ old = SelectObject(dc, bitmap);
    ok = BitBlt(dc, 0, 0, image.width, image.height, screen, rect.left, rect.top, SRCCOPY) != 0;
    // GDI may still hold the copy in its batch; the bits can be read directly only once it is
    // flushed.
    GdiFlush();
    if (ok) {
      const auto* bgra = static_cast<const std::uint8_t*>(bits);
      image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
      for (std::size_t i = 0; i < image.rgb.size() / 3; ++i) {
        // The bitmap stores blue, green, red and an unused byte, and 32-bit rows have no padding,
        // so one index runs through the whole picture: pixel 1 takes bytes 6, 5 and 4.
        image.rgb[i * 3] = bgra[i * 4 + 2];
        image.rgb[i * 3 + 1] = bgra[i * 4 + 1];
        image.rgb[i * 3 + 2] = bgra[i * 4];
      }
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
  }
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return ok;
}

TScreenLook LookOnScreen(HWND window) {
  TScreenLook look;
  RECT client;
  if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) return look;
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  TPpmImage image;
  if (!ReadScreen(client, image)) return look;
  const COLORREF face = GetSysColor(COLOR_3DFACE);
  const COLORREF background = GetSysColor(COLOR_WINDOW);
  for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
    const COLORREF colour = RGB(image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]);
    ++look.pixels;
    if (colour == face || colour == background) ++look.face;
    if (image.rgb[i] < 0x60 && image.rgb[i + 1] < 0x60 && image.rgb[i + 2] < 0x60) ++look.dark;
    if (colour == 0) ++look.black;
  }
  return look;
}

std::string WaitShownOnScreen(HWND box, DWORD timeoutMs) {
  constexpr long kLeastTextPixels = 20;
  TScreenLook look;
  const bool shown = PumpUntil(
      [&] {
        if (!IsWindow(box)) return false;
        look = LookOnScreen(box);
        // With 10000 pixels this asks for at least 5000 in the face colours and 20 to 2499 dark
        // ones, so neither a blank nor a black box passes.
        return look.pixels > 0 && look.face * 2 >= look.pixels && look.dark >= kLeastTextPixels &&
               look.dark * 4 < look.pixels;
      },
      timeoutMs);
  if (shown) return "";
  if (!IsWindow(box)) return "the box closed before the screen showed it";
  return "after " + std::to_string(timeoutMs) + " ms the screen shows the box's " + std::to_string(look.pixels) +
         " pixels as " + std::to_string(look.face) + " of its face colours, " + std::to_string(look.dark) +
         " dark (" + std::to_string(look.black) + " black)";
}

bool ReadPPM(const std::wstring& path, TPpmImage& image) {
  FILE* file = _wfopen(path.c_str(), L"rb");
  if (!file) return false;
  int maxval = 0;
  // fgetc takes the one whitespace byte that ends the header, so fread starts at the first pixel.
  const bool headerOk = std::fscanf(file, "P6 %d %d %d", &image.width, &image.height, &maxval) == 3 &&
                        maxval == 255 && image.width > 0 && image.height > 0 && std::fgetc(file) != EOF;
  bool ok = false;
  if (headerOk) {
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    ok = std::fread(image.rgb.data(), 1, image.rgb.size(), file) == image.rgb.size();
  }
  std::fclose(file);
  return ok;
}

long ReadFrameCount(const std::wstring& folder) {
  FILE* file = _wfopen((folder + L"\\frame-count.txt").c_str(), L"rb");
  if (!file) return -1;
  long count = -1;
  if (std::fscanf(file, "%ld", &count) != 1) count = -1;
  std::fclose(file);
  return count;
}

bool CanvasesReachScreen() {
  if (WineMajor() != 8) return true;
  wchar_t value[16];
  // For a value too long for the buffer the call returns the size needed, which is not 5, so the
  // buffer is read only when it was filled.
  const DWORD length = GetEnvironmentVariableW(L"CORVANE_WINE_CHILD_GL", value, 16);
  return length == 5 && std::wstring(value, length) == L"shown";
}

std::string WaitWholeAgain(const std::function<bool()>& whole, const std::function<std::string()>& describe,
                           ULONGLONG since, DWORD withinMs, DWORD reportMs) {
  // The time counts from since, not from this call: with since 1000, withinMs 500 and now 1200,
  // 300 ms are left. Past the limit the condition is still tested once.
  const ULONGLONG limit = since + withinMs;
  const ULONGLONG now = GetTickCount64();
  if (WaitUntil(whole, now < limit ? static_cast<DWORD>(limit - now) : 0)) return "";
  // Taken before the second wait, whose calls to whole may change what describe reports.
  const std::string atLimit = describe();
  const bool later = WaitUntil(whole, reportMs);
  return std::to_string(withinMs) + " ms later " + atLimit + "; " +
         (later ? "whole again after " + std::to_string(GetTickCount64() - since) + " ms"
                : "not whole again within " + std::to_string(reportMs) + " ms more either");
}

}  // namespace testkit
