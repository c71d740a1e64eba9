// The PNG loader over libpng.
//
// libpng reports an error by calling our error function, which longjmps back
// through png_jmpbuf. As with the JPEG loader, the calls that can get there
// run in two plain functions without destructible objects, keeping their
// state in a TPngSession of the caller. The picture is read as a whole, with
// the expand and strip-16 transforms, into rows of a pixmap whose size was
// checked first: png_read_png would allocate the rows itself, for whatever
// size the header claims.
//
// A palette picture is the exception: its colour indices are read as they
// are and looked up here, since libpng's expansion gives an index past the
// palette black without a word (its own check of the indices runs after the
// expansion, and only warns), while a pixel there means the file is
// damaged.
#include <csetjmp>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <png.h>

#include "platform/loader.h"

namespace {

constexpr std::size_t kPngSignatureSize = 8;
// A chunk libpng reads whole into memory; the ones we keep (PLTE, tRNS)
// are at most 768 bytes.
constexpr png_alloc_size_t kMaxPngChunkBytes = 8u << 20;
constexpr png_uint_32 kMaxPngCachedChunks = 1000;
// libpng's own buffers (a row, the inflate window, a chunk) are small; the
// picture's pixels are in our pixmap. A bigger request comes from a length
// field of a hostile file and is refused, which libpng reports as an error.
constexpr png_alloc_size_t kMaxPngLibraryAllocation = 16u << 20;

struct TPngSession {
  png_structp png;
  png_infop info;
  TStream* stream;
  char message[256];
  char warning[128];  // the first warning, which often says why the error came
  png_uint_32 width;
  png_uint_32 height;
  int colorType;
  int bitDepth;
  std::size_t rowBytes;
  // A palette picture's colours and the alpha of its first entries (tRNS).
  png_color palette[PNG_MAX_PALETTE_LENGTH];
  png_byte paletteAlpha[PNG_MAX_PALETTE_LENGTH];
  int paletteSize;
  int paletteAlphaSize;
  bool rowsRead;     // png_read_image has returned: every row is in the pixmap
  bool streamEnded;  // the stream gave fewer bytes than libpng asked for
};

// Keeps a message of libpng's in a fixed buffer of the session, cut to fit.
void KeepText(char* buffer, std::size_t size, const char* text) {
  const std::size_t length = std::min(std::strlen(text), size - 1);
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
}

extern "C" {

void PngError(png_structp png, png_const_charp message) {
  TPngSession* session = static_cast<TPngSession*>(png_get_error_ptr(png));
  KeepText(session->message, sizeof session->message, message != nullptr ? message : "PNG error");
  png_longjmp(png, 1);
}

// libpng warns about things it recovers from (a bad ancillary chunk, an
// unknown profile); the picture still loads, and nothing is printed. The
// first warning is kept for the reason of an error that follows it: a size
// over our limits is a warning ("Image width exceeds user limit in IHDR")
// before the error ("Invalid IHDR data").
void PngWarning(png_structp png, png_const_charp message) {
  TPngSession* session = static_cast<TPngSession*>(png_get_error_ptr(png));
  if (session->warning[0] == '\0' && message != nullptr) {
    KeepText(session->warning, sizeof session->warning, message);
  }
}

png_voidp PngAllocate(png_structp, png_alloc_size_t size) {
  return size <= kMaxPngLibraryAllocation ? std::malloc(size) : nullptr;
}

void PngFree(png_structp, png_voidp block) { std::free(block); }

void PngRead(png_structp png, png_bytep data, png_size_t length) {
  TPngSession* session = static_cast<TPngSession*>(png_get_io_ptr(png));
  if (session->stream->Read(data, length) != length) {
    session->streamEnded = true;
    png_error(png, "picture is truncated");
  }
}

}  // extern "C"

// Creates libpng's structures and reads the header up to the first picture
// data, with the transforms set. False: the reason is in the session.
bool PngReadHeader(TPngSession* session) {
  session->png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, session, PngError, PngWarning, nullptr,
                                          PngAllocate, PngFree);
  if (session->png == nullptr) {
    KeepText(session->message, sizeof session->message, "cannot create the PNG reader");
    return false;
  }
  if (setjmp(png_jmpbuf(session->png)) != 0) return false;
  session->info = png_create_info_struct(session->png);
  if (session->info == nullptr) png_error(session->png, "cannot create the PNG reader");

