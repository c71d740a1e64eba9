#include "platform/graphics.h"

#include "platform/runtime.h"
#include "platform/state.h"

#include "platform/counters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "fixtures.h"

namespace {

class TTestGraphics : public TGraphics {
 public:
  TTestGraphics() : TGraphics(kGraphicsBackBuffer) {}
  int canvasWidth = 640;
  int canvasHeight = 480;
  bool canBeCurrent = true;
};

// Records the backend calls as text; a blit names the first pixel it got.
class TRecordingDriver : public TGraphicsDriver {
 public:
  std::vector<std::string> calls;
  std::vector<const TPixmap*> blitted;

 protected:
  bool MakeCurrent(TGraphics* g, int& width, int& height) override {
    auto* test = static_cast<TTestGraphics*>(g);
    width = test->canvasWidth;
    height = test->canvasHeight;
    return test->canBeCurrent;
  }
  void ClearBlack() override { calls.push_back("clear"); }
  void BlitRGBA(const TPixmap& rgba, int x, int y) override {
    EXPECT_EQ(rgba.format, TPixelFormat::RGBA8888);
    char text[64];
    std::snprintf(text, sizeof text, "blit %08x at %d,%d", rgba.PixelRGBA(0, 0), x, y);
    calls.push_back(text);
    blitted.push_back(&rgba);
  }
  void Present(int sync) override { calls.push_back("present " + std::to_string(sync)); }
  void KeepFrame() override { calls.push_back("keep"); }
};

std::unique_ptr<TPixmap> Grey(int value) {
  auto pixmap = TPixmap::Create(2, 2, TPixelFormat::I8);
  std::fill(pixmap->pixels.begin(), pixmap->pixels.end(), static_cast<std::uint8_t>(value));
  return pixmap;
}

using Calls = std::vector<std::string>;

TEST(GraphicsFrame, SetGraphicsFitsTheContextOrRefuses) {
  TRecordingDriver driver;
  TTestGraphics g;
  g.canvasWidth = 800;
  g.canvasHeight = 600;
  ASSERT_TRUE(driver.SetGraphics(&g));
  EXPECT_EQ(driver.CurrentGraphics(), &g);
  EXPECT_EQ(g.Width(), 800);
  EXPECT_EQ(g.Height(), 600);

  TTestGraphics broken;
  broken.canBeCurrent = false;
  EXPECT_FALSE(driver.SetGraphics(&broken));
  EXPECT_EQ(driver.CurrentGraphics(), nullptr);
  driver.DrawPixmap(*Grey(1), 0, 0);  // nothing current: nothing happens
  driver.Flip(0);
  EXPECT_TRUE(driver.calls.empty());
}

TEST(GraphicsFrame, FirstDrawClearsAndAPresentWithNothingNewReplays) {
  TRecordingDriver driver;
  TTestGraphics g;
  driver.SetGraphics(&g);
  const TWorkCounters before = WorkCounters();
  const auto splash = Grey(0x40);
  driver.DrawPixmap(*splash, 3, 4);
  driver.Flip(0);
  EXPECT_EQ(driver.calls, (Calls{"clear", "blit ff404040 at 3,4", "present 0"}));

  driver.calls.clear();
  driver.Flip(-1);
  driver.Flip(0);
  EXPECT_EQ(driver.calls, (Calls{"clear", "blit ff404040 at 3,4", "present -1", "clear", "blit ff404040 at 3,4",
                                 "present 0"}));
  // The pixmap was converted once; the replays blit that same conversion.
  ASSERT_EQ(driver.blitted.size(), 3u);
  EXPECT_EQ(driver.blitted[1], driver.blitted[0]);
  EXPECT_EQ(driver.blitted[2], driver.blitted[0]);
  // One draw; every present copies the picture once, the replays included.
  EXPECT_EQ(WorkCounters().draws - before.draws, 1u);
  EXPECT_EQ(WorkCounters().blits - before.blits, 3u);
  EXPECT_EQ(WorkCounters().presents - before.presents, 3u);
}

// A frame shown already and a new one begun in its place (the program
// draws, then a box opens, or the loop finds nothing to do for a moment,
// before its present): drawing "the last frame" again for the backend to
// keep then would draw the old frame over the new work in the back buffer.
// Nothing is drawn until the new frame's own present, whichever context is
// current meanwhile; after it, the new frame is the one kept.
TEST(GraphicsFrame, KeepLastFrameWaitsForTheFrameBeingDrawn) {
  TRecordingDriver driver;
  TTestGraphics drawn;
  TTestGraphics other;
  const auto before = Grey(0x40);
  const auto after = Grey(0x80);
  driver.SetGraphics(&drawn);
  driver.DrawPixmap(*before, 0, 0);
  driver.Flip(0);
  driver.SetGraphics(&other);
  driver.DrawPixmap(*before, 0, 0);
  driver.Flip(-1);

  driver.SetGraphics(&drawn);
  driver.DrawPixmap(*after, 5, 5);
  for (TTestGraphics* current : {&drawn, &other}) {
    driver.SetGraphics(current);
    driver.calls.clear();
    driver.KeepLastFrame(&drawn);
    EXPECT_TRUE(driver.calls.empty()) << "drawn again over a frame not yet presented";
    EXPECT_EQ(driver.CurrentGraphics(), current);
    driver.KeepLastFrame(&other);  // a context with no frame open is kept as usual
    EXPECT_EQ(driver.calls, (Calls{"clear", "blit ff404040 at 0,0", "keep"}));
  }

  driver.SetGraphics(&drawn);
  driver.calls.clear();
  driver.DrawPixmap(*after, 9, 9);
  driver.Flip(-1);
  EXPECT_EQ(driver.calls, (Calls{"blit ff808080 at 9,9", "present -1"}));
  driver.calls.clear();
  driver.KeepLastFrame(&drawn);
  EXPECT_EQ(driver.calls, (Calls{"clear", "blit ff808080 at 5,5", "blit ff808080 at 9,9", "keep"}));
}

// The last frame drawn again for the backend to keep a copy of: not a
// present, nor copies of the frames' own; the program's current context
// stays current. Nothing before a first present, nor over a frame that is
// being drawn.
TEST(GraphicsFrame, KeepLastFrameRedrawsItWithoutPresenting) {
  TRecordingDriver driver;
  TTestGraphics kept;
  TTestGraphics other;
  const auto splash = Grey(0x40);
  driver.KeepLastFrame(&kept);
  driver.SetGraphics(&kept);
  driver.DrawPixmap(*splash, 3, 4);
  driver.KeepLastFrame(&kept);
  EXPECT_EQ(driver.calls, (Calls{"clear", "blit ff404040 at 3,4"}));
  driver.Flip(0);

  for (TTestGraphics* current : {&other, &kept, static_cast<TTestGraphics*>(nullptr)}) {
    driver.SetGraphics(current);
    driver.calls.clear();
    const TWorkCounters before = WorkCounters();
    driver.KeepLastFrame(&kept);
    EXPECT_EQ(driver.calls, (Calls{"clear", "blit ff404040 at 3,4", "keep"}));
    EXPECT_EQ(driver.CurrentGraphics(), current);
    EXPECT_EQ(WorkCounters().blits, before.blits);
    EXPECT_EQ(WorkCounters().presents, before.presents);
  }
  driver.calls.clear();
  driver.KeepLastFrame(&other);  // presented nothing yet
  driver.KeepLastFrame(nullptr);
  EXPECT_TRUE(driver.calls.empty());
}

TEST(GraphicsFrame, DrawAfterAPresentStartsANewFrame) {
  TRecordingDriver driver;
  TTestGraphics g;
  driver.SetGraphics(&g);
  const auto first = Grey(0x11);
  const auto second = Grey(0x22);
  const auto third = Grey(0x33);
  driver.DrawPixmap(*first, 0, 0);
  driver.DrawPixmap(*second, 10, 0);
  driver.Flip(0);
  driver.calls.clear();

  driver.DrawPixmap(*third, 5, 5);  // a new frame: black first, the old blits are gone
  driver.Flip(0);
  driver.Flip(0);
  EXPECT_EQ(driver.calls, (Calls{"clear", "blit ff333333 at 5,5", "present 0", "clear", "blit ff333333 at 5,5",
                                 "present 0"}));
}

TEST(GraphicsFrame, ReplayShowsWhatWasDrawnAfterTheSourceChangesOrGoes) {
  // The frame keeps its own copy: a program may reuse or free a pixmap as
  // soon as it has drawn it (under AddressSanitizer a replay that read the
  // freed source would fail here).
  TRecordingDriver driver;
  TTestGraphics g;
  driver.SetGraphics(&g);
  auto changed = Grey(0x40);
  auto freed = Grey(0x50);
  driver.DrawPixmap(*changed, 0, 0);
  driver.DrawPixmap(*freed, 4, 0);
  driver.Flip(0);
  std::fill(changed->pixels.begin(), changed->pixels.end(), std::uint8_t{0x99});
  changed->width = 1;
  freed.reset();
  driver.calls.clear();
  driver.Flip(0);
  EXPECT_EQ(driver.calls, (Calls{"clear", "blit ff404040 at 0,0", "blit ff505050 at 4,0", "present 0"}));
}

TEST(GraphicsFrame, RepeatedDrawsBeforeAPresentReplayInOrderOnce) {
  // The way killswitch draws: once at start-up, then on every paint, before
  // the first present.
  TRecordingDriver driver;
  TTestGraphics g;
  driver.SetGraphics(&g);
  const auto splash = Grey(0x40);
  const auto overlay = Grey(0x80);
  driver.DrawPixmap(*splash, 0, 0);
  driver.DrawPixmap(*overlay, 1, 1);
  driver.DrawPixmap(*splash, 0, 0);
  driver.Flip(0);
  driver.calls.clear();
  driver.Flip(0);
  EXPECT_EQ(driver.calls, (Calls{"clear", "blit ff808080 at 1,1", "blit ff404040 at 0,0", "present 0"}));
}

TEST(GraphicsFrame, EachContextKeepsItsOwnFrame) {
  TRecordingDriver driver;
  TTestGraphics a;
  TTestGraphics b;
  const auto pa = Grey(0xAA);
  const auto pb = Grey(0xBB);
  driver.SetGraphics(&a);
  driver.DrawPixmap(*pa, 0, 0);
  driver.Flip(0);
  driver.SetGraphics(&b);
  driver.Flip(0);  // never drawn: black
  driver.SetGraphics(&a);
  driver.calls.clear();
  driver.Flip(0);
  EXPECT_EQ(driver.calls, (Calls{"clear", "blit ffaaaaaa at 0,0", "present 0"}));
  driver.SetGraphics(&b);
  driver.DrawPixmap(*pb, 0, 0);
  driver.calls.clear();
  driver.SetGraphics(&a);
  driver.Flip(0);
  EXPECT_EQ(driver.calls, (Calls{"clear", "blit ffaaaaaa at 0,0", "present 0"}));
}

// A backend may keep something made from each RGBA copy it is handed (a
// texture): it is told when the frame lets a copy go, once for each, while
// the copy still exists (AddressSanitizer reads it here) and while the
// context whose frame held it is current.
class TKeepingDriver : public TRecordingDriver {
 public:
  std::vector<const TPixmap*> kept;
  int forgottenWhileOtherCurrent = 0;
  TGraphics* owner = nullptr;

