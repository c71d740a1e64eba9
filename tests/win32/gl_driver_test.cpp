// The OpenGL drawing driver on a real canvas window: a CS_OWNDC child of a
// plain top-level window, made here without the GUI kit. What a frame holds
// is read by the frame observer from the back buffer just before the swap.
// NOTE: under Wine 8.0 with llvmpipe the front buffer reads black after a
// swap, and a child window's GL drawing never reaches the X screen (Debian's
// Wine renders it off-screen), so the back buffer before the present is the
// one place where a frame can be checked, on Wine and on Windows alike.
#include <windows.h>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/counters.h"
#include "platform/graphics.h"
#include "platform/pixmap.h"
#include "platform/win32/instruments.h"
#include "platform/win32/start.h"
#include "testkit/opengl_display.h"
#include "testkit/process.h"
#include "testkit/wait.h"

namespace {

struct TObservedFrame {
  HWND canvas;
  TPixmap pixels;
};
std::vector<TObservedFrame> observedFrames;

void RememberFrame(HWND canvas, const TPixmap& backBuffer) { observedFrames.push_back({canvas, backBuffer}); }

LRESULT CALLBACK CanvasProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) return 1;
  if (message == WM_PAINT) {
    ValidateRect(hwnd, nullptr);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void RegisterClasses() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  WNDCLASSW frame{};
  frame.lpfnWndProc = DefWindowProcW;
  frame.hInstance = GetModuleHandleW(nullptr);
  frame.lpszClassName = L"GLTestFrame";
  frame.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  RegisterClassW(&frame);
  testkit::RegisterOpenGLWindowClass(L"GLTestCanvas", CanvasProc);
}

// A small picture whose every pixel differs, in the given format; the RGBA
// one has fully transparent pixels, which must still be drawn opaque.
std::unique_ptr<TPixmap> Pattern(TPixelFormat format, int width = 7, int height = 5) {
  std::unique_ptr<TPixmap> pixmap = TPixmap::Create(width, height, format);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* pixel = pixmap->Row(y);
    for (int x = 0; x < width; ++x) {
      const std::uint8_t r = static_cast<std::uint8_t>(40 + 30 * x);
      const std::uint8_t g = static_cast<std::uint8_t>(20 + 45 * y);
      const std::uint8_t b = static_cast<std::uint8_t>(250 - 11 * x - 7 * y);
      switch (format) {
        case TPixelFormat::I8: *pixel++ = static_cast<std::uint8_t>(r + y * 3); break;
        case TPixelFormat::IA8: *pixel++ = r; *pixel++ = 0; break;
        case TPixelFormat::RGB888: *pixel++ = r; *pixel++ = g; *pixel++ = b; break;
        case TPixelFormat::RGBA8888:
          *pixel++ = r; *pixel++ = g; *pixel++ = b;
          *pixel++ = static_cast<std::uint8_t>((x + y) % 3 == 0 ? 0 : (x + y) % 3 == 1 ? 128 : 255);
          break;
      }
    }
  }
  return pixmap;
}

struct TPlaced {
  const TPixmap* pixmap;
  int x;
  int y;
};

// What the canvas must show: black, with each pixmap (later ones on top)
// opaque at its place.
std::uint32_t Expected(const std::vector<TPlaced>& placed, int cx, int cy) {
  std::uint32_t colour = 0xFF000000;
  for (const TPlaced& p : placed) {
    const int px = cx - p.x;
    const int py = cy - p.y;
    if (px >= 0 && py >= 0 && px < p.pixmap->width && py < p.pixmap->height) {
      colour = p.pixmap->PixelRGBA(px, py) | 0xFF000000;
    }
  }
  return colour;
}

// Compares a frame with the expectation; the text names the first few
// wrong pixels.
std::string Differences(const TPixmap& frame, const std::vector<TPlaced>& placed) {
  std::string report;
  int wrong = 0;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const std::uint32_t want = Expected(placed, x, y);
      const std::uint32_t got = frame.PixelRGBA(x, y);
      if (got != want && ++wrong <= 5) {
        char line[96];
        std::snprintf(line, sizeof line, "(%d,%d) got %08X want %08X; ", x, y, static_cast<unsigned>(got),
                      static_cast<unsigned>(want));
        report += line;
      }
    }
  }
  if (wrong > 5) report += std::to_string(wrong) + " wrong pixels in all";
  return report;
}

