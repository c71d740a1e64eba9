// A canvas made while the OpenGL driver is installed gets its context at
// creation, with the driver's default flags, and keeps it.
#include "gui_test_support.h"
#include "platform/counters.h"
#include "platform/graphics.h"
#include "platform/win32/instruments.h"
#include "testkit/process.h"

namespace {

class CanvasGraphicsTest : public GuiTest {
 protected:
  void SetUp() override {
    StartWin32Platform();
    GuiTest::SetUp();
  }
  // The paints the canvases are asked for while the thread pumps for ms.
  static std::size_t PaintsWithin(DWORD ms) {
    std::vector<TEvent> events;
    testkit::PumpUntil([&] {
      for (const TEvent& event : TakeEvents()) events.push_back(event);
      return false;
    }, ms);
    return EventsWithId(events, GadgetPaint).size();
  }
};

TEST_F(CanvasGraphicsTest, CanvasGetsADefaultContextAtCreationAndKeepsIt) {
  TGadget* window = MakeWindow(40, 40, 600, 330, kResizableFrame);
  TGadget* canvas = Make(GadgetCanvas, window, 0, 0, 600, 330, 0);
  ASSERT_NE(canvas, nullptr);
  TGraphics* graphics = canvas->CanvasGraphics();
  ASSERT_NE(graphics, nullptr) << "no OpenGL context for a canvas window";
  EXPECT_EQ(graphics->Flags(), kGraphicsBackBuffer);

  EXPECT_TRUE(canvas->AttachGraphics(kGraphicsBackBuffer));
  EXPECT_EQ(canvas->CanvasGraphics(), graphics);  // the same flags keep the context
  ASSERT_TRUE(SetGraphics(graphics));
  EXPECT_EQ(graphics->Width(), canvas->ClientWidth());
  EXPECT_EQ(graphics->Height(), canvas->ClientHeight());
}

// Other flags replace the context; the drawing layer must not keep drawing
// into the one that is gone.
TEST_F(CanvasGraphicsTest, ReplacingTheCurrentContextLeavesNoneCurrent) {
  TGadget* window = MakeWindow(40, 40, 300, 200, kResizableFrame);
  TGadget* canvas = Make(GadgetCanvas, window, 0, 0, 200, 100, 0);
  ASSERT_NE(canvas, nullptr);
  ASSERT_TRUE(SetGraphics(canvas->CanvasGraphics()));
  ASSERT_TRUE(canvas->AttachGraphics(0));
  EXPECT_EQ(canvas->CanvasGraphics()->Flags(), 0);
  EXPECT_EQ(GraphicsDriver()->CurrentGraphics(), nullptr);
  std::unique_ptr<TPixmap> pixmap = TPixmap::Create(4, 4, TPixelFormat::RGB888);
  DrawPixmap(*pixmap, 0, 0);
  Flip(0);
  ASSERT_TRUE(SetGraphics(canvas->CanvasGraphics()));
  EXPECT_EQ(GraphicsDriver()->CurrentGraphics(), canvas->CanvasGraphics());
}

// canvasscroll's scroll: the canvas moved inside its viewport, then
// presented. The move exposes a strip of the canvas, which the present has
// shown with the rest: no second paint of the same frame.
TEST_F(CanvasGraphicsTest, ACanvasMovedAndPresentedIsNotPaintedAgain) {
  TGadget* window = MakeWindow(100, 10, 400, 400, kFullFrame);
  TGadget* viewport = Make(GadgetPanel, window, 30, 20, 320, 240, PanelBorder | PanelActive);
  TGadget* canvas = Make(GadgetCanvas, viewport, 0, 0, 800, 600, 0);
  ASSERT_NE(canvas, nullptr);
  std::unique_ptr<TPixmap> picture = TPixmap::Create(800, 600, TPixelFormat::RGB888);
  ASSERT_TRUE(SetGraphics(canvas->CanvasGraphics()));
  DrawPixmap(*picture, 0, 0);
  Flip(-1);
  PaintsWithin(300);  // the paints of showing the window

  const struct {
    int x;
    int y;
  } offsets[] = {{-37, 0}, {-37, -23}, {0, 0}, {-480, -360}, {-200, -100}};
  for (const auto& at : offsets) {
    SCOPED_TRACE(std::to_string(at.x) + ", " + std::to_string(at.y));
    ASSERT_TRUE(SetGraphics(canvas->CanvasGraphics()));
    canvas->SetShape(at.x, at.y, 800, 600);
    Flip(-1);
    EXPECT_EQ(PaintsWithin(150), 0u);
  }
  canvas->Activate(ActivateRedraw);  // a paint asked for still comes, once
  EXPECT_EQ(PaintsWithin(300), 1u);
}

// A part of the canvas asked to be painted while its frame goes to the
// screen (by another thread, another process or the system) may not be in
// that frame: its paint still comes, once; what waited before the present
// does not come again.
HWND invalidateAtPresent = nullptr;
void InvalidateAStripAtThePresent(HWND canvas) {
  if (canvas != invalidateAtPresent) return;
  invalidateAtPresent = nullptr;
  const RECT strip = {0, 0, 50, 20};
  InvalidateRect(canvas, &strip, FALSE);
}

TEST_F(CanvasGraphicsTest, APaintAskedForDuringThePresentStillComes) {
  TGadget* window = MakeWindow(40, 40, 400, 300, kResizableFrame);
  TGadget* canvas = Make(GadgetCanvas, window, 0, 0, 300, 200, 0);
  ASSERT_NE(canvas, nullptr);
  const HWND hwnd = NativeHandle(canvas);
  std::unique_ptr<TPixmap> picture = TPixmap::Create(300, 200, TPixelFormat::RGB888);
  ASSERT_TRUE(SetGraphics(canvas->CanvasGraphics()));
  DrawPixmap(*picture, 0, 0);
  Flip(0);
  PaintsWithin(300);  // the paints of showing the window

  InvalidateRect(hwnd, nullptr, FALSE);  // waiting before the present: done by it
  invalidateAtPresent = hwnd;
  SetPresentObserver(InvalidateAStripAtThePresent);
  Flip(0);
  SetPresentObserver(nullptr);
  EXPECT_EQ(invalidateAtPresent, nullptr) << "the present observer was not called";
  RECT waiting{};
  EXPECT_TRUE(GetUpdateRect(hwnd, &waiting, FALSE)) << "the strip asked for during the present was validated";
  EXPECT_EQ(waiting.right, 50);
  EXPECT_EQ(waiting.bottom, 20);
  EXPECT_EQ(PaintsWithin(300), 1u);
}

// A canvas's frame kept by the kit itself (a box goes, the loop finds
// nothing to do for a moment) is no paint of the program's: the paints the
// canvas was asked for still come, since the program may have more to do
// there than the frame shows; and the program's current context stays.
int keptCanvases = 0;
void CountKeptCanvas(HWND, bool done) { keptCanvases += done ? 1 : 0; }

TEST_F(CanvasGraphicsTest, KeptAgainACanvasStillGetsItsPaint) {
  TGadget* window = MakeWindow(40, 40, 400, 300, kResizableFrame);
  TGadget* canvas = Make(GadgetCanvas, window, 0, 0, 300, 200, 0);
  TGadget* other = MakeWindow(460, 40, 300, 200, kResizableFrame);
  TGadget* otherCanvas = Make(GadgetCanvas, other, 0, 0, 200, 100, 0);
  ASSERT_NE(canvas, nullptr);
  ASSERT_NE(otherCanvas, nullptr);
  std::unique_ptr<TPixmap> picture = TPixmap::Create(300, 200, TPixelFormat::RGB888);
  ASSERT_TRUE(SetGraphics(canvas->CanvasGraphics()));
  DrawPixmap(*picture, 0, 0);
  Flip(0);
  ASSERT_TRUE(SetGraphics(otherCanvas->CanvasGraphics()));
  DrawPixmap(*picture, 0, 0);
  Flip(0);
  testkit::PumpUntil([&] { TakeEvents(); return false; }, 300);

  const HWND hwnd = NativeHandle(canvas);
  InvalidateRect(hwnd, nullptr, FALSE);
  keptCanvases = 0;
  SetKeptObserver(CountKeptCanvas);
  const TWorkCounters before = WorkCounters();
  KeepCanvasFrames(TKeep::AllAgain);
  SetKeptObserver(nullptr);
  if (testkit::IsWine()) {
    EXPECT_GE(keptCanvases, 2) << "both windows' canvases";
  }
  EXPECT_EQ(WorkCounters().presents, before.presents);
  EXPECT_EQ(GraphicsDriver()->CurrentGraphics(), otherCanvas->CanvasGraphics());
  EXPECT_TRUE(GetUpdateRect(hwnd, nullptr, FALSE)) << "keeping the frame took the canvas's paint";
}

// A frame begun for one size and presented after the canvas was resized
// (the program drew, then the window's size changed before its Flip) has
// the old size, and its present took the paint the resize asked for: one
// paint follows, for the size the canvas has now, whichever side changed.
// The frame of that paint, begun at the new size, brings no other.
TEST_F(CanvasGraphicsTest, AFrameBegunBeforeAResizeIsFollowedByAPaintOfTheNewSize) {
  TGadget* window = MakeWindow(40, 40, 500, 400, kResizableFrame);
  TGadget* canvas = Make(GadgetCanvas, window, 0, 0, 200, 150, 0);
  ASSERT_NE(canvas, nullptr);
  ASSERT_NE(canvas->CanvasGraphics(), nullptr);
  std::unique_ptr<TPixmap> picture = TPixmap::Create(200, 150, TPixelFormat::RGB888);
  ASSERT_TRUE(SetGraphics(canvas->CanvasGraphics()));
  DrawPixmap(*picture, 0, 0);
  Flip(0);
  PaintsWithin(300);  // the paints of showing the window

  const struct {
    const char* what;
    int width;
    int height;
    std::size_t paints;
  } resizes[] = {
      {"unchanged", 200, 150, 0},      {"only the width, wider", 260, 150, 1},
      {"only the height, taller", 260, 190, 1}, {"only the height, lower", 260, 120, 1},
      {"only the width, narrower", 180, 120, 1}, {"both", 220, 170, 1},
  };
  for (const auto& resize : resizes) {
    SCOPED_TRACE(resize.what);
    ASSERT_TRUE(SetGraphics(canvas->CanvasGraphics()));
    DrawPixmap(*picture, 0, 0);
    canvas->SetShape(0, 0, resize.width, resize.height);
    Flip(0);
    EXPECT_EQ(PaintsWithin(300), resize.paints);

    ASSERT_TRUE(SetGraphics(canvas->CanvasGraphics()));
    EXPECT_EQ(canvas->CanvasGraphics()->Width(), resize.width);
    EXPECT_EQ(canvas->CanvasGraphics()->Height(), resize.height);
    DrawPixmap(*picture, 0, 0);
    Flip(0);
    EXPECT_EQ(PaintsWithin(300), 0u);
  }
}

// A presented frame is to be kept until it has been; keeping it copies it
// under Wine (whatever Wine says of composition), each frame once. The
// counter: the drawing layer's copies; a frame kept costs no present.
int keptSeen = 0;
void CountKept(HWND, bool done) { keptSeen += done ? 1 : 0; }

TEST_F(CanvasGraphicsTest, APresentedFrameIsKeptOnce) {
  TGadget* window = MakeWindow(40, 40, 400, 300, kResizableFrame);
  TGadget* canvas = Make(GadgetCanvas, window, 0, 0, 300, 200, 0);
  ASSERT_NE(canvas, nullptr);
  KeepCanvasFrames(TKeep::Now);  // those of the canvases made before
  EXPECT_FALSE(CanvasFramesToKeep());
  std::unique_ptr<TPixmap> picture = TPixmap::Create(300, 200, TPixelFormat::RGB888);
  ASSERT_TRUE(SetGraphics(canvas->CanvasGraphics()));
  DrawPixmap(*picture, 0, 0);
  Flip(0);
  EXPECT_TRUE(CanvasFramesToKeep());
  keptSeen = 0;
  SetKeptObserver(CountKept);
  const TWorkCounters before = WorkCounters();
  KeepCanvasFrames(TKeep::Now);
  EXPECT_FALSE(CanvasFramesToKeep());
  KeepCanvasFrames(TKeep::Now);  // nothing new
  // On Windows with desktop composition none: the system keeps the pixels.
  const std::uint32_t copies = WorkCounters().framesKept - before.framesKept;
  if (testkit::IsWine()) {
    EXPECT_EQ(copies, 1u);
  }
  EXPECT_LE(copies, 1u);
  EXPECT_EQ(keptSeen, static_cast<int>(copies));
  EXPECT_EQ(WorkCounters().presents, before.presents);
  KeepCanvasFrames(TKeep::AllAgain);  // every shown canvas's again, this one's too
  EXPECT_GE(WorkCounters().framesKept - before.framesKept, 2 * copies);
  SetKeptObserver(nullptr);
  EXPECT_EQ(GraphicsDriver()->CurrentGraphics(), canvas->CanvasGraphics());
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(NativeHandle(canvas), GWL_EXSTYLE)), CanvasExtendedStyle());
}

TEST_F(CanvasGraphicsTest, PanelsAndButtonsHaveNoGraphics) {
  TGadget* window = MakeWindow(40, 40, 300, 200, kResizableFrame);
  TGadget* panel = Make(GadgetPanel, window, 0, 0, 200, 100, PanelActive);
  TGadget* button = Make(GadgetButton, window, 0, 120, 80, 24, 0, "B");
  EXPECT_EQ(panel->CanvasGraphics(), nullptr);
  EXPECT_FALSE(panel->AttachGraphics(kGraphicsBackBuffer));
  EXPECT_FALSE(button->AttachGraphics(kGraphicsBackBuffer));
}

}  // namespace
