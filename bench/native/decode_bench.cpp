// The core's JPEG and PNG loaders against plain libjpeg and libpng decoding
// the same bytes: how much the loaders add to what the libraries themselves
// take. Every picture is in memory before any timing: the two splash files
// as they are, and pictures made here at start (a photo-like 4096 × 4096 as
// JPEG and PNG, and the decoded splash JPEG as PNG).
//
// "ours" is TPixmapLoaderJPG / TPixmapLoaderPNG::LoadPixmap on a TRamStream
// of the bytes, stream and pixmap included. "floor" is the plain library
// decode a program would write: from memory, with the same output format
// (and for PNG the same transforms), into one freshly allocated buffer. Both
// must give the same pixels, byte for byte, before anything is timed.
//
// Per picture, after one warm-up of each, N samples of ours and of the floor
// alternate (ours first in one pair, the floor first in the next); a sample
// is the mean of K back-to-back decodes, K chosen so that a sample lasts
// long enough for the clock (kSampleSeconds). Prints the medians, their ratio and the spread of each.
//
//   decode_bench [--quick] [--tsv]
//     --quick  3 samples of one decode each: only shows that it works
//     --tsv    no header; one line per picture, tab-separated, with a note
//
// Exits non-zero only when a picture cannot be read, made or decoded, or the
// two decoders disagree; never because of how long anything took.
#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "platform/loader.h"
#include "platform/pixmap.h"
#include "platform/streams.h"
#include "human.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kSampleSeconds = 0.020;
constexpr int kDefaultSamples = 15;
constexpr int kQuickSamples = 3;

// Keeps the optimiser from dropping work whose result is otherwise unused.
volatile std::uint64_t sink = 0;

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "decode_bench: %s\n", message.c_str());
  std::exit(1);
}

std::vector<unsigned char> ReadFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) Fail(std::string("cannot read ") + path);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct TFree {
  void operator()(void* block) const { std::free(block); }
};

// Pixels as the floor decodes them: rows of width × channels bytes, no gaps.
struct TRaw {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::unique_ptr<unsigned char, TFree> pixels;

  std::size_t Size() const { return static_cast<std::size_t>(width) * height * channels; }
};

// ---------------------------------------------------------------------------
// libjpeg. Its error_exit must not return; ours longjmps back. As a longjmp
// skips destructors and leaves changed locals of the frame indeterminate, the
// functions that call setjmp hold no object with a destructor and keep all
// their state in a plain struct of the caller.