class GLDriverTest : public ::testing::Test {
 protected:
  static constexpr int kCanvasWidth = 64;
  static constexpr int kCanvasHeight = 48;

  static void SetUpTestSuite() {
    StartWin32Platform();
    SetFrameObserver(RememberFrame);
  }

  void SetUp() override {
    RegisterClasses();
    frame_ = CreateWindowExW(0, L"GLTestFrame", L"GL driver test", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                             40, 40, 320, 240, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(frame_, nullptr);
    ShowWindow(frame_, SW_SHOWNORMAL);
    canvas_ = NewCanvas(kCanvasWidth, kCanvasHeight);
    graphics_ = CreateCanvasGraphics(canvas_, kGraphicsBackBuffer);
    ASSERT_NE(graphics_, nullptr);
    ASSERT_TRUE(SetGraphics(graphics_.get()));
    observedFrames.clear();
  }

  void TearDown() override {
    graphics_.reset();
    SetGraphics(nullptr);
    DestroyWindow(frame_);
  }

  HWND NewCanvas(int width, int height) {
    return CreateWindowExW(0, L"GLTestCanvas", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                           8, 8, width, height, frame_, nullptr, GetModuleHandleW(nullptr), nullptr);
  }

  // Presents and returns the frame the observer saw.
  const TPixmap& Present(int sync = 0) {
    const std::size_t before = observedFrames.size();
    Flip(sync);
    EXPECT_EQ(observedFrames.size(), before + 1) << "the observer sees every present";
    static TPixmap none;
    if (observedFrames.size() != before + 1) return none;
    EXPECT_EQ(observedFrames.back().canvas, canvas_);
    return observedFrames.back().pixels;
  }

  HWND frame_ = nullptr;
  HWND canvas_ = nullptr;
  std::unique_ptr<TGraphics> graphics_;
};

TEST_F(GLDriverTest, DrawingAreaFollowsTheCanvasClientSize) {
  EXPECT_EQ(graphics_->Flags(), kGraphicsBackBuffer);
  EXPECT_EQ(graphics_->Width(), kCanvasWidth);
  EXPECT_EQ(graphics_->Height(), kCanvasHeight);

  SetWindowPos(canvas_, nullptr, 0, 0, 90, 33, SWP_NOMOVE | SWP_NOZORDER);
  ASSERT_TRUE(SetGraphics(graphics_.get()));
  EXPECT_EQ(graphics_->Width(), 90);
  EXPECT_EQ(graphics_->Height(), 33);

  // The whole resized area is drawn: the pixmap lands in its far corner.
  std::unique_ptr<TPixmap> pattern = Pattern(TPixelFormat::RGB888);
  DrawPixmap(*pattern, 90 - 7, 33 - 5);
  if (testkit::IsWine()) {
    // NOTE: under Wine (8.0 and 10.0 alike) with Mesa's software renderer
    // the buffers of a child window keep their old size until the resize
    // has gone through the window's messages and then a swap (binding the
    // context afresh or glFinish does not help), so the first frame after a
    // resize is cut to the old size. Windows resizes them at once.
    RecordProperty("wine_resize", "first frame after a resize has the old buffer size");
    testkit::PumpUntil([] { return false; }, 100);
    Present();
    ASSERT_TRUE(SetGraphics(graphics_.get()));
    DrawPixmap(*pattern, 90 - 7, 33 - 5);
  }
  const TPixmap& frame = Present();
  ASSERT_EQ(frame.width, 90);
  ASSERT_EQ(frame.height, 33);
  EXPECT_EQ(Differences(frame, {{pattern.get(), 83, 28}}), "");
}

TEST_F(GLDriverTest, PixelFormatHasTheAskedBuffering) {
  PIXELFORMATDESCRIPTOR format{};
  HDC hdc = GetDC(canvas_);
  ASSERT_TRUE(DescribePixelFormat(hdc, GetPixelFormat(hdc), sizeof format, &format));
  ReleaseDC(canvas_, hdc);
  EXPECT_TRUE(format.dwFlags & PFD_DOUBLEBUFFER);
  EXPECT_TRUE(format.dwFlags & PFD_SUPPORT_OPENGL);
  EXPECT_GE(format.cColorBits, 24);

  HWND singleCanvas = NewCanvas(20, 10);
  std::unique_ptr<TGraphics> single = CreateCanvasGraphics(singleCanvas, 0);
  ASSERT_NE(single, nullptr);
  hdc = GetDC(singleCanvas);
  ASSERT_TRUE(DescribePixelFormat(hdc, GetPixelFormat(hdc), sizeof format, &format));
  ReleaseDC(singleCanvas, hdc);
  EXPECT_FALSE(format.dwFlags & PFD_DOUBLEBUFFER);

  // A single-buffered canvas draws straight to what it shows.
  ASSERT_TRUE(SetGraphics(single.get()));
  std::unique_ptr<TPixmap> pattern = Pattern(TPixelFormat::RGB888);
  DrawPixmap(*pattern, 3, 2);
  Flip(0);
  ASSERT_FALSE(observedFrames.empty());
  EXPECT_EQ(observedFrames.back().canvas, singleCanvas);
  EXPECT_EQ(Differences(observedFrames.back().pixels, {{pattern.get(), 3, 2}}), "");
  single.reset();
}

TEST_F(GLDriverTest, DrawPixmapCopiesUnscaledAndOpaqueAtAnyPosition) {
  const int w = kCanvasWidth;
  const int h = kCanvasHeight;
  const struct {
    int x;
    int y;
    const char* what;
  } positions[] = {
      {0, 0, "top-left corner"},
      {5, 7, "inside"},
      {-2, -3, "over the top-left edges"},
      {w - 3, h - 2, "over the bottom-right edges"},
      {-4, h - 3, "over the left and bottom edges"},
      {w - 6, -4, "over the top and right edges"},
      {-7, 10, "just left of the canvas"},
      {w, 0, "just right of the canvas"},
      {10, -5, "just above the canvas"},
      {-100000, 100000, "far away"},
  };
  for (TPixelFormat format : {TPixelFormat::I8, TPixelFormat::RGB888, TPixelFormat::RGBA8888}) {
    std::unique_ptr<TPixmap> pattern = Pattern(format);
    for (const auto& at : positions) {
      SCOPED_TRACE(std::string("format ") + std::to_string(static_cast<int>(format)) + ", " + at.what);
      ASSERT_TRUE(SetGraphics(graphics_.get()));
      DrawPixmap(*pattern, at.x, at.y);
      const TPixmap& frame = Present();
      ASSERT_EQ(frame.width, w);
      ASSERT_EQ(frame.height, h);
      EXPECT_EQ(Differences(frame, {{pattern.get(), at.x, at.y}}), "");
    }
  }
}

TEST_F(GLDriverTest, LargerThanTheCanvas) {
  std::unique_ptr<TPixmap> big = Pattern(TPixelFormat::RGBA8888, 150, 100);
  for (int y = 0; y < big->height; ++y) {
    for (int x = 0; x < big->width; ++x) {
      std::uint8_t* pixel = big->Row(y) + 4 * x;
      pixel[0] = static_cast<std::uint8_t>(x);
      pixel[1] = static_cast<std::uint8_t>(y);
      pixel[2] = static_cast<std::uint8_t>(x ^ y);
    }
  }
  DrawPixmap(*big, -37, -21);
  EXPECT_EQ(Differences(Present(), {{big.get(), -37, -21}}), "");
}

TEST_F(GLDriverTest, FrameIsWhatWasDrawnSinceTheLastPresent) {
  std::unique_ptr<TPixmap> first = Pattern(TPixelFormat::RGB888);
  std::unique_ptr<TPixmap> second = Pattern(TPixelFormat::I8, 4, 3);
  DrawPixmap(*first, 0, 0);
  DrawPixmap(*second, 3, 2);
  EXPECT_EQ(Differences(Present(), {{first.get(), 0, 0}, {second.get(), 3, 2}}), "") << "later on top";

  // A present with nothing drawn shows the last frame again.
  const TPixmap again = Present(-1);
  EXPECT_EQ(Differences(again, {{first.get(), 0, 0}, {second.get(), 3, 2}}), "");
  EXPECT_EQ(again.pixels, observedFrames[observedFrames.size() - 2].pixels.pixels);

  // The next draw begins a new frame from black.
  DrawPixmap(*second, 20, 20);
  EXPECT_EQ(Differences(Present(), {{second.get(), 20, 20}}), "");
}

TEST_F(GLDriverTest, FlipSetsTheSwapIntervalWhereOffered) {
  using TGetExtensionsStringARB = const char*(WINAPI*)(HDC);
  using TGetSwapIntervalEXT = int(WINAPI*)();
  auto extensionsString = reinterpret_cast<TGetExtensionsStringARB>(
      reinterpret_cast<void*>(wglGetProcAddress("wglGetExtensionsStringARB")));
  const std::string extensions = extensionsString ? extensionsString(wglGetCurrentDC()) : "";
  auto getSwapInterval = reinterpret_cast<TGetSwapIntervalEXT>(
      reinterpret_cast<void*>(wglGetProcAddress("wglGetSwapIntervalEXT")));

  std::unique_ptr<TPixmap> pattern = Pattern(TPixelFormat::RGB888);
  DrawPixmap(*pattern, 1, 1);
  Present(-1);
  Present(0);  // both present, with or without the extension
  if (extensions.find("WGL_EXT_swap_control") == std::string::npos || !getSwapInterval) {
    GTEST_SKIP() << "WGL_EXT_swap_control is not offered here; the driver presents without a swap interval";
  }
  EXPECT_EQ(getSwapInterval(), 0);
  Present(-1);
  EXPECT_EQ(getSwapInterval(), 1);
  Present(-1);
  EXPECT_EQ(getSwapInterval(), 1);
  Present(0);
  EXPECT_EQ(getSwapInterval(), 0);
}

// The texture path and its fallback, each reached on any machine by
// narrowing what the driver may take the context to offer: every frame
// must be the same pixels whichever way a pixmap is copied, at the draw and
// at the replays, at the canvas's edges and beyond.
TEST_F(GLDriverTest, TexturedOrNotTheCopyIsExactAtTheDrawAndEveryReplay) {
  const struct {
    TTextureLimits limits;
    int width, height;  // the pixmap's
    int held;  // textures held for the one pixmap: 1 through a texture, 0 from memory
    const char* what;
  } layouts[] = {
      {{}, 27, 11, 1, "a texture of the pixmap's own size"},
      {{false, 1 << 30, 64ull << 20}, 27, 11, 1, "in the corner of a power-of-two texture"},
      // Sides that are powers of two already are the texture's own: as
      // wide as the largest texture and as many bytes as one may take.
      {{false, 32, 32 * 16 * 4}, 32, 16, 1, "sides of powers of two, at both limits"},
      {{false, 16, 64ull << 20}, 27, 11, 0, "power of two wider than the largest texture"},
      {{true, 24, 64ull << 20}, 27, 11, 0, "wider than the largest texture"},
      {{true, 1 << 30, 1000}, 27, 11, 0, "more bytes than a texture may take"},
  };
  const int w = kCanvasWidth;
  const int h = kCanvasHeight;
  const struct {
    int x;
    int y;
  } positions[] = {{0, 0}, {-3, -2}, {w - 20, h - 5}, {-25, 30}, {40, -9}};
  for (const auto& layout : layouts) {
    std::unique_ptr<TPixmap> pattern = Pattern(TPixelFormat::RGBA8888, layout.width, layout.height);
    SetTextureLimits(layout.limits);
    // A context of its own: the limits apply from its first draw.
    graphics_.reset();
    graphics_ = CreateCanvasGraphics(canvas_, kGraphicsBackBuffer);
    ASSERT_NE(graphics_, nullptr);
    for (const auto& at : positions) {
      SCOPED_TRACE(std::string(layout.what) + " at " + std::to_string(at.x) + "," + std::to_string(at.y));
      ASSERT_TRUE(SetGraphics(graphics_.get()));
      DrawPixmap(*pattern, at.x, at.y);
      EXPECT_EQ(HeldTextures(*graphics_), layout.held);
      EXPECT_EQ(Differences(Present(), {{pattern.get(), at.x, at.y}}), "") << "drawn";
      EXPECT_EQ(Differences(Present(), {{pattern.get(), at.x, at.y}}), "") << "replayed";
    }
  }
  SetTextureLimits({});
}

// killswitch's paints: its unchanged splash drawn anew at each is uploaded
// once, and every frame still shows it; a pixmap that says it changed shows
// its new pixels, from a new upload that replaces the old texture.
TEST_F(GLDriverTest, AnUnchangedPixmapDrawnAgainIsUploadedOnce) {
  std::unique_ptr<TPixmap> splash = Pattern(TPixelFormat::RGB888, 27, 11);
  const std::uint32_t before = WorkCounters().uploads;
  for (int paint = 0; paint < 3; ++paint) {
    ASSERT_TRUE(SetGraphics(graphics_.get()));
    DrawPixmap(*splash, 2, 3);
    EXPECT_EQ(Differences(Present(), {{splash.get(), 2, 3}}), "") << "paint " << paint;
  }
  EXPECT_EQ(WorkCounters().uploads - before, 1u);
  EXPECT_EQ(HeldTextures(*graphics_), 1);

  splash->Row(4)[5] ^= 0xFF;
  splash->Changed();
  ASSERT_TRUE(SetGraphics(graphics_.get()));
  DrawPixmap(*splash, 2, 3);
  EXPECT_EQ(Differences(Present(), {{splash.get(), 2, 3}}), "");
  EXPECT_EQ(WorkCounters().uploads - before, 2u);
  EXPECT_EQ(HeldTextures(*graphics_), 1);
}

// Texture names are a context's own (both contexts here hand out the same
// first name): a context's textures go with it, whichever is current then,
// and what another context holds keeps drawing.
TEST_F(GLDriverTest, TexturesLiveAndDieWithTheirContext) {
  HWND otherCanvas = NewCanvas(kCanvasWidth, kCanvasHeight);
  std::unique_ptr<TGraphics> other = CreateCanvasGraphics(otherCanvas, kGraphicsBackBuffer);
  ASSERT_NE(other, nullptr);
  std::unique_ptr<TPixmap> theirs = Pattern(TPixelFormat::I8, 9, 6);
  std::unique_ptr<TPixmap> mine = Pattern(TPixelFormat::RGB888);
  const auto otherShows = [&]() {
    observedFrames.clear();
    Flip(0);
    if (observedFrames.size() != 1 || observedFrames.back().canvas != otherCanvas) return std::string("no frame");
    return Differences(observedFrames.back().pixels, {{theirs.get(), 2, 3}});
  };
  ASSERT_TRUE(SetGraphics(other.get()));
  DrawPixmap(*theirs, 2, 3);
  EXPECT_EQ(otherShows(), "");

  ASSERT_TRUE(SetGraphics(graphics_.get()));
  DrawPixmap(*mine, 1, 1);
  Present();
  DrawPixmap(*mine, 4, 4);  // a new frame, the unchanged pixmap's texture drawn again
  EXPECT_EQ(Differences(Present(), {{mine.get(), 4, 4}}), "");
  EXPECT_EQ(HeldTextures(*graphics_), 1);
  EXPECT_EQ(HeldTextures(*other), 1);

  ASSERT_TRUE(SetGraphics(other.get()));
  graphics_.reset();  // destroyed while the other is current
  EXPECT_EQ(otherShows(), "");

  graphics_ = CreateCanvasGraphics(canvas_, kGraphicsBackBuffer);  // a replacement on the same canvas
  ASSERT_NE(graphics_, nullptr);
  ASSERT_TRUE(SetGraphics(graphics_.get()));
  DrawPixmap(*mine, 0, 0);
  EXPECT_EQ(Differences(Present(), {{mine.get(), 0, 0}}), "");
  graphics_.reset();  // destroyed while current
  ASSERT_TRUE(SetGraphics(other.get()));
  EXPECT_EQ(otherShows(), "");
  EXPECT_EQ(HeldTextures(*other), 1);
  other.reset();
}

TEST(GLDriverStart, InstallsTheDriverWithBackBufferDefault) {
  StartWin32Platform();
  ASSERT_NE(GraphicsDriver(), nullptr);
  EXPECT_EQ(GraphicsDriver()->DefaultFlags(), kGraphicsBackBuffer);
}

}  // namespace