  png_set_read_fn(session->png, session, PngRead);
  png_set_sig_bytes(session->png, static_cast<int>(kPngSignatureSize));
  png_set_user_limits(session->png, kMaxPixmapDimension, kMaxPixmapDimension);
  png_set_chunk_malloc_max(session->png, kMaxPngChunkBytes);
  png_set_chunk_cache_max(session->png, kMaxPngCachedChunks);
#ifdef PNG_HANDLE_AS_UNKNOWN_SUPPORTED
  // Only IHDR, PLTE, tRNS, IDAT and IEND make the picture; every other chunk
  // (text, profiles, gamma, ...) is skipped unread. libpng only warns about
  // an absurd length of such a chunk ("chunk data is too large") and would
  // then allocate that length to read it.
  png_set_keep_unknown_chunks(session->png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
#endif
  png_read_info(session->png, session->info);

  session->colorType = png_get_color_type(session->png, session->info);
  if (session->colorType == PNG_COLOR_TYPE_PALETTE) {
    png_colorp palette = nullptr;
    if (png_get_PLTE(session->png, session->info, &palette, &session->paletteSize) != 0) {
      std::memcpy(session->palette, palette, sizeof(png_color) * static_cast<std::size_t>(session->paletteSize));
    }
    png_bytep alpha = nullptr;
    if (png_get_tRNS(session->png, session->info, &alpha, &session->paletteAlphaSize, nullptr) != 0) {
      std::memcpy(session->paletteAlpha, alpha, static_cast<std::size_t>(session->paletteAlphaSize));
    }
  } else {
    png_set_expand(session->png);
  }
  png_set_strip_16(session->png);
  png_set_interlace_handling(session->png);
  png_read_update_info(session->png, session->info);
  session->width = png_get_image_width(session->png, session->info);
  session->height = png_get_image_height(session->png, session->info);
  session->colorType = png_get_color_type(session->png, session->info);
  session->bitDepth = png_get_bit_depth(session->png, session->info);
  session->rowBytes = png_get_rowbytes(session->png, session->info);
  return true;
}

// The picture is whole once png_read_image has returned: libpng has then
// read the pixel data to the end of its compressed stream and checked its
// checksums. What follows is still read and checked to the end chunk (a
// damaged chunk there fails the picture), but a file that simply stops
// after its pixels loads, as a JPEG without its end marker does.
bool PngReadPixels(TPngSession* session, png_bytepp rows) {
  if (setjmp(png_jmpbuf(session->png)) != 0) return session->rowsRead && session->streamEnded;
  png_read_image(session->png, rows);
  session->rowsRead = true;
  png_read_end(session->png, nullptr);
  return true;
}

// Looks up a palette picture's indices in place: each row starts with its
// indices as libpng packs them (1, 2, 4 or 8 bits, the first in the high
// bits) and becomes the pixels. From the right, so that no index is
// overwritten before it is read. False at the first index past the
// palette, with the reason in why.
bool LookUpPalette(const TPngSession& session, TPixmap& pixmap, std::string& why) {
  const int depth = session.bitDepth;
  const int perByte = 8 / depth;
  const int channels = BytesPerPixel(pixmap.format);
  for (int y = 0; y < pixmap.height; ++y) {
    std::uint8_t* row = pixmap.Row(y);
    for (int x = pixmap.width - 1; x >= 0; --x) {
      const int shift = 8 - depth * (x % perByte + 1);
      const int index = (row[x / perByte] >> shift) & ((1 << depth) - 1);
      if (index >= session.paletteSize) {
        why = "picture is damaged: a pixel's colour index is past the end of its palette";
        return false;
      }
      std::uint8_t* pixel = row + x * channels;
      pixel[0] = session.palette[index].red;
      pixel[1] = session.palette[index].green;
      pixel[2] = session.palette[index].blue;
      if (channels == 4) pixel[3] = index < session.paletteAlphaSize ? session.paletteAlpha[index] : 255;
    }
  }
  return true;
}

std::string FailureReason(const TPngSession& session) {
  std::string reason = session.message;
  if (session.warning[0] != '\0') reason += std::string(" (") + session.warning + ")";
  return reason;
}

}  // namespace

TPixmapLoader::TResult TPixmapLoaderPNG::LoadPixmap(TStream& stream, std::unique_ptr<TPixmap>& pixmap,
                                                   std::string& why) {
  png_byte signature[kPngSignatureSize] = {};
  if (stream.Read(signature, kPngSignatureSize) != kPngSignatureSize ||
      png_sig_cmp(signature, 0, kPngSignatureSize) != 0) {
    return TResult::NotMine;
  }

  TPngSession session;
  std::memset(&session, 0, sizeof session);
  session.stream = &stream;
  struct TDestroy {
    TPngSession* session;
    ~TDestroy() {
      if (session->png != nullptr) {
        png_destroy_read_struct(&session->png, session->info != nullptr ? &session->info : nullptr, nullptr);
      }
    }
  } destroy{&session};

  if (!PngReadHeader(&session)) {
    why = FailureReason(session);
    return TResult::Failed;
  }
  TPixelFormat format;
  const bool palette = session.colorType == PNG_COLOR_TYPE_PALETTE;
  switch (session.colorType) {
    case PNG_COLOR_TYPE_PALETTE:
      format = session.paletteAlphaSize > 0 ? TPixelFormat::RGBA8888 : TPixelFormat::RGB888;
      break;
    case PNG_COLOR_TYPE_GRAY: format = TPixelFormat::I8; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: format = TPixelFormat::IA8; break;
    case PNG_COLOR_TYPE_RGB: format = TPixelFormat::RGB888; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: format = TPixelFormat::RGBA8888; break;
    default:
      why = "PNG colour type " + std::to_string(session.colorType) + " is not supported";
      return TResult::Failed;
  }
  if (session.bitDepth != 8 && !palette) {
    why = "PNG bit depth " + std::to_string(session.bitDepth) + " is not supported";
    return TResult::Failed;
  }
  if (!CheckPixmapBounds(session.width, session.height, BytesPerPixel(format), &why)) return TResult::Failed;
  std::unique_ptr<TPixmap> decoded =
      // Unset: a picture is returned only once libpng has written every row.
      TPixmap::Create(static_cast<int>(session.width), static_cast<int>(session.height), format, &why,
                      TPixelFill::Unset);
  if (!decoded) return TResult::Failed;
  // A palette picture's packed indices take no more than its pixels.
  if (palette ? session.rowBytes > static_cast<std::size_t>(decoded->pitch)
              : session.rowBytes != static_cast<std::size_t>(decoded->pitch)) {
    why = "PNG rows of " + std::to_string(session.rowBytes) + " bytes do not match the picture";
    return TResult::Failed;
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(decoded->height));
  for (int y = 0; y < decoded->height; ++y) rows[static_cast<std::size_t>(y)] = decoded->Row(y);
  if (!PngReadPixels(&session, rows.data())) {
    why = FailureReason(session);
    return TResult::Failed;
  }
  if (palette && !LookUpPalette(session, *decoded, why)) return TResult::Failed;
  pixmap = std::move(decoded);
  return TResult::Loaded;
}
