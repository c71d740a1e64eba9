#include "platform/loader.h"
#include "platform/state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

// AddressSanitizer reserves terabytes of shadow memory, so an address-space
// cap cannot be used under it.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLATFORM_TEST_HAS_ASAN 1
#endif
#endif
#ifndef PLATFORM_TEST_HAS_ASAN
#define PLATFORM_TEST_HAS_ASAN 0
#endif

#include "fixtures.h"
#include "platform/counters.h"
#include "platform/incbin.h"

namespace {

struct TProbe {
  int x, y;
  std::uint32_t rgba;  // 0xAABBGGRR
};

enum class TOutcome { Loaded, Failed, NotAPicture };

struct TImageCase {
  const char* file;
  TOutcome outcome;
  TPixelFormat format{};
  int width = 0, height = 0;
  int tolerance = 0;  // per channel; lossy JPEG decodes only near the encoded colour
  std::vector<TProbe> probes{};
  const char* reason = "";  // for failures: a part of the reason
};

std::uint32_t Rgba(int r, int g, int b, int a = 255) {
  return static_cast<std::uint32_t>(r | (g << 8) | (b << 16) | (a << 24));
}

// The interlaced fixture's pixel (x*25, y*25, x*y), probed once in each of
// the seven passes and at the partial last block.
std::vector<TProbe> InterlacedProbes() {
  std::vector<TProbe> probes;
  const int points[][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}, {8, 8}, {7, 5}, {3, 6}};
  for (const auto& p : points) probes.push_back({p[0], p[1], Rgba(p[0] * 25, p[1] * 25, p[0] * p[1])});
  return probes;
}