 protected:
  void BlitRGBA(const TPixmap& rgba, int x, int y) override {
    TRecordingDriver::BlitRGBA(rgba, x, y);
    if (CurrentGraphics() == owner && std::find(kept.begin(), kept.end(), &rgba) == kept.end()) kept.push_back(&rgba);
  }
  void ForgetRGBA(const TPixmap& rgba) override {
    char text[64];
    std::snprintf(text, sizeof text, "forget %08x", rgba.PixelRGBA(0, 0));
    calls.push_back(text);
    if (CurrentGraphics() != owner) {
      ++forgottenWhileOtherCurrent;
      return;
    }
    const auto it = std::find(kept.begin(), kept.end(), &rgba);
    ASSERT_NE(it, kept.end()) << "forgotten twice, or never handed out";
    kept.erase(it);
  }
};

TEST(GraphicsFrame, TheBackendHearsWhenTheFrameLetsACopyGo) {
  TKeepingDriver driver;
  TTestGraphics g;
  TTestGraphics other;
  driver.owner = &g;
  driver.SetGraphics(&g);
  const auto splash = Grey(0x40);
  const auto overlay = Grey(0x80);
  const auto changing = Grey(0x60);
  driver.DrawPixmap(*splash, 0, 0);
  driver.DrawPixmap(*overlay, 1, 1);
  driver.DrawPixmap(*changing, 2, 2);
  changing->pixels[0] = 0x61;
  changing->Changed();
  driver.DrawPixmap(*changing, 2, 2);  // a new copy covers the old one, which goes at once
  EXPECT_EQ(driver.calls, (Calls{"clear", "blit ff404040 at 0,0", "blit ff808080 at 1,1", "blit ff606060 at 2,2",
                                 "blit ff616161 at 2,2", "forget ff606060"}));
  EXPECT_EQ(driver.kept.size(), 3u);
  driver.Flip(0);
  driver.Flip(0);  // a replay keeps them all
  EXPECT_EQ(driver.kept.size(), 3u);

  driver.SetGraphics(&other);  // another context's frame leaves this one's alone
  driver.DrawPixmap(*overlay, 0, 0);
  driver.Flip(0);
  driver.SetGraphics(&g);
  driver.calls.clear();
  // A new frame keeps the old copies until its present, and lets go there
  // of those it did not draw again.
  driver.DrawPixmap(*overlay, 5, 5);
  EXPECT_EQ(driver.calls, (Calls{"clear", "blit ff808080 at 5,5"}));
  EXPECT_EQ(driver.kept.size(), 3u);
  driver.Flip(0);
  ASSERT_EQ(driver.calls.size(), 5u);
  EXPECT_EQ(driver.calls[2].substr(0, 7), "forget ");
  EXPECT_EQ(driver.calls[3].substr(0, 7), "forget ");
  EXPECT_EQ(driver.calls[4], "present 0");
  EXPECT_EQ(driver.kept.size(), 1u);
  EXPECT_EQ(driver.forgottenWhileOtherCurrent, 0);
}

TEST(GraphicsFrameDeathTest, WithoutADriverEachCallEndsTheProgramAsNotStarted) {
  ResetPlatformState();
  // With exceptions through RunMain's handler, without them where raised.
  for (void (*call)() : {+[] { TTestGraphics g; SetGraphics(&g); }, +[] { DrawPixmap(*Grey(1), 0, 0); },
                         +[] { Flip(0); }}) {
    EXPECT_EXIT(RunMain(call), ::testing::ExitedWithCode(kRuntimeErrorStatus),
                "^The platform is not started: no graphics driver$");
  }
}

// killswitch draws its unchanged splash at every paint: one conversion, and
// the backend handed the same copy each time, until the pixmap says it
// changed (or its fields did without saying so).
TEST(GraphicsFrame, AnUnchangedPixmapDrawnAgainReusesItsCopy) {
  TKeepingDriver driver;
  TTestGraphics g;
  driver.owner = &g;
  driver.SetGraphics(&g);
  auto splash = Grey(0x40);
  const TWorkCounters before = WorkCounters();
  for (int paint = 0; paint < 3; ++paint) {
    driver.DrawPixmap(*splash, 0, 0);
    driver.DrawPixmap(*splash, 7, 0);  // twice in one frame: the same copy too
    driver.Flip(0);
  }
  EXPECT_EQ(WorkCounters().conversions - before.conversions, 1u);
  EXPECT_EQ(WorkCounters().draws - before.draws, 6u);
  ASSERT_EQ(driver.blitted.size(), 6u);
  for (const TPixmap* blitted : driver.blitted) EXPECT_EQ(blitted, driver.blitted[0]);
  EXPECT_EQ(driver.kept.size(), 1u);

  const struct {
    const char* what;
    void (*change)(TPixmap&);
    std::uint32_t shown;
  } changes[] = {
      {"Changed()", [](TPixmap& p) { std::fill(p.pixels.begin(), p.pixels.end(), std::uint8_t{0x50}); p.Changed(); },
       0xff505050},
      {"a new size", [](TPixmap& p) { p.width = 1; }, 0xff505050},
      {"a new buffer", [](TPixmap& p) { TPixelBytes(p.pixels).swap(p.pixels); }, 0xff505050},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.what);
    const std::uint32_t conversions = WorkCounters().conversions;
    change.change(*splash);
    driver.calls.clear();
    driver.DrawPixmap(*splash, 0, 0);
    driver.Flip(0);
    EXPECT_EQ(WorkCounters().conversions - conversions, 1u);
    char blit[32];
    std::snprintf(blit, sizeof blit, "blit %08x at 0,0", change.shown);
    ASSERT_EQ(driver.calls.size(), 4u);
    EXPECT_EQ(driver.calls[1], blit);
    EXPECT_EQ(driver.calls[2].substr(0, 7), "forget ");
    EXPECT_EQ(driver.kept.size(), 1u);
  }

  // A copy of the pixmap is another pixmap: its own conversion.
  const TPixmap copy = *splash;
  EXPECT_NE(copy.Generation(), splash->Generation());
  const std::uint32_t conversions = WorkCounters().conversions;
  driver.DrawPixmap(copy, 0, 0);
  EXPECT_EQ(WorkCounters().conversions - conversions, 1u);
}

TEST(GraphicsFrame, GlobalCallsGoToTheInstalledDriver) {
  TRecordingDriver driver;
  TTestGraphics g;
  ResetPlatformState();
  SetGraphicsDriver(&driver);
  EXPECT_EQ(GraphicsDriver(), &driver);
  EXPECT_TRUE(SetGraphics(&g));
  DrawPixmap(*Grey(1), 0, 0);
  Flip(0);
  EXPECT_EQ(driver.calls, (Calls{"clear", "blit ff010101 at 0,0", "present 0"}));
  SetGraphicsDriver(nullptr);
}

}  // namespace