struct TJpegErrors {
  jpeg_error_mgr manager;  // first, so the j_common_ptr's err converts to this
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Internal linkage: the loaders have C callbacks of their own.
extern "C" {

static void JpegErrorExit(j_common_ptr cinfo) {
  TJpegErrors* errors = reinterpret_cast<TJpegErrors*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}

static void JpegOutputMessage(j_common_ptr) {}

}  // extern "C"

void InitJpegErrors(TJpegErrors* errors) {
  jpeg_std_error(&errors->manager);
  errors->manager.error_exit = JpegErrorExit;
  errors->manager.output_message = JpegOutputMessage;
}

struct TJpegDecode {
  jpeg_decompress_struct info;
  TJpegErrors errors;
  unsigned char* pixels;  // malloc'd here; the caller owns it
  int width;
  int height;
  int channels;
};

// The plain decode: from memory, default output (RGB for a colour picture),
// all rows into one buffer, several rows a call as libjpeg offers them.
// False: the reason is in errors.message.
bool JpegDecode(TJpegDecode* d, const unsigned char* data, std::size_t size) {
  std::memset(d, 0, sizeof *d);
  d->info.err = &d->errors.manager;
  InitJpegErrors(&d->errors);
  if (setjmp(d->errors.jump) != 0) {
    jpeg_destroy_decompress(&d->info);
    std::free(d->pixels);
    d->pixels = nullptr;
    return false;
  }
  jpeg_create_decompress(&d->info);
  jpeg_mem_src(&d->info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&d->info, TRUE);
  jpeg_start_decompress(&d->info);
  d->width = static_cast<int>(d->info.output_width);
  d->height = static_cast<int>(d->info.output_height);
  d->channels = d->info.output_components;
  const std::size_t pitch = static_cast<std::size_t>(d->width) * d->channels;
  d->pixels = static_cast<unsigned char*>(std::malloc(pitch * d->height));
  if (d->pixels == nullptr) ERREXIT1(&d->info, JERR_OUT_OF_MEMORY, 0);
  while (d->info.output_scanline < d->info.output_height) {
    JSAMPROW rows[16];
    const JDIMENSION want = std::min<JDIMENSION>(16, d->info.output_height - d->info.output_scanline);
    for (JDIMENSION i = 0; i < want; ++i) rows[i] = d->pixels + (d->info.output_scanline + i) * pitch;
    jpeg_read_scanlines(&d->info, rows, want);
  }
  jpeg_finish_decompress(&d->info);
  jpeg_destroy_decompress(&d->info);
  return true;
}

// The pixels a plain decode left, as a TRaw that owns them.
template <typename TDecode>
TRaw TakeRaw(TDecode& d) {
  TRaw raw;
  raw.width = d.width;
  raw.height = d.height;
  raw.channels = d.channels;
  raw.pixels.reset(d.pixels);
  return raw;
}

TRaw FloorJpeg(const std::vector<unsigned char>& bytes) {
  TJpegDecode d;
  if (!JpegDecode(&d, bytes.data(), bytes.size())) Fail(std::string("libjpeg: ") + d.errors.message);
  return TakeRaw(d);
}

struct TJpegEncode {
  jpeg_compress_struct info;
  TJpegErrors errors;
  unsigned char* bytes;  // malloc'd by libjpeg; the caller owns it
  unsigned long size;
};

// Baseline, 3 components, the given quality, standard Huffman tables.
bool JpegEncode(TJpegEncode* e, const unsigned char* rgb, int width, int height, int quality) {
  std::memset(e, 0, sizeof *e);
  e->info.err = &e->errors.manager;
  InitJpegErrors(&e->errors);
  if (setjmp(e->errors.jump) != 0) {
    jpeg_destroy_compress(&e->info);
    std::free(e->bytes);
    e->bytes = nullptr;
    return false;
  }
  jpeg_create_compress(&e->info);
  jpeg_mem_dest(&e->info, &e->bytes, &e->size);
  e->info.image_width = static_cast<JDIMENSION>(width);
  e->info.image_height = static_cast<JDIMENSION>(height);
  e->info.input_components = 3;
  e->info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&e->info);
  jpeg_set_quality(&e->info, quality, TRUE);
  jpeg_start_compress(&e->info, TRUE);
  const std::size_t pitch = static_cast<std::size_t>(width) * 3;
  while (e->info.next_scanline < e->info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb + e->info.next_scanline * pitch);
    jpeg_write_scanlines(&e->info, &row, 1);
  }
  jpeg_finish_compress(&e->info);
  jpeg_destroy_compress(&e->info);
  return true;
}

std::vector<unsigned char> EncodeJpeg(const std::vector<unsigned char>& rgb, int width, int height) {
  TJpegEncode e;
  if (!JpegEncode(&e, rgb.data(), width, height, 90)) Fail(std::string("libjpeg encoder: ") + e.errors.message);
  std::vector<unsigned char> bytes(e.bytes, e.bytes + e.size);
  std::free(e.bytes);
  return bytes;
}

// ---------------------------------------------------------------------------
// libpng, with the same care: its error function longjmps through
// png_jmpbuf.

struct TPngDecode {
  png_structp png;
  png_infop info;
  const unsigned char* data;
  std::size_t size;
  std::size_t pos;
  unsigned char* pixels;  // malloc'd here; the caller owns it
  png_bytepp rows;
  int width;
  int height;
  int channels;
  char message[256];
};

// Internal linkage: the loaders have C callbacks of their own.
extern "C" {

static void PngError(png_structp png, png_const_charp message) {
  char* text = static_cast<char*>(png_get_error_ptr(png));
  std::snprintf(text, 256, "%s", message != nullptr ? message : "PNG error");
  png_longjmp(png, 1);
}

static void PngWarning(png_structp, png_const_charp) {}

static void PngReadMemory(png_structp png, png_bytep out, png_size_t length) {
  TPngDecode* d = static_cast<TPngDecode*>(png_get_io_ptr(png));
  if (d->size - d->pos < length) png_error(png, "picture is truncated");
  std::memcpy(out, d->data + d->pos, length);
  d->pos += length;
}

}  // extern "C"

