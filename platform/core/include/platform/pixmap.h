// TPixmap: a pixel buffer in one of the formats the picture loaders produce.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

enum class TPixelFormat : int {
  I8 = 1,        // grey, 1 byte
  IA8 = 2,       // grey and alpha, 2 bytes
  RGB888 = 3,    // red, green, blue, 3 bytes
  RGBA8888 = 4,  // red, green, blue, alpha, 4 bytes
};

int BytesPerPixel(TPixelFormat format);

// Bounds on what a loader will allocate for a picture, checked (in 64 bits)
// before any pixel buffer is made: a hostile header must get a refusal, not an
// allocation of gigabytes or an overflowed size on a 32-bit target.
//
// The byte bound is on the picture as the drawing layer copies it (RGBA, 4
// bytes a pixel), whatever its own format: a picture that loads can always be
// drawn.
constexpr int kMaxPixmapDimension = 16384;                  // width and height each
constexpr std::uint64_t kMaxPixmapBytes = 256ull << 20;     // one RGBA pixel buffer: 256 MiB

// The bytes of a pixel buffer: a vector whose new bytes are left as they are
// unless a value is given. A decoder writes every byte of the picture it
// returns, and zeroing a large buffer first costs a good part of the decode
// (48 MB for a 4096 × 4096 RGB picture).
template <typename T>
struct TUninitialisedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = TUninitialisedAllocator<U>;
  };
  TUninitialisedAllocator() = default;
  template <typename U>
  TUninitialisedAllocator(const TUninitialisedAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};
using TPixelBytes = std::vector<std::uint8_t, TUninitialisedAllocator<std::uint8_t>>;

enum class TPixelFill {
  Zero,   // every byte 0 (black, and transparent where there is alpha)
  Unset,  // left as the allocator gives it: for a caller that writes every byte
};

class TPixmap {
 public:
  // Returns null (and the reason in why) when width or height is not within
  // 1 … kMaxPixmapDimension or its RGBA copy would exceed kMaxPixmapBytes.
  static std::unique_ptr<TPixmap> Create(int width, int height, TPixelFormat format,
                                         std::string* why = nullptr, TPixelFill fill = TPixelFill::Zero);

  int width = 0;
  int height = 0;
  int pitch = 0;  // bytes from one row to the next
  TPixelFormat format = TPixelFormat::RGBA8888;
  TPixelBytes pixels;

  std::uint8_t* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * pitch; }
  const std::uint8_t* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * pitch; }

  // The same picture as 32-bit RGBA (grey becomes r = g = b; a missing alpha is 255).
  // Null when the result would be out of bounds or the fields do not fit the
  // buffer (pitch under a row's bytes, pixels shorter than pitch × height).
  std::unique_ptr<TPixmap> ToRGBA() const;
  // The RGBA value of one pixel, packed as 0xAABBGGRR (r in the low byte).
  std::uint32_t PixelRGBA(int x, int y) const;

  // Which state of its pixels the pixmap is in: a number no pixmap of the
  // process has had before, given to each pixmap made (a copy or an
  // assignment included) and again by Changed(). The drawing layer keeps
  // what it made from a drawn pixmap (its RGBA copy, a texture) and uses it
  // again while the number stays the same, so whoever writes the pixels or
  // the fields of a pixmap that has been drawn calls Changed() before
  // drawing it again.
  std::uint64_t Generation() const { return generation_.value; }
  void Changed() { generation_.value = TGeneration::Next(); }

 private:
  struct TGeneration {
    static std::uint64_t Next();
    TGeneration() : value(Next()) {}
    TGeneration(const TGeneration&) : value(Next()) {}
    TGeneration& operator=(const TGeneration&) {
      value = Next();
      return *this;
    }
    std::uint64_t value;
  };
  TGeneration generation_;
};

// Checks width and height, and width × height × 4 (the RGBA copy; more when
// bytesPerPixel is), against the bounds above; on refusal returns false and
// the reason in why ("picture is too large: 9000 × 8000" for the bytes).
bool CheckPixmapBounds(std::int64_t width, std::int64_t height, int bytesPerPixel, std::string* why);
