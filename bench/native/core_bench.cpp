// Timings of the core's hot paths on the programs' own pictures: decoding the
// splash JPEG and PNG, converting them to RGBA, the drawing layer's present
// with nothing new drawn (the retained frame replayed into a stand-in back
// buffer), and the event queue. Prints a table; exits non-zero only when a
// picture cannot be read.
//
//   core_bench [seconds per row]   (default 0.5)
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/graphics.h"
#include "platform/loader.h"
#include "platform/pixmap.h"
#include "platform/streams.h"
#include "human.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsPerRow = 0.5;

// Keeps the optimiser from dropping work whose result is otherwise unused.
volatile std::uint64_t sink = 0;

struct TTiming {
  std::uint64_t runs = 0;
  double mean = 0;  // seconds per run
  double best = 0;
};

// Runs body (one operation per call) for about secondsPerRow after a short
// warm-up, timing each call.
template <typename Body>
TTiming Measure(Body body) {
  for (int i = 0; i < 3; ++i) body();
  TTiming timing;
  timing.best = 1e30;
  const Clock::time_point start = Clock::now();
  Clock::time_point now = start;
  do {
    const Clock::time_point before = Clock::now();
    body();
    now = Clock::now();
    timing.best = std::min(timing.best, std::chrono::duration<double>(now - before).count());
    ++timing.runs;
  } while (std::chrono::duration<double>(now - start).count() < secondsPerRow);
  timing.mean = std::chrono::duration<double>(now - start).count() / static_cast<double>(timing.runs);
  return timing;
}

// items: what one run handles, for a rate column (0: none).
void Row(const char* name, const TTiming& t, double items = 0, const char* unit = "") {
  std::string rate;
  if (items > 0) {
    char text[48];
    const double perSecond = items / t.mean;
    if (perSecond >= 1e6) {
      std::snprintf(text, sizeof text, "%.1f M%s/s", perSecond / 1e6, unit);
    } else {
      std::snprintf(text, sizeof text, "%.1f k%s/s", perSecond / 1e3, unit);
    }
    rate = text;
  }
  std::printf("%-44s %10llu %12s %12s  %s\n", name, static_cast<unsigned long long>(t.runs),
              Human(t.mean).c_str(), Human(t.best).c_str(), rate.c_str());
}

std::vector<unsigned char> ReadFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "core_bench: cannot read %s\n", path);
    std::exit(1);
  }
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::unique_ptr<TPixmap> Decode(TPixmapLoader& loader, const std::vector<unsigned char>& bytes) {
  TRamStream stream(bytes.data(), bytes.size());
  std::unique_ptr<TPixmap> pixmap;
  std::string why;
  if (loader.LoadPixmap(stream, pixmap, why) != TPixmapLoader::TResult::Loaded) {
    std::fprintf(stderr, "core_bench: %s picture did not load: %s\n", loader.FormatName(), why.c_str());
    std::exit(1);
  }
  return pixmap;
}

long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;  // KiB on Linux
}

class TBenchGraphics : public TGraphics {
 public:
  TBenchGraphics() : TGraphics(kGraphicsBackBuffer) {}
};

// A backend whose "back buffer" is an 800 × 600 RGBA array in memory: a blit
// copies the clipped rows in, as a stand-in for the texture upload of the
// real driver.
class TBufferDriver : public TGraphicsDriver {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;
  std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(kWidth * kHeight * 4);
  std::uint64_t presents = 0;

 protected:
  bool MakeCurrent(TGraphics*, int& width, int& height) override {
    width = kWidth;
    height = kHeight;
    return true;
  }
  void ClearBlack() override { std::memset(buffer.data(), 0, buffer.size()); }
  void BlitRGBA(const TPixmap& rgba, int x, int y) override {
    const int left = std::max(x, 0);
    const int right = std::min(x + rgba.width, kWidth);
    if (left >= right) return;
    for (int row = std::max(y, 0); row < std::min(y + rgba.height, kHeight); ++row) {
      std::memcpy(&buffer[(static_cast<std::size_t>(row) * kWidth + left) * 4],
                  rgba.Row(row - y) + static_cast<std::size_t>(left - x) * 4,
                  static_cast<std::size_t>(right - left) * 4);
    }
  }
  void Present(int) override {
    ++presents;
    sink = sink + buffer[(kHeight / 2 * kWidth + kWidth / 2) * 4];
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) secondsPerRow = std::max(0.01, std::atof(argv[1]));

  const std::vector<unsigned char> jpegBytes = ReadFile(BENCH_JPEG_PATH);
  const std::vector<unsigned char> pngBytes = ReadFile(BENCH_PNG_PATH);
  TPixmapLoaderJPG jpegLoader;
  TPixmapLoaderPNG pngLoader;