// The plain decode with the loader's transforms (expand, strip 16 bits,
// interlace handling), all rows into one buffer with png_read_image.
// False: the reason is in message.
bool PngDecode(TPngDecode* d, const unsigned char* data, std::size_t size) {
  std::memset(d, 0, sizeof *d);
  d->data = data;
  d->size = size;
  d->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, d->message, PngError, PngWarning);
  if (d->png == nullptr) {
    std::snprintf(d->message, sizeof d->message, "cannot create the PNG reader");
    return false;
  }
  if (setjmp(png_jmpbuf(d->png)) != 0) {
    png_destroy_read_struct(&d->png, d->info != nullptr ? &d->info : nullptr, nullptr);
    std::free(d->rows);
    std::free(d->pixels);
    d->rows = nullptr;
    d->pixels = nullptr;
    return false;
  }
  d->info = png_create_info_struct(d->png);
  if (d->info == nullptr) png_error(d->png, "cannot create the PNG reader");
  png_set_read_fn(d->png, d, PngReadMemory);
  png_read_info(d->png, d->info);
  png_set_expand(d->png);
  png_set_strip_16(d->png);
  png_set_interlace_handling(d->png);
  png_read_update_info(d->png, d->info);
  d->width = static_cast<int>(png_get_image_width(d->png, d->info));
  d->height = static_cast<int>(png_get_image_height(d->png, d->info));
  d->channels = png_get_channels(d->png, d->info);
  const std::size_t pitch = png_get_rowbytes(d->png, d->info);
  d->pixels = static_cast<unsigned char*>(std::malloc(pitch * d->height));
  d->rows = static_cast<png_bytepp>(std::malloc(sizeof(png_bytep) * d->height));
  if (d->pixels == nullptr || d->rows == nullptr) png_error(d->png, "out of memory");
  for (int y = 0; y < d->height; ++y) d->rows[y] = d->pixels + y * pitch;
  png_read_image(d->png, d->rows);
  png_read_end(d->png, nullptr);
  png_destroy_read_struct(&d->png, &d->info, nullptr);
  std::free(d->rows);
  d->rows = nullptr;
  return true;
}

TRaw FloorPng(const std::vector<unsigned char>& bytes) {
  TPngDecode d;
  if (!PngDecode(&d, bytes.data(), bytes.size())) Fail(std::string("libpng: ") + d.message);
  return TakeRaw(d);
}

struct TPngEncode {
  png_structp png;
  png_infop info;
  unsigned char* bytes;  // realloc'd as the file grows; the caller owns it
  std::size_t size;
  std::size_t capacity;
  png_bytepp rows;
  char message[256];
};

// Internal linkage: the loaders have C callbacks of their own.
extern "C" {

static void PngWriteMemory(png_structp png, png_bytep data, png_size_t length) {
  TPngEncode* e = static_cast<TPngEncode*>(png_get_io_ptr(png));
  if (e->capacity - e->size < length) {
    const std::size_t capacity = std::max(e->capacity * 2, e->size + length);
    unsigned char* grown = static_cast<unsigned char*>(std::realloc(e->bytes, capacity));
    if (grown == nullptr) png_error(png, "out of memory");
    e->bytes = grown;
    e->capacity = capacity;
  }
  std::memcpy(e->bytes + e->size, data, length);
  e->size += length;
}

static void PngFlushMemory(png_structp) {}

}  // extern "C"

