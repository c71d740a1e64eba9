/*
 * Draws an icon on white into a 32-bit bitmap in memory and returns its pixels as RGB bytes, top
 * row first, or nothing when there is no icon, no positive size or the drawing fails.
 */
#include "testkit/icon.h"

namespace testkit {

std::vector<std::uint8_t> IconRGB(HICON icon, int size) {
  std::vector<std::uint8_t> rgb;
  if (icon == nullptr || size <= 0) return rgb;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size;
  // The negative height puts the top row first in memory.
  info.bmiHeader.biHeight = -size;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, size, size};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  if (bits && DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL)) {
    // GDI may batch its drawing, so it is flushed before the bits are read directly.
    GdiFlush();
    const auto* bgra = static_cast<const std::uint8_t*>(bits);
    rgb.reserve(static_cast<std::size_t>(size) * size * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(size) * size; ++i, bgra += 4) {
      rgb.insert(rgb.end(), {bgra[2], bgra[1], bgra[0]});
    }
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return rgb;
}

}  // namespace testkit