const TImageCase kImageCases[] = {
    // PNG: what each colour type and depth becomes after expand and strip-16.
    {"grey8.png", TOutcome::Loaded, TPixelFormat::I8, 4, 2, 0, {{0, 0, Rgba(0, 0, 0)}, {3, 1, Rgba(190, 190, 190)}}},
    {"grey_alpha.png", TOutcome::Loaded, TPixelFormat::IA8, 4, 2, 0,
     {{2, 1, Rgba(120, 120, 120, 155)}, {0, 0, Rgba(0, 0, 0, 255)}}},
    {"rgb.png", TOutcome::Loaded, TPixelFormat::RGB888, 4, 2, 0, {{3, 1, Rgba(180, 200, 30)}, {1, 0, Rgba(60, 0, 30)}}},
    {"rgba.png", TOutcome::Loaded, TPixelFormat::RGBA8888, 4, 2, 0,
     {{3, 1, Rgba(180, 200, 30, 190)}, {0, 0, Rgba(0, 0, 30, 40)}}},
    {"palette.png", TOutcome::Loaded, TPixelFormat::RGB888, 3, 1, 0,
     {{0, 0, Rgba(255, 0, 0)}, {1, 0, Rgba(0, 255, 0)}, {2, 0, Rgba(0, 0, 255)}}},
    {"palette_trns.png", TOutcome::Loaded, TPixelFormat::RGBA8888, 3, 1, 0,
     {{0, 0, Rgba(255, 0, 0, 255)}, {1, 0, Rgba(0, 255, 0, 128)}, {2, 0, Rgba(0, 0, 255, 0)}}},
    // Packed 2-bit indices, interlaced; tRNS gives the first two entries
    // their alpha, the third stays opaque.
    {"palette2.png", TOutcome::Loaded, TPixelFormat::RGBA8888, 9, 3, 0,
     {{0, 0, Rgba(255, 0, 0, 0)}, {1, 0, Rgba(0, 255, 0, 100)}, {2, 0, Rgba(0, 0, 255)}, {4, 1, Rgba(0, 0, 255)},
      {8, 2, Rgba(0, 255, 0, 100)}, {5, 1, Rgba(255, 0, 0, 0)}}},
    // A pixel whose index is past the palette is damage, not black.
    {"palette_past_end.png", TOutcome::Failed, {}, 0, 0, 0, {}, "picture is damaged"},
    {"palette1_past_end.png", TOutcome::Failed, {}, 0, 0, 0, {}, "picture is damaged"},
    {"rgb16.png", TOutcome::Loaded, TPixelFormat::RGB888, 2, 1, 0,
     {{0, 0, Rgba(0x12, 0xFF, 0x00)}, {1, 0, Rgba(0x52, 0xFF, 0x00)}}},
    {"grey1.png", TOutcome::Loaded, TPixelFormat::I8, 9, 1, 0,
     {{0, 0, Rgba(0, 0, 0)}, {1, 0, Rgba(255, 255, 255)}, {8, 0, Rgba(0, 0, 0)}}},
    {"grey2.png", TOutcome::Loaded, TPixelFormat::I8, 9, 1, 0,
     {{1, 0, Rgba(85, 85, 85)}, {3, 0, Rgba(255, 255, 255)}, {6, 0, Rgba(170, 170, 170)}}},
    {"grey4.png", TOutcome::Loaded, TPixelFormat::I8, 9, 1, 0,
     {{1, 0, Rgba(17, 17, 17)}, {8, 0, Rgba(136, 136, 136)}}},
    {"interlaced.png", TOutcome::Loaded, TPixelFormat::RGB888, 9, 9, 0, InterlacedProbes()},
    {"truncated.png", TOutcome::Failed, {}, 0, 0, 0, {}, "picture is truncated"},
    {"bad_crc.png", TOutcome::Failed, {}, 0, 0, 0, {}, "CRC"},
    // After the pixels: an end left off loads, as a JPEG without its end
    // marker does; a damaged end does not.
    {"no_end.png", TOutcome::Loaded, TPixelFormat::RGB888, 16, 16, 0,
     {{0, 0, Rgba(0, 0, 99)}, {15, 15, Rgba(240, 240, 99)}}},
    {"end_bad_crc.png", TOutcome::Failed, {}, 0, 0, 0, {}, "CRC"},
    {"wrong_signature.png", TOutcome::NotAPicture},
    {"empty.png", TOutcome::NotAPicture},
    // 65535 × 65535: over libpng's user limit, refused while reading IHDR.
    {"huge_header.png", TOutcome::Failed, {}, 0, 0, 0, {}, "exceeds user limit"},
    // A text chunk of 2 GiB: skipped, not read into memory, so the end of the
    // file comes first.
    {"huge_chunk.png", TOutcome::Failed, {}, 0, 0, 0, {}, "picture is truncated"},
    // 16384 × 16384 RGBA: within the dimensions, but 1 GiB of pixels.
    {"big_header.png", TOutcome::Failed, {}, 0, 0, 0, {}, "picture is too large: 16384 \xC3\x97 16384"},

    // JPEG: two flat 16 × 16 blocks, probed in their middles.
    {"grey.jpg", TOutcome::Loaded, TPixelFormat::I8, 32, 16, 8, {{8, 8, Rgba(50, 50, 50)}, {24, 8, Rgba(200, 200, 200)}}},
    {"rgb.jpg", TOutcome::Loaded, TPixelFormat::RGB888, 32, 16, 8,
     {{8, 8, Rgba(200, 30, 30)}, {24, 8, Rgba(30, 60, 200)}, {2, 14, Rgba(200, 30, 30)}}},
    {"progressive.jpg", TOutcome::Loaded, TPixelFormat::RGB888, 32, 16, 8,
     {{8, 8, Rgba(200, 30, 30)}, {24, 8, Rgba(30, 60, 200)}}},
    // Four flat blocks above a pattern: arithmetic-coded in colour and grey,
    // and Huffman-coded with a restart marker after each row of blocks.
    {"arithmetic.jpg", TOutcome::Loaded, TPixelFormat::RGB888, 64, 32, 8,
     {{8, 8, Rgba(200, 30, 30)}, {24, 8, Rgba(30, 60, 200)}, {40, 8, Rgba(40, 180, 60)}, {56, 8, Rgba(128, 128, 128)}}},
    {"arithmetic_grey.jpg", TOutcome::Loaded, TPixelFormat::I8, 64, 32, 8,
     {{8, 8, Rgba(200, 200, 200)}, {24, 8, Rgba(30, 30, 30)}, {40, 8, Rgba(40, 40, 40)}, {56, 8, Rgba(128, 128, 128)}}},
    {"restart.jpg", TOutcome::Loaded, TPixelFormat::RGB888, 64, 32, 8,
     {{8, 8, Rgba(200, 30, 30)}, {24, 8, Rgba(30, 60, 200)}, {40, 8, Rgba(40, 180, 60)}, {56, 8, Rgba(128, 128, 128)}}},
    // Refused before libjpeg allocates its row buffers for that width.
    {"huge_header.jpg", TOutcome::Failed, {}, 0, 0, 0, {}, "60000x60000"},
    // 16384 × 16384, progressive: refused by its size before libjpeg
    // allocates the coefficients of the whole picture, which it does as the
    // decompression starts.
    {"big_header_progressive.jpg", TOutcome::Failed, {}, 0, 0, 0, {}, "picture is too large: 16384 \xC3\x97 16384"},
    {"cmyk.jpg", TOutcome::Failed, {}, 0, 0, 0, {}, "4 colour components"},
    {"truncated.jpg", TOutcome::Failed, {}, 0, 0, 0, {}, "picture is truncated"},
    {"cut_scan.jpg", TOutcome::Failed, {}, 0, 0, 0, {}, "picture is truncated"},
    {"truncated_progressive.jpg", TOutcome::Failed, {}, 0, 0, 0, {}, "picture is truncated"},
    {"corrupt.jpg", TOutcome::Failed, {}, 0, 0, 0, {}, ""},
    // libjpeg itself would decode all 1100 scans, warning only.
    {"many_scans.jpg", TOutcome::Failed, {}, 0, 0, 0, {}, "more than 1000 scans"},
    {"not_a_picture.txt", TOutcome::NotAPicture},
};

void PrintTo(const TImageCase& c, std::ostream* out) { *out << c.file; }

class ImageTable : public ::testing::TestWithParam<TImageCase> {
 protected:
  static void SetUpTestSuite() {
    RegisterFixtures();
    ResetPlatformState();
    RegisterPixmapLoader(&png);
    RegisterPixmapLoader(&jpg);
  }
  static TPixmapLoaderPNG png;
  static TPixmapLoaderJPG jpg;
};
TPixmapLoaderPNG ImageTable::png;
TPixmapLoaderJPG ImageTable::jpg;