// 8-bit RGB, not interlaced, libpng's default filters and compression.
bool PngEncode(TPngEncode* e, const unsigned char* rgb, int width, int height) {
  std::memset(e, 0, sizeof *e);
  e->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, e->message, PngError, PngWarning);
  if (e->png == nullptr) {
    std::snprintf(e->message, sizeof e->message, "cannot create the PNG writer");
    return false;
  }
  if (setjmp(png_jmpbuf(e->png)) != 0) {
    png_destroy_write_struct(&e->png, e->info != nullptr ? &e->info : nullptr);
    std::free(e->rows);
    std::free(e->bytes);
    e->rows = nullptr;
    e->bytes = nullptr;
    return false;
  }
  e->info = png_create_info_struct(e->png);
  if (e->info == nullptr) png_error(e->png, "cannot create the PNG writer");
  png_set_write_fn(e->png, e, PngWriteMemory, PngFlushMemory);
  png_set_IHDR(e->png, e->info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  e->rows = static_cast<png_bytepp>(std::malloc(sizeof(png_bytep) * height));
  if (e->rows == nullptr) png_error(e->png, "out of memory");
  for (int y = 0; y < height; ++y) e->rows[y] = const_cast<png_bytep>(rgb + static_cast<std::size_t>(y) * width * 3);
  png_write_info(e->png, e->info);
  png_write_image(e->png, e->rows);
  png_write_end(e->png, nullptr);
  png_destroy_write_struct(&e->png, &e->info);
  std::free(e->rows);
  e->rows = nullptr;
  return true;
}

std::vector<unsigned char> EncodePng(const unsigned char* rgb, int width, int height) {
  TPngEncode e;
  if (!PngEncode(&e, rgb, width, height)) Fail(std::string("libpng encoder: ") + e.message);
  std::vector<unsigned char> bytes(e.bytes, e.bytes + e.size);
  std::free(e.bytes);
  return bytes;
}

// ---------------------------------------------------------------------------
// A synthetic photograph: a sky of smooth gradients above an uneven horizon,
// ground below with texture at several scales, and fine sensor-like noise
// everywhere, so that neither JPEG nor deflate find it unusually easy. The
// same size always gives the same pixels.

std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  h *= 0x297a2d39u;
  h ^= h >> 15;
  return h;
}

// Smooth noise in -1 … 1: hashed values on a lattice of cell pixels,
// blended with smoothstep weights.
class TValueNoise {
 public:
  TValueNoise(int width, int height, int cell, std::uint32_t seed)
      : cell_(cell), columns_(width / cell + 2), lattice_(static_cast<std::size_t>(columns_) * (height / cell + 2)) {
    for (std::size_t i = 0; i < lattice_.size(); ++i) {
      lattice_[i] = static_cast<float>(Hash(static_cast<std::uint32_t>(i % columns_),
                                            static_cast<std::uint32_t>(i / columns_), seed) >> 8) /
                        8388608.0f -
                    1.0f;
    }
  }

  float At(int x, int y) const {
    const int cx = x / cell_;
    const int cy = y / cell_;
    const float fx = Smooth(static_cast<float>(x % cell_) / cell_);
    const float fy = Smooth(static_cast<float>(y % cell_) / cell_);
    const float* top = &lattice_[static_cast<std::size_t>(cy) * columns_ + cx];
    const float* bottom = top + columns_;
    const float upper = top[0] + (top[1] - top[0]) * fx;
    const float lower = bottom[0] + (bottom[1] - bottom[0]) * fx;
    return upper + (lower - upper) * fy;
  }

 private:
  static float Smooth(float t) { return t * t * (3 - 2 * t); }

  int cell_;
  int columns_;
  std::vector<float> lattice_;
};

std::uint8_t Clamp(float value) {
  return static_cast<std::uint8_t>(std::min(255.0f, std::max(0.0f, value + 0.5f)));
}

