// Pixel buffers: bounds-checked creation and conversion to RGBA.
#include "platform/pixmap.h"

#include <cassert>
#include <climits>
#include <cstdlib>
#include <new>

#include "platform/state.h"

std::uint64_t TPixmap::TGeneration::Next() { return ++PlatformState().lastPixmapGeneration; }

int BytesPerPixel(TPixelFormat format) {
  switch (format) {
    case TPixelFormat::I8: return 1;
    case TPixelFormat::IA8: return 2;
    case TPixelFormat::RGB888: return 3;
    case TPixelFormat::RGBA8888: return 4;
  }
  assert(false && "BytesPerPixel: not a pixel format");
  return 4;
}

// The limits as the texts below write them.
static_assert(kMaxPixmapDimension == 16384 && kMaxPixmapBytes == 256ull << 20, "the bounds' texts name the limits");

// Each text is built in the one string, appended to in place: they are fixed
// but for the sides.
bool CheckPixmapBounds(std::int64_t width, std::int64_t height, int bytesPerPixel, std::string* why) {
  if (width < 1 || height < 1 || width > kMaxPixmapDimension || height > kMaxPixmapDimension) {
    if (why != nullptr) {
      // A picture file's sides are 32-bit numbers; only a caller of its own
      // can pass more, and then the sides are not named.
      const bool named = width >= INT_MIN && width <= INT_MAX && height >= INT_MIN && height <= INT_MAX;
      *why = "picture size ";
      if (named) {
        *why += std::to_string(static_cast<int>(width));
        *why += 'x';
        *why += std::to_string(static_cast<int>(height));
        *why += ' ';
      }
      *why += "is outside 1 to 16384 pixels";
    }
    return false;
  }
  if (bytesPerPixel < 1) {
    if (why != nullptr) {
      *why = "a pixel of ";
      *why += std::to_string(bytesPerPixel);
      *why += " bytes";
    }
    return false;
  }
  // Both factors are at most 16384 here, so the product fits easily in 64 bits.
  const std::uint64_t drawnBytesPerPixel = bytesPerPixel > 4 ? bytesPerPixel : 4;
  const std::uint64_t bytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * drawnBytesPerPixel;
  if (bytes > kMaxPixmapBytes) {
    if (why != nullptr) {
      // Both sides are within kMaxPixmapDimension here.
      *why = "picture is too large: ";
      *why += std::to_string(static_cast<int>(width));
      *why += " \xC3\x97 ";
      *why += std::to_string(static_cast<int>(height));
      *why += " (more than 256 MiB to draw)";
    }
    return false;
  }
  return true;
}

namespace {

void FillPixels(TPixelBytes& pixels, std::size_t bytes, TPixelFill fill) {
  if (fill == TPixelFill::Zero) {
    pixels.assign(bytes, 0);
  } else {
    pixels.resize(bytes);
  }
}

// Gives pixels its bytes; false when the heap has no room for them.
bool AllocatePixels(TPixelBytes& pixels, std::size_t bytes, TPixelFill fill) {
#if __cpp_exceptions
  try {
    FillPixels(pixels, bytes, fill);
  } catch (const std::bad_alloc&) {
    return false;
  }
#else
  // Without C++ exceptions a failed allocation ends the process, so the heap
  // is asked first. One thread: the block just given back is there for the
  // vector's allocation that follows.
  void* room = std::malloc(bytes);
  if (room == nullptr) return false;
  std::free(room);
  FillPixels(pixels, bytes, fill);
#endif
  return true;
}

}  // namespace

std::unique_ptr<TPixmap> TPixmap::Create(int width, int height, TPixelFormat format, std::string* why,
                                         TPixelFill fill) {
  const int bpp = BytesPerPixel(format);
  if (!CheckPixmapBounds(width, height, bpp, why)) return nullptr;
  auto pixmap = std::make_unique<TPixmap>();
  pixmap->width = width;
  pixmap->height = height;
  pixmap->format = format;
  pixmap->pitch = width * bpp;
  // Within the bounds a buffer can still be more than a 32-bit process has
  // in one piece (256 MiB in a 2 GiB address space shared with everything
  // else); that is a refusal like the others, not an exception out of a
  // picture loader, nor the end of the process.
  const std::size_t bytes = static_cast<std::size_t>(pixmap->pitch) * static_cast<std::size_t>(height);
  if (!AllocatePixels(pixmap->pixels, bytes, fill)) {
    if (why != nullptr) {
      *why = "not enough memory for a picture of " + std::to_string(width) + "x" + std::to_string(height);
    }
    return nullptr;
  }
  return pixmap;
}

std::uint32_t TPixmap::PixelRGBA(int x, int y) const {
  assert(x >= 0 && y >= 0 && x < width && y < height && "PixelRGBA: outside the pixmap");
  const std::uint8_t* p = Row(y) + static_cast<std::size_t>(x) * BytesPerPixel(format);
  std::uint32_t r = 0, g = 0, b = 0, a = 255;
  switch (format) {
    case TPixelFormat::I8: r = g = b = p[0]; break;
    case TPixelFormat::IA8: r = g = b = p[0], a = p[1]; break;
    case TPixelFormat::RGB888: r = p[0], g = p[1], b = p[2]; break;
    case TPixelFormat::RGBA8888: r = p[0], g = p[1], b = p[2], a = p[3]; break;
  }
  return r | (g << 8) | (b << 16) | (a << 24);
}

std::unique_ptr<TPixmap> TPixmap::ToRGBA() const {
  // The fields are public, so a program can make a pixmap whose buffer is
  // smaller than its size and pitch say; that converts to nothing rather
  // than to a read past the buffer's end.
  if (width < 1 || height < 1) return nullptr;
  const std::uint64_t rowBytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(BytesPerPixel(format));
  if (pitch < 0 || static_cast<std::uint64_t>(pitch) < rowBytes ||
      static_cast<std::uint64_t>(pitch) * static_cast<std::uint64_t>(height - 1) + rowBytes > pixels.size()) {
    return nullptr;
  }
  auto rgba = Create(width, height, TPixelFormat::RGBA8888, nullptr, TPixelFill::Unset);  // every byte is written below
  if (!rgba) return nullptr;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = Row(y);
    std::uint8_t* out = rgba->Row(y);
    for (int x = 0; x < width; ++x, out += 4) {
      switch (format) {
        case TPixelFormat::I8: out[0] = out[1] = out[2] = in[0], out[3] = 255, in += 1; break;
        case TPixelFormat::IA8: out[0] = out[1] = out[2] = in[0], out[3] = in[1], in += 2; break;
        case TPixelFormat::RGB888: out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = 255, in += 3; break;
        case TPixelFormat::RGBA8888: out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = in[3], in += 4; break;
      }
    }
  }
  return rgba;
}