bool Near(std::uint32_t got, std::uint32_t expected, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((got >> shift) & 0xFF);
    const int b = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

TEST_P(ImageTable, LoadsOrRefusesWithAReason) {
  const TImageCase& c = GetParam();
  std::string why;
  const std::uint32_t decodesBefore = WorkCounters().decodes;
  std::unique_ptr<TPixmap> pixmap = LoadPixmap(std::string(kIncbinPrefix) + c.file, &why);
  // Only a picture handed back counts as decoded.
  EXPECT_EQ(WorkCounters().decodes - decodesBefore, pixmap ? 1u : 0u);
  switch (c.outcome) {
    case TOutcome::Loaded: {
      ASSERT_TRUE(pixmap) << why;
      EXPECT_EQ(pixmap->format, c.format);
      EXPECT_EQ(pixmap->width, c.width);
      EXPECT_EQ(pixmap->height, c.height);
      EXPECT_EQ(pixmap->pitch, c.width * BytesPerPixel(c.format));
      EXPECT_EQ(pixmap->pixels.size(), static_cast<std::size_t>(pixmap->pitch) * c.height);
      for (const TProbe& probe : c.probes) {
        const std::uint32_t got = pixmap->PixelRGBA(probe.x, probe.y);
        EXPECT_TRUE(Near(got, probe.rgba, c.tolerance))
            << "at " << probe.x << "," << probe.y << std::hex << ": got " << got << ", expected " << probe.rgba;
      }
      break;
    }
    case TOutcome::Failed:
      EXPECT_FALSE(pixmap);
      EXPECT_NE(why.find(c.reason), std::string::npos) << "reason: " << why;
      EXPECT_FALSE(why.empty());
      break;
    case TOutcome::NotAPicture:
      EXPECT_FALSE(pixmap);
      EXPECT_EQ(why, "not a PNG or JPEG picture");
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ImageTable, ::testing::ValuesIn(kImageCases),
                         [](const ::testing::TestParamInfo<TImageCase>& info) {
                           std::string name = info.param.file;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// Reads a few bytes and declines: the next loader must still get the
// stream from its start.
class TGreedyLoader : public TPixmapLoader {
 public:
  const char* FormatName() const override { return "greedy"; }
  TResult LoadPixmap(TStream& stream, std::unique_ptr<TPixmap>&, std::string&) override {
    char buffer[5];
    stream.Read(buffer, sizeof buffer);
    ++offers;
    return TResult::NotMine;
  }
  int offers = 0;
};

// Every row is there and only the end-of-image marker is missing: the
// picture is whole and loads as the complete file does.
TEST(LoadPixmap, JpegWithoutItsEndMarkerLoads) {
  const std::string whole = FixtureBytes("rgb.jpg");
  ASSERT_GE(whole.size(), 2u);
  ASSERT_EQ(whole.substr(whole.size() - 2), "\xFF\xD9");
  const std::string cut = whole.substr(0, whole.size() - 2);
  TPixmapLoaderJPG loader;
  std::unique_ptr<TPixmap> expected, got;
  std::string why;
  TRamStream wholeStream(whole.data(), whole.size());
  ASSERT_EQ(loader.LoadPixmap(wholeStream, expected, why), TPixmapLoader::TResult::Loaded) << why;
  TRamStream cutStream(cut.data(), cut.size());
  ASSERT_EQ(loader.LoadPixmap(cutStream, got, why), TPixmapLoader::TResult::Loaded) << why;
  EXPECT_EQ(got->pixels, expected->pixels);
}

// Every cut of a picture, from its first three bytes on: which lengths
// load, as a string of one letter each ('L' loaded, 'F' failed as
// truncated, '?' failed for another reason), the shortest first.
std::string AnswerForEachCut(const std::string& whole) {
  std::string answers;
  TPixmapLoaderJPG loader;
  for (std::size_t length = 3; length < whole.size(); ++length) {
    TRamStream stream(whole.data(), length);
    std::unique_ptr<TPixmap> pixmap;
    std::string why;
    const TPixmapLoader::TResult result = loader.LoadPixmap(stream, pixmap, why);
    answers += result == TPixmapLoader::TResult::Loaded ? 'L' : why == "picture is truncated" ? 'F' : '?';
  }
  return answers;
}

// A picture whose data ends early fails, however it is coded; only a
// baseline Huffman-coded picture that lacks nothing but its end marker (the
// last two bytes; the last one, a lone 0xFF, too) loads. The arithmetic
// decoder fills a cut scan with zeros and says nothing, and a missing end
// marker cannot be told from a cut there, so every cut of those fails.
TEST(LoadPixmap, EveryCutOfAJpegFailsAsTruncated) {
  const struct {
    const char* file;
    bool loadsWithoutItsEndMarker;
  } cases[] = {
      {"rgb.jpg", true},
      {"grey.jpg", true},
      {"restart.jpg", true},
      {"progressive.jpg", false},
      {"arithmetic.jpg", false},
      {"arithmetic_grey.jpg", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string whole = FixtureBytes(c.file);
    ASSERT_GT(whole.size(), 5u);
    ASSERT_EQ(whole.substr(whole.size() - 2), "\xFF\xD9");
    const std::size_t cuts = whole.size() - 3;
    std::string expected(cuts, 'F');
    if (c.loadsWithoutItsEndMarker) expected.replace(cuts - 2, 2, "LL");
    const std::string got = AnswerForEachCut(whole);
    EXPECT_EQ(got, expected) << "first difference at length " << 3 + std::mismatch(got.begin(), got.end(), expected.begin()).first - got.begin();
  }
}

// The small pictures of Debian's libpng and libjpeg-turbo sources, embedded
// at build time as third-party/<folder>/<name> (tests/core/CMakeLists.txt),
// and what the loaders give for each: the size, the format and the pixels'
// FNV-1a hash of a PNG (lossless, so the same everywhere; a JPEG's pixels
// are compared with its twin's below), or the reason of a failure.
struct TThirdPartyCase {
  const char* file;
  TOutcome outcome;
  TPixelFormat format;
  int width, height;
  std::uint64_t pixels;  // 0: not compared
  const char* reason = "";
};

const TThirdPartyCase kThirdPartyCases[] = {
    {"pngsuite/basn0g01.png", TOutcome::Loaded, TPixelFormat::I8, 32, 32, 0x96e8988fce83155f},
    {"pngsuite/basn0g02.png", TOutcome::Loaded, TPixelFormat::I8, 32, 32, 0xb6b91b1d1e6add25},
    {"pngsuite/basn0g04.png", TOutcome::Loaded, TPixelFormat::I8, 32, 32, 0x29c7387b287d37a5},
    {"pngsuite/basn0g08.png", TOutcome::Loaded, TPixelFormat::I8, 32, 32, 0x41d4d925c29e1249},
    {"pngsuite/basn0g16.png", TOutcome::Loaded, TPixelFormat::I8, 32, 32, 0x2430dc13438c4bb9},
    {"pngsuite/basn2c08.png", TOutcome::Loaded, TPixelFormat::RGB888, 32, 32, 0x20362d9a3ff2e125},
    {"pngsuite/basn2c16.png", TOutcome::Loaded, TPixelFormat::RGB888, 32, 32, 0x51c143bea37a5cb5},
    {"pngsuite/basn3p01.png", TOutcome::Loaded, TPixelFormat::RGB888, 32, 32, 0xf193525f5d1a3b25},
    {"pngsuite/basn3p02.png", TOutcome::Loaded, TPixelFormat::RGB888, 32, 32, 0x36b37a2644408625},
    {"pngsuite/basn3p04.png", TOutcome::Loaded, TPixelFormat::RGB888, 32, 32, 0x908649a6b34bb05},
    {"pngsuite/basn3p08.png", TOutcome::Loaded, TPixelFormat::RGB888, 32, 32, 0x28ba631a921e8c5},
    {"pngsuite/basn4a08.png", TOutcome::Loaded, TPixelFormat::IA8, 32, 32, 0xcec2261b629bf585},
    {"pngsuite/basn4a16.png", TOutcome::Loaded, TPixelFormat::IA8, 32, 32, 0x297ba10e06a892a5},
    {"pngsuite/basn6a08.png", TOutcome::Loaded, TPixelFormat::RGBA8888, 32, 32, 0xf9ed41b6375b125d},
    {"pngsuite/basn6a16.png", TOutcome::Loaded, TPixelFormat::RGBA8888, 32, 32, 0x1c3a480c49c2c715},
    {"pngsuite/ftbbn0g01.png", TOutcome::Loaded, TPixelFormat::IA8, 32, 32, 0x65a69e3cf55567cb},
    {"pngsuite/ftbbn0g02.png", TOutcome::Loaded, TPixelFormat::IA8, 32, 32, 0x4eff86a5cbaca91e},
    {"pngsuite/ftbbn0g04.png", TOutcome::Loaded, TPixelFormat::IA8, 32, 32, 0x9215cc2c28e4a9ca},
    {"pngsuite/ftbbn2c16.png", TOutcome::Loaded, TPixelFormat::RGBA8888, 32, 32, 0x1e1f86e420f8ad04},
    {"pngsuite/ftbbn3p08.png", TOutcome::Loaded, TPixelFormat::RGBA8888, 32, 32, 0x6cdff609c65aac37},
    {"pngsuite/ftbgn2c16.png", TOutcome::Loaded, TPixelFormat::RGBA8888, 32, 32, 0x1e1f86e420f8ad04},
    {"pngsuite/ftbgn3p08.png", TOutcome::Loaded, TPixelFormat::RGBA8888, 32, 32, 0x6cdff609c65aac37},
    {"pngsuite/ftbrn2c08.png", TOutcome::Loaded, TPixelFormat::RGBA8888, 32, 32, 0x1e1f86e420f8ad04},
    {"pngsuite/ftbwn0g16.png", TOutcome::Loaded, TPixelFormat::IA8, 32, 32, 0x933fb15fb73e31a},
    {"pngsuite/ftbwn3p08.png", TOutcome::Loaded, TPixelFormat::RGBA8888, 32, 32, 0x6cdff609c65aac37},
    {"pngsuite/ftbyn3p08.png", TOutcome::Loaded, TPixelFormat::RGBA8888, 32, 32, 0x6cdff609c65aac37},
    {"pngsuite/ftp0n0g08.png", TOutcome::Loaded, TPixelFormat::I8, 32, 32, 0xb8415f3c474a13ec},
    {"pngsuite/ftp0n2c08.png", TOutcome::Loaded, TPixelFormat::RGB888, 32, 32, 0xa64ba09becb56ab7},
    {"pngsuite/ftp0n3p08.png", TOutcome::Loaded, TPixelFormat::RGB888, 32, 32, 0xab71151ace2b5297},
    {"pngsuite/ftp1n3p08.png", TOutcome::Loaded, TPixelFormat::RGBA8888, 32, 32, 0x6cdff609c65aac37},
    {"pngsuite/ibasn0g08.png", TOutcome::Loaded, TPixelFormat::I8, 32, 32, 0x41d4d925c29e1249},
    {"pngsuite/ibasn0g16.png", TOutcome::Loaded, TPixelFormat::I8, 32, 32, 0x2430dc13438c4bb9},
    {"pngsuite/ibasn2c08.png", TOutcome::Loaded, TPixelFormat::RGB888, 32, 32, 0x20362d9a3ff2e125},
    {"pngsuite/ibasn2c16.png", TOutcome::Loaded, TPixelFormat::RGB888, 32, 32, 0x51c143bea37a5cb5},
    {"pngsuite/ibasn3p08.png", TOutcome::Loaded, TPixelFormat::RGB888, 32, 32, 0x28ba631a921e8c5},
    {"pngsuite/ibasn4a08.png", TOutcome::Loaded, TPixelFormat::IA8, 32, 32, 0xcec2261b629bf585},
    {"pngsuite/ibasn4a16.png", TOutcome::Loaded, TPixelFormat::IA8, 32, 32, 0x297ba10e06a892a5},
    {"pngsuite/ibasn6a08.png", TOutcome::Loaded, TPixelFormat::RGBA8888, 32, 32, 0xf9ed41b6375b125d},
    {"pngsuite/ibasn6a16.png", TOutcome::Loaded, TPixelFormat::RGBA8888, 32, 32, 0x1c3a480c49c2c715},
    {"pngsuite/iftbbn2c16.png", TOutcome::Loaded, TPixelFormat::RGBA8888, 32, 32, 0x1e1f86e420f8ad04},
    {"pngsuite/iftbbn3p08.png", TOutcome::Loaded, TPixelFormat::RGBA8888, 32, 32, 0x6cdff609c65aac37},
    {"pngsuite/iftbgn2c16.png", TOutcome::Loaded, TPixelFormat::RGBA8888, 32, 32, 0x1e1f86e420f8ad04},
    {"pngsuite/iftbgn3p08.png", TOutcome::Loaded, TPixelFormat::RGBA8888, 32, 32, 0x6cdff609c65aac37},
    {"pngsuite/iftbrn2c08.png", TOutcome::Loaded, TPixelFormat::RGBA8888, 32, 32, 0x1e1f86e420f8ad04},
    {"pngsuite/iftbwn0g16.png", TOutcome::Loaded, TPixelFormat::IA8, 32, 32, 0x933fb15fb73e31a},
    {"pngsuite/iftbwn3p08.png", TOutcome::Loaded, TPixelFormat::RGBA8888, 32, 32, 0x6cdff609c65aac37},
    {"pngsuite/iftbyn3p08.png", TOutcome::Loaded, TPixelFormat::RGBA8888, 32, 32, 0x6cdff609c65aac37},
    {"pngsuite/iftp0n0g08.png", TOutcome::Loaded, TPixelFormat::I8, 32, 32, 0xb8415f3c474a13ec},
    {"pngsuite/iftp0n2c08.png", TOutcome::Loaded, TPixelFormat::RGB888, 32, 32, 0xa64ba09becb56ab7},
    {"pngsuite/iftp0n3p08.png", TOutcome::Loaded, TPixelFormat::RGB888, 32, 32, 0xab71151ace2b5297},
    {"pngsuite/iftp1n3p08.png", TOutcome::Loaded, TPixelFormat::RGBA8888, 32, 32, 0x6cdff609c65aac37},
    {"pngsuite/interlaced/ibasn0g01.png", TOutcome::Loaded, TPixelFormat::I8, 32, 32, 0x96e8988fce83155f},
    {"pngsuite/interlaced/ibasn0g02.png", TOutcome::Loaded, TPixelFormat::I8, 32, 32, 0xb6b91b1d1e6add25},
    {"pngsuite/interlaced/ibasn0g04.png", TOutcome::Loaded, TPixelFormat::I8, 32, 32, 0x29c7387b287d37a5},
    {"pngsuite/interlaced/ibasn3p01.png", TOutcome::Loaded, TPixelFormat::RGB888, 32, 32, 0xf193525f5d1a3b25},
    {"pngsuite/interlaced/ibasn3p02.png", TOutcome::Loaded, TPixelFormat::RGB888, 32, 32, 0x36b37a2644408625},
    {"pngsuite/interlaced/ibasn3p04.png", TOutcome::Loaded, TPixelFormat::RGB888, 32, 32, 0x908649a6b34bb05},
    {"pngsuite/interlaced/iftbbn0g01.png", TOutcome::Loaded, TPixelFormat::IA8, 32, 32, 0x65a69e3cf55567cb},
    {"pngsuite/interlaced/iftbbn0g02.png", TOutcome::Loaded, TPixelFormat::IA8, 32, 32, 0x4eff86a5cbaca91e},
    {"pngsuite/interlaced/iftbbn0g04.png", TOutcome::Loaded, TPixelFormat::IA8, 32, 32, 0x9215cc2c28e4a9ca},
    {"crashers/bad_iCCP.png", TOutcome::Failed, {}, 0, 0, 0, "IHDR: CRC error"},
    {"crashers/badadler.png", TOutcome::Failed, {}, 0, 0, 0, "IDAT: incorrect data check"},
    {"crashers/badcrc.png", TOutcome::Failed, {}, 0, 0, 0, "IDAT: CRC error"},
    {"crashers/empty_ancillary_chunks.png", TOutcome::Loaded, TPixelFormat::RGB888, 1, 1, 0x2e0b121ae00f5eb7},
    {"crashers/huge_IDAT.png", TOutcome::Failed, {}, 0, 0, 0, "picture is truncated (IDAT: chunk data is too large)"},
    {"crashers/huge_bKGD_chunk.png", TOutcome::Failed, {}, 0, 0, 0, "picture is truncated (bKGD: chunk data is too large)"},
    {"crashers/huge_cHRM_chunk.png", TOutcome::Failed, {}, 0, 0, 0, "picture is truncated (cHRM: chunk data is too large)"},
    {"crashers/huge_eXIf_chunk.png", TOutcome::Failed, {}, 0, 0, 0, "picture is truncated (eXIf: chunk data is too large)"},
    {"crashers/huge_gAMA_chunk.png", TOutcome::Failed, {}, 0, 0, 0, "picture is truncated (gAMA: chunk data is too large)"},
    {"crashers/huge_hIST_chunk.png", TOutcome::Failed, {}, 0, 0, 0, "picture is truncated (hIST: chunk data is too large)"},
    {"crashers/huge_iCCP_chunk.png", TOutcome::Failed, {}, 0, 0, 0, "picture is truncated (iCCP: chunk data is too large)"},
    {"crashers/huge_iTXt_chunk.png", TOutcome::Failed, {}, 0, 0, 0, "picture is truncated (iTXt: chunk data is too large)"},
    {"crashers/huge_juNK_unsafe_to_copy.png", TOutcome::Failed, {}, 0, 0, 0, "picture is truncated (juNK: chunk data is too large)"},
    {"crashers/huge_juNk_safe_to_copy.png", TOutcome::Failed, {}, 0, 0, 0, "picture is truncated (juNk: chunk data is too large)"},
    {"crashers/huge_pCAL_chunk.png", TOutcome::Failed, {}, 0, 0, 0, "picture is truncated (pCAL: chunk data is too large)"},
    {"crashers/huge_pHYs_chunk.png", TOutcome::Failed, {}, 0, 0, 0, "picture is truncated (pHYs: chunk data is too large)"},
    {"crashers/huge_sCAL_chunk.png", TOutcome::Failed, {}, 0, 0, 0, "picture is truncated (sCAL: chunk data is too large)"},
    {"crashers/huge_sPLT_chunk.png", TOutcome::Failed, {}, 0, 0, 0, "picture is truncated (sPLT: chunk data is too large)"},
    {"crashers/huge_sRGB_chunk.png", TOutcome::Failed, {}, 0, 0, 0, "picture is truncated (sRGB: chunk data is too large)"},
    {"crashers/huge_sTER_chunk.png", TOutcome::Failed, {}, 0, 0, 0, "picture is truncated (sTER: chunk data is too large)"},
    {"crashers/huge_tEXt_chunk.png", TOutcome::Failed, {}, 0, 0, 0, "picture is truncated (tEXt: chunk data is too large)"},
    {"crashers/huge_tIME_chunk.png", TOutcome::Failed, {}, 0, 0, 0, "picture is truncated (tIME: chunk data is too large)"},
    {"crashers/huge_zTXt_chunk.png", TOutcome::Failed, {}, 0, 0, 0, "picture is truncated (zTXt: chunk data is too large)"},
    {"testimages/testimgari.jpg", TOutcome::Loaded, TPixelFormat::RGB888, 227, 149, 0},
    {"testimages/testimgint.jpg", TOutcome::Loaded, TPixelFormat::RGB888, 227, 149, 0},
    {"testimages/testorig.jpg", TOutcome::Loaded, TPixelFormat::RGB888, 227, 149, 0},
    {"testimages/testorig12.jpg", TOutcome::Failed, {}, 0, 0, 0, "Unsupported JPEG data precision 12"},
};

std::uint64_t PixelHash(const TPixmap& pixmap) {
  std::uint64_t hash = 14695981039346656037u;
  for (std::uint8_t byte : pixmap.pixels) hash = (hash ^ byte) * 1099511628211u;
  return hash;
}

std::unique_ptr<TPixmap> LoadEither(const std::string& bytes, std::size_t length, std::string& why) {
  TPixmapLoaderPNG png;
  TPixmapLoaderJPG jpg;
  TRamStream stream(bytes.data(), length);
  std::unique_ptr<TPixmap> pixmap;
  if (png.LoadPixmap(stream, pixmap, why) == TPixmapLoader::TResult::NotMine) {
    stream.Seek(0);
    if (jpg.LoadPixmap(stream, pixmap, why) == TPixmapLoader::TResult::NotMine) why = "not a picture";
  }
  return pixmap;
}

bool ThirdPartyPicturesEmbedded() {
  RegisterFixtures();
  return IncbinFind(std::string("third-party/") + kThirdPartyCases[0].file) != nullptr &&
         IncbinFind("third-party/testimages/testimgari.jpg") != nullptr;
}

TEST(ThirdPartyPictures, EachGivesItsAnswer) {
  if (!ThirdPartyPicturesEmbedded()) GTEST_SKIP() << "the sources of libpng and libjpeg-turbo are not in build/deps-src";
  for (const TThirdPartyCase& c : kThirdPartyCases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = FixtureBytes(std::string("third-party/") + c.file);
    std::string why;
    std::unique_ptr<TPixmap> pixmap = LoadEither(bytes, bytes.size(), why);
    if (c.outcome == TOutcome::Failed) {
      EXPECT_FALSE(pixmap);
      EXPECT_EQ(why, c.reason);
      continue;
    }
    ASSERT_TRUE(pixmap) << why;
    EXPECT_EQ(pixmap->format, c.format);
    EXPECT_EQ(pixmap->width, c.width);
    EXPECT_EQ(pixmap->height, c.height);
    if (c.pixels != 0) {
      EXPECT_EQ(PixelHash(*pixmap), c.pixels) << std::hex << PixelHash(*pixmap);
    }
  }
}

// libjpeg-turbo's arithmetic-coded test picture is its Huffman-coded one
// coded again: the same pixels whole, and its cuts fail (every 7th length
// and the last few, where the end marker is: the fixtures' every cut is
// tested above).
TEST(ThirdPartyPictures, TheArithmeticCodedTestPictureIsItsTwinAndFailsAtEveryCut) {
  if (!ThirdPartyPicturesEmbedded()) GTEST_SKIP() << "the sources of libpng and libjpeg-turbo are not in build/deps-src";
  const std::string arithmetic = FixtureBytes("third-party/testimages/testimgari.jpg");
  const std::string huffman = FixtureBytes("third-party/testimages/testimgint.jpg");
  std::string why;
  std::unique_ptr<TPixmap> a = LoadEither(arithmetic, arithmetic.size(), why);
  std::unique_ptr<TPixmap> h = LoadEither(huffman, huffman.size(), why);
  ASSERT_TRUE(a && h) << why;
  EXPECT_EQ(a->pixels, h->pixels);
  for (std::size_t length = 3; length < arithmetic.size(); length += length + 8 < arithmetic.size() ? 7 : 1) {
    EXPECT_FALSE(LoadEither(arithmetic, length, why)) << "cut to " << length << " bytes";
    EXPECT_EQ(why, "picture is truncated");
  }
}

TEST(LoadPixmap, OffersTheStreamFromItsStartToEachLoaderInTurn) {
  TGreedyLoader greedy;
  TPixmapLoaderJPG jpg;
  TPixmapLoaderPNG png;
  ResetPlatformState();
  RegisterPixmapLoader(&greedy);
  RegisterPixmapLoader(&jpg);
  RegisterPixmapLoader(&png);
  const std::string bytes = FixtureBytes("rgb.png");
  TRamStream stream(bytes.data(), bytes.size());
  stream.Seek(7);
  std::string why;
  std::unique_ptr<TPixmap> pixmap = LoadPixmap(stream, &why);
  ASSERT_TRUE(pixmap) << why;
  EXPECT_EQ(pixmap->width, 4);

  const std::string text = FixtureBytes("not_a_picture.txt");
  TRamStream other(text.data(), text.size());
  EXPECT_FALSE(LoadPixmap(other, &why));
  EXPECT_EQ(why, "not a greedy, JPEG or PNG picture");
  EXPECT_EQ(greedy.offers, 2);

  ResetPlatformState();
  EXPECT_FALSE(LoadPixmap(other, &why));
  EXPECT_EQ(why, "no picture loader is registered");
  EXPECT_FALSE(LoadPixmap("incbin::no-such-picture.png", &why));
  EXPECT_EQ(why, "no embedded file named no-such-picture.png");
}

TEST(LoadPixmap, EachLoaderDeclinesTheOthersFormat) {
  const std::string pngBytes = FixtureBytes("rgb.png");
  const std::string jpgBytes = FixtureBytes("rgb.jpg");
  TRamStream pngStream(pngBytes.data(), pngBytes.size());
  TRamStream jpgStream(jpgBytes.data(), jpgBytes.size());
  std::unique_ptr<TPixmap> pixmap;
  std::string why;
  EXPECT_EQ(TPixmapLoaderJPG().LoadPixmap(pngStream, pixmap, why), TPixmapLoader::TResult::NotMine);
  EXPECT_EQ(TPixmapLoaderPNG().LoadPixmap(jpgStream, pixmap, why), TPixmapLoader::TResult::NotMine);
  EXPECT_FALSE(pixmap);
}

struct TBoundsCase {
  std::int64_t width, height;
  int bytesPerPixel;
  bool allowed;
};

TEST(Pixmap, BoundsAreCheckedIn64Bits) {
  const TBoundsCase cases[] = {
      {1, 1, 4, true},
      {16384, 4096, 4, true},          // exactly 256 MiB
      {16384, 4097, 4, false},         // one row more
      {8192, 8192, 1, true},           // its RGBA copy: exactly 256 MiB
      {16384, 16384, 1, false},        // 256 MiB of grey, but 1 GiB to draw
      {9000, 8000, 3, false},          // 216 MB of RGB, 288 MB to draw
      {16384, 4096, 3, true},
      {16385, 1, 1, false},
      {1, 16385, 1, false},
      {0, 10, 1, false},
      {10, -1, 1, false},
      {65536, 65536, 4, false},        // 2^34: wraps to 0 in 32 bits
      {INT64_MAX, INT64_MAX, 4, false},
  };
  for (const TBoundsCase& c : cases) {
    std::string why;
    EXPECT_EQ(CheckPixmapBounds(c.width, c.height, c.bytesPerPixel, &why), c.allowed)
        << c.width << "x" << c.height << "x" << c.bytesPerPixel;
    EXPECT_EQ(why.empty(), c.allowed) << why;
  }
  std::string why;
  EXPECT_FALSE(TPixmap::Create(16384, 16384, TPixelFormat::RGBA8888, &why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(TPixmap::Create(9000, 8000, TPixelFormat::RGB888, &why));
  EXPECT_EQ(why, "picture is too large: 9000 \xC3\x97 8000 (more than 256 MiB to draw)");
}

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__) && !PLATFORM_TEST_HAS_ASAN
// A buffer within the bounds that the process cannot have is refused with a
// reason, as on a 32-bit system whose address space is used up; run in a
// child whose address space is capped a little above what it already uses.
TEST(PixmapDeathTest, OutOfMemoryIsARefusalNotAnException) {
  EXPECT_EXIT(
      {
        long pages = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
          if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
          std::fclose(statm);
        }
        if (pages == 0) std::exit(2);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max =
            static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (64u << 20);
        if (setrlimit(RLIMIT_AS, &limit) != 0) std::exit(3);
        std::string why;
        const bool refused = !TPixmap::Create(16384, 4096, TPixelFormat::RGBA8888, &why);  // 256 MiB
        std::exit(refused && why.find("memory") != std::string::npos ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
#endif

#ifdef _WIN32
// The same in the Windows build, which has no exceptions: the child takes
// every free piece of its address space of 16 MiB or more, so no 256 MiB
// buffer can be had, and the refusal comes back instead of the end of the
// process.
TEST(PixmapDeathTest, OutOfMemoryIsARefusalNotTheEndOfTheProcess) {
  EXPECT_EXIT(
      {
        for (SIZE_T piece = SIZE_T{1} << 30; piece >= (SIZE_T{16} << 20); piece /= 2) {
          while (VirtualAlloc(nullptr, piece, MEM_RESERVE, PAGE_NOACCESS) != nullptr) {
          }
        }
        std::string why;
        const bool refused = !TPixmap::Create(16384, 4096, TPixelFormat::RGBA8888, &why);  // 256 MiB
        std::exit(refused && why == "not enough memory for a picture of 16384x4096" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
#endif

TEST(Pixmap, FieldsThatDoNotFitTheBufferConvertToNothing) {
  auto pixmap = TPixmap::Create(4, 3, TPixelFormat::RGB888);
  ASSERT_TRUE(pixmap);
  ASSERT_TRUE(pixmap->ToRGBA());
  pixmap->pixels.resize(pixmap->pixels.size() - 1);  // the last row one byte short
  EXPECT_FALSE(pixmap->ToRGBA());
  pixmap->pixels.resize(2 * 12 + 12);
  pixmap->pitch = 11;  // under a row's 12 bytes
  EXPECT_FALSE(pixmap->ToRGBA());
  pixmap->pitch = 12;
  pixmap->height = 4;
  EXPECT_FALSE(pixmap->ToRGBA());
  pixmap->height = 3;
  pixmap->pixels.resize(2 * 20 + 12);
  pixmap->pitch = 20;  // rows with padding: the last needs only its own bytes
  EXPECT_TRUE(pixmap->ToRGBA());
  EXPECT_FALSE(TPixmap().ToRGBA());
}

TEST(Pixmap, ConvertsEveryFormatToRgba) {
  const std::uint8_t grey[] = {7};
  const std::uint8_t greyAlpha[] = {7, 9};
  const std::uint8_t rgb[] = {1, 2, 3};
  const std::uint8_t rgba[] = {1, 2, 3, 4};
  const struct {
    TPixelFormat format;
    const std::uint8_t* pixel;
    std::uint32_t expected;
  } cases[] = {
      {TPixelFormat::I8, grey, Rgba(7, 7, 7)},
      {TPixelFormat::IA8, greyAlpha, Rgba(7, 7, 7, 9)},
      {TPixelFormat::RGB888, rgb, Rgba(1, 2, 3)},
      {TPixelFormat::RGBA8888, rgba, Rgba(1, 2, 3, 4)},
  };
  for (const auto& c : cases) {
    // 3 × 2 with the pixel at (2, 1), the last one, to catch pitch mistakes.
    auto pixmap = TPixmap::Create(3, 2, c.format);
    ASSERT_TRUE(pixmap);
    std::copy(c.pixel, c.pixel + BytesPerPixel(c.format), pixmap->Row(1) + 2 * BytesPerPixel(c.format));
    EXPECT_EQ(pixmap->PixelRGBA(2, 1), c.expected);
    auto converted = pixmap->ToRGBA();
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->format, TPixelFormat::RGBA8888);
    EXPECT_EQ(converted->pitch, 12);
    EXPECT_EQ(converted->PixelRGBA(2, 1), c.expected);
    EXPECT_EQ(converted->PixelRGBA(0, 0), c.format == TPixelFormat::IA8 || c.format == TPixelFormat::RGBA8888
                                              ? Rgba(0, 0, 0, 0)
                                              : Rgba(0, 0, 0));
  }
}

}  // namespace