std::vector<unsigned char> SyntheticPicture(int width, int height) {
  // Scales relative to the picture, so a smaller one looks the same, only coarser.
  const int unit = std::max(4, std::min(width, height) / 64);
  const TValueNoise horizon(width, 1, unit * 16, 1);
  const TValueNoise clouds(width, height, unit * 8, 2);
  const TValueNoise hills(width, height, unit * 4, 3);
  // Odd cells for the fine texture, whose lattice would otherwise line up
  // with the 8 × 8 blocks of JPEG.
  const TValueNoise grass(width, height, std::max(3, unit / 5) | 1, 4);
  const TValueNoise blades(width, height, std::max(3, unit / 12) | 1, 6);
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
  unsigned char* out = rgb.data();
  for (int y = 0; y < height; ++y) {
    const float fy = static_cast<float>(y) / height;
    for (int x = 0; x < width; ++x, out += 3) {
      const float fx = static_cast<float>(x) / width;
      const std::uint32_t h = Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 5);
      const float grain = static_cast<float>(h & 15) - 7.5f;  // about ±8 levels
      float r, g, b;
      if (fy < 0.55f + 0.08f * horizon.At(x, 0)) {
        const float c = 30 * clouds.At(x, y) + 18 * hills.At(x, y);
        r = 90 + 120 * fy + 60 * fx + c;
        g = 130 + 90 * fy + 20 * fx + c;
        b = 230 - 40 * fy + c;
      } else {
        const float shade = 40 * hills.At(x, y) + 22 * grass.At(x, y) + 16 * blades.At(x, y);
        r = 80 + 50 * fx + shade;
        g = 110 - 40 * fy + 30 * fx + shade;
        b = 40 + 20 * fy + 0.5f * shade;
      }
      out[0] = Clamp(r + grain);
      out[1] = Clamp(g + grain);
      out[2] = Clamp(b + grain);
    }
  }
  return rgb;
}

// ---------------------------------------------------------------------------

struct TCase {
  std::string name;
  TPixmapLoader* loader;
  TRaw (*floor)(const std::vector<unsigned char>&);
  std::vector<unsigned char> bytes;
};

std::unique_ptr<TPixmap> Ours(const TCase& c) {
  TRamStream stream(c.bytes.data(), c.bytes.size());
  std::unique_ptr<TPixmap> pixmap;
  std::string why;
  if (c.loader->LoadPixmap(stream, pixmap, why) != TPixmapLoader::TResult::Loaded) {
    Fail(c.name + ": the " + c.loader->FormatName() + " loader refused the picture: " + why);
  }
  return pixmap;
}

TRaw Floor(const TCase& c) { return c.floor(c.bytes); }

// The two decoders agree on size, format and every byte.
void CheckSame(const TCase& c) {
  const std::unique_ptr<TPixmap> ours = Ours(c);
  const TRaw floor = Floor(c);
  const bool same = ours->width == floor.width && ours->height == floor.height &&
                    BytesPerPixel(ours->format) == floor.channels &&
                    ours->pitch == floor.width * floor.channels && ours->pixels.size() == floor.Size() &&
                    std::memcmp(ours->pixels.data(), floor.pixels.get(), floor.Size()) == 0;
  if (!same) {
    std::fprintf(stderr, "decode_bench: %s: the loader's pixels differ from the library's (%dx%d x%d against %dx%d x%d)\n",
                 c.name.c_str(), ours->width, ours->height, BytesPerPixel(ours->format), floor.width,
                 floor.height, floor.channels);
    std::exit(1);
  }
}

// Mean seconds per call of k back-to-back calls of body.
template <typename Body>
double Sample(int k, Body body) {
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < k; ++i) body();
  return std::chrono::duration<double>(Clock::now() - start).count() / k;
}

struct TSpread {
  double median = 0;
  double min = 0;
  double max = 0;
};

TSpread Spread(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  const std::size_t n = samples.size();
  TSpread spread;
  spread.median = n % 2 == 1 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
  spread.min = samples.front();
  spread.max = samples.back();
  return spread;
}

struct TResult {
  TSpread ours;
  TSpread floor;
  int k = 1;
};

TResult Measure(const TCase& c, int samples, bool quick) {
  auto ours = [&] { sink = sink + Ours(c)->pixels[0]; };
  auto floor = [&] { sink = sink + Floor(c).pixels.get()[0]; };
  // The warm-up, timed: a big picture needs no more to know that K is 1.
  double oursOnce = Sample(1, ours);
  double floorOnce = Sample(1, floor);

  TResult result;
  if (!quick && std::max(oursOnce, floorOnce) < kSampleSeconds) {
    for (int i = 0; i < 3; ++i) {
      oursOnce = std::min(oursOnce, Sample(1, ours));
      floorOnce = std::min(floorOnce, Sample(1, floor));
    }
    // The slower of the two sets K, so that neither's sample runs long.
    result.k = std::max(1, static_cast<int>(kSampleSeconds / std::max(oursOnce, floorOnce)));
  }

  std::vector<double> oursTimes;
  std::vector<double> floorTimes;
  for (int i = 0; i < samples; ++i) {
    if (i % 2 == 0) {
      oursTimes.push_back(Sample(result.k, ours));
      floorTimes.push_back(Sample(result.k, floor));
    } else {
      floorTimes.push_back(Sample(result.k, floor));
      oursTimes.push_back(Sample(result.k, ours));
    }
  }
  result.ours = Spread(oursTimes);
  result.floor = Spread(floorTimes);
  return result;
}