  const long peakBefore = PeakKiB();
  std::unique_ptr<TPixmap> jpeg = Decode(jpegLoader, jpegBytes);
  std::unique_ptr<TPixmap> png = Decode(pngLoader, pngBytes);
  const long peakLoaded = PeakKiB();

  std::printf("pictures: Splash.jpg %dx%d (%zu bytes of file), Splash.png %dx%d (%zu bytes of file)\n",
              jpeg->width, jpeg->height, jpegBytes.size(), png->width, png->height, pngBytes.size());
  std::printf("peak resident memory: %ld KiB before loading, %ld KiB with both pictures loaded\n\n",
              peakBefore, peakLoaded);
  std::printf("%-44s %10s %12s %12s  %s\n", "operation", "runs", "mean", "best", "rate");

  const double jpegPixels = static_cast<double>(jpeg->width) * jpeg->height;
  const double pngPixels = static_cast<double>(png->width) * png->height;

  Row("decode Splash.jpg (600x300 JPEG)",
      Measure([&] { sink = sink + Decode(jpegLoader, jpegBytes)->pixels[0]; }), jpegPixels, "px");
  Row("decode Splash.png (800x600 PNG)",
      Measure([&] { sink = sink + Decode(pngLoader, pngBytes)->pixels[0]; }), pngPixels, "px");
  Row("ToRGBA Splash.jpg (RGB888)", Measure([&] { sink = sink + jpeg->ToRGBA()->pixels[0]; }), jpegPixels, "px");
  Row("ToRGBA Splash.png (RGB888)", Measure([&] { sink = sink + png->ToRGBA()->pixels[0]; }), pngPixels, "px");

  {
    // The canvasscroll case: one full-canvas picture drawn once, then only
    // presents; and the two pictures together.
    TBufferDriver driver;
    TBenchGraphics g;
    driver.SetGraphics(&g);
    driver.DrawPixmap(*png, 0, 0);
    driver.Flip(0);
    Row("present, nothing new (PNG 800x600 replayed)", Measure([&] { driver.Flip(0); }), 1, "frame");

    driver.DrawPixmap(*png, 0, 0);
    driver.DrawPixmap(*jpeg, 100, 150);
    driver.Flip(0);
    Row("present, nothing new (PNG + JPEG replayed)", Measure([&] { driver.Flip(0); }), 1, "frame");

    Row("draw PNG + present (new frame each time)", Measure([&] {
          driver.DrawPixmap(*png, 0, 0);
          driver.Flip(0);
        }),
        1, "frame");
  }

  {
    // Mixed traffic: a burst of 200 events of many sources, taken in order.
    constexpr int kBurst = 200;
    TEventQueue queue;
    // Distinct source addresses; the queue only compares them.
    auto source = [](int i) { return reinterpret_cast<TGadget*>(std::uintptr_t{0x1000} + 16u * i); };
    Row("event queue: post 200 mixed + take 200", Measure([&] {
          for (int i = 0; i < kBurst; ++i) {
            TEvent event;
            event.id = i % 4 == 0 ? GadgetAction : MouseMove;
            event.source = source(i);
            event.x = i;
            queue.Post(event);
          }
          TEvent out;
          while (queue.Take(out)) sink = sink + static_cast<std::uint64_t>(out.x);
        }),
        2 * kBurst, "op");

    // A slider dragged while the loop is busy: 1000 position changes of one
    // source behind 100 waiting events coalesce into one, then all is taken.
    constexpr int kDrag = 1000;
    TGadget* const slider = source(5000);
    Row("event queue: 1000 coalesced behind 100 + take", Measure([&] {
          for (int i = 0; i < 100; ++i) {
            TEvent event;
            event.id = MouseMove;
            queue.Post(event);
          }
          for (int i = 0; i < kDrag; ++i) {
            TEvent event;
            event.id = GadgetAction;
            event.source = slider;
            event.data = i;
            queue.Post(event);
          }
          TEvent out;
          while (queue.Take(out)) sink = sink + static_cast<std::uint64_t>(out.data);
        }),
        kDrag + 201, "op");

    // A full queue refusing: the worst case of Post.
    for (int i = 0; i < static_cast<int>(TEventQueue::Capacity); ++i) {
      TEvent event;
      event.id = MouseMove;
      queue.Post(event);
    }
    Row("event queue: post GadgetAction to a full queue", Measure([&] {
          TEvent event;
          event.id = GadgetAction;
          event.source = slider;
          sink = sink + queue.Post(event);
        }),
        1, "op");
  }

  std::printf("\npeak resident memory at the end: %ld KiB\n", PeakKiB());
  return 0;
}