std::string Range(const TSpread& s) { return Human(s.min) + " - " + Human(s.max); }

// printf pads by bytes; the en dash of a range is three bytes and one column.
std::string Pad(const std::string& text, std::size_t width, bool right) {
  std::size_t columns = 0;
  for (const unsigned char c : text) columns += (c & 0xC0) != 0x80;
  const std::string fill(width > columns ? width - columns : 0, ' ');
  return right ? fill + text : text + fill;
}

void PrintRow(const std::string& name, const std::string& ours, const std::string& floor, const std::string& ratio,
              const std::string& oursRange, const std::string& floorRange) {
  std::printf("%s  %s  %s  %s  %s  %s\n", Pad(name, 22, false).c_str(), Pad(ours, 11, true).c_str(),
              Pad(floor, 11, true).c_str(), Pad(ratio, 5, true).c_str(), Pad(oursRange, 25, true).c_str(),
              Pad(floorRange, 25, true).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  bool tsv = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--quick") {
      quick = true;
    } else if (arg == "--tsv") {
      tsv = true;
    } else {
      std::fprintf(stderr, "usage: decode_bench [--quick] [--tsv]\n");
      return 2;
    }
  }
  const int samples = quick ? kQuickSamples : kDefaultSamples;

  TPixmapLoaderJPG jpegLoader;
  TPixmapLoaderPNG pngLoader;

  constexpr int kBig = 4096;
  const std::vector<unsigned char> splashJpeg = ReadFile(BENCH_JPEG_PATH);
  const TRaw splash = FloorJpeg(splashJpeg);
  if (splash.channels != 3) Fail(std::string(BENCH_JPEG_PATH) + " is not a 3-component JPEG");
  const std::vector<unsigned char> big = SyntheticPicture(kBig, kBig);

  std::vector<TCase> cases;
  cases.push_back({"decode JPEG 600x300", &jpegLoader, FloorJpeg, splashJpeg});
  cases.push_back({"decode JPEG 4096x4096", &jpegLoader, FloorJpeg, EncodeJpeg(big, kBig, kBig)});
  cases.push_back({"decode PNG 600x300", &pngLoader, FloorPng, EncodePng(splash.pixels.get(), splash.width, splash.height)});
  cases.push_back({"decode PNG 4096x4096", &pngLoader, FloorPng, EncodePng(big.data(), kBig, kBig)});
  cases.push_back({"decode PNG 800x600", &pngLoader, FloorPng, ReadFile(BENCH_PNG_PATH)});

  for (const TCase& c : cases) CheckSame(c);

  std::fprintf(stderr, "# decode_bench: %d samples per case, alternating ours and floor\n", samples);
  if (!tsv) PrintRow("case", "ours", "floor", "ratio", "ours min-max", "floor min-max");
  for (const TCase& c : cases) {
    const TResult r = Measure(c, samples, quick);
    char ratio[16];
    std::snprintf(ratio, sizeof ratio, "%.2f", r.ours.median / r.floor.median);
    char note[64];
    std::snprintf(note, sizeof note, "K=%d per sample, %zu bytes", r.k, c.bytes.size());
    if (tsv) {
      std::printf("%s\t%s\t%s\t%s\t%s\t%s\t%s\n", c.name.c_str(), Human(r.ours.median).c_str(),
                  Human(r.floor.median).c_str(), ratio, Range(r.ours).c_str(), Range(r.floor).c_str(), note);
    } else {
      PrintRow(c.name, Human(r.ours.median), Human(r.floor.median), ratio, Range(r.ours), Range(r.floor));
    }
    std::fflush(stdout);
  }
  return 0;
}
