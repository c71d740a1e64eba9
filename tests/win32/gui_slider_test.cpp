// Scroll-bar sliders: the range a SetRange gives the control, and the
// positions that real WM_HSCROLL / WM_VSCROLL notifications, sent to the
// parent as the control sends them, turn into.
#include "gui_test_support.h"

namespace {

class SliderTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // canvasscroll's window: the sliders beside a 320 × 240 viewport.
    window_ = MakeWindow(100, 10, 400, 400, kFullFrame);
    ASSERT_NE(window_, nullptr);
    vertical_ = Make(GadgetSlider, window_, 350, 20, 20, 240, SliderVertical);
    horizontal_ = Make(GadgetSlider, window_, 30, 260, 320, 20, SliderScrollBar | SliderHorizontal);
    ASSERT_NE(vertical_, nullptr);
    ASSERT_NE(horizontal_, nullptr);
    vertical_->SetRange(240, 600);
    horizontal_->SetRange(320, 800);
    Settle();
  }

  // What the control sends its parent for one user action.
  void Scroll(TGadget* slider, int code, int thumb = 0) {
    const UINT message = slider == horizontal_ ? WM_HSCROLL : WM_VSCROLL;
    SendMessageW(NativeHandle(window_), message, MAKEWPARAM(code, thumb),
                 reinterpret_cast<LPARAM>(NativeHandle(slider)));
  }

  TGadget* window_ = nullptr;
  TGadget* vertical_ = nullptr;
  TGadget* horizontal_ = nullptr;
};

TEST_F(SliderTest, ScrollBarsAreControlsOfTheirOrientation) {
  wchar_t className[32] = {};
  GetClassNameW(NativeHandle(horizontal_), className, 32);
  EXPECT_EQ(_wcsicmp(className, L"SCROLLBAR"), 0);
  EXPECT_EQ(GetWindowLongW(NativeHandle(horizontal_), GWL_STYLE) & SBS_VERT, SBS_HORZ);
  EXPECT_EQ(GetWindowLongW(NativeHandle(vertical_), GWL_STYLE) & SBS_VERT, SBS_VERT);
  EXPECT_EQ(GetParent(NativeHandle(vertical_)), NativeHandle(window_));
  EXPECT_EQ(ChildRect(NativeHandle(vertical_)), (TRect{350, 20, 20, 240}));
}

TEST_F(SliderTest, RangeIsTotalLessOneWithAPageOfVisible) {
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(NativeHandle(horizontal_), SB_CTL, &info));
  EXPECT_EQ(info.nMin, 0);
  EXPECT_EQ(info.nMax, 799);
  EXPECT_EQ(info.nPage, 320u);
  EXPECT_EQ(info.nPos, 0);

  // The control itself stops the thumb where the range does: at 480.
  SetScrollPos(NativeHandle(horizontal_), SB_CTL, 10000, FALSE);
  EXPECT_EQ(GetScrollPos(NativeHandle(horizontal_), SB_CTL), 480);
  horizontal_->SetSliderPosition(10000);
  EXPECT_EQ(horizontal_->SliderPosition(), 480);
  horizontal_->SetSliderPosition(-5);
  EXPECT_EQ(horizontal_->SliderPosition(), 0);
  EXPECT_TRUE(TakeEvents().empty());  // set by the program: no event
}

struct ScrollCase {
  bool horizontal;
  int start;
  int code;
  int thumb;
  int expected;  // the new position; no event when it equals start
};

class ScrollTable : public SliderTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollTable, MovesByTheActionAndStaysInRange) {
  const ScrollCase& c = GetParam();
  TGadget* slider = c.horizontal ? horizontal_ : vertical_;
  slider->SetSliderPosition(c.start);
  ASSERT_EQ(slider->SliderPosition(), c.start);
  Scroll(slider, c.code, c.thumb);

  EXPECT_EQ(slider->SliderPosition(), c.expected);
  EXPECT_EQ(GetScrollPos(NativeHandle(slider), SB_CTL), c.expected);
  const std::vector<TEvent> events = TakeEvents();
  if (c.expected == c.start) {
    EXPECT_TRUE(events.empty()) << "unchanged position raised an event";
  } else {
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, GadgetAction);
    EXPECT_EQ(events[0].source, slider);
    EXPECT_EQ(events[0].data, c.expected);
  }
}

// Horizontal: visible 320 of 800, positions 0 … 480. Vertical: 240 of 600,
// positions 0 … 360.
INSTANTIATE_TEST_SUITE_P(
    Actions, ScrollTable,
    ::testing::Values(ScrollCase{true, 0, SB_LINERIGHT, 0, 1}, ScrollCase{true, 5, SB_LINELEFT, 0, 4},
                      ScrollCase{true, 0, SB_LINELEFT, 0, 0}, ScrollCase{true, 480, SB_LINERIGHT, 0, 480},
                      ScrollCase{true, 100, SB_PAGERIGHT, 0, 420}, ScrollCase{true, 420, SB_PAGERIGHT, 0, 480},
                      ScrollCase{true, 400, SB_PAGELEFT, 0, 80}, ScrollCase{true, 100, SB_PAGELEFT, 0, 0},
                      ScrollCase{true, 0, SB_THUMBTRACK, 480, 480}, ScrollCase{true, 300, SB_THUMBTRACK, 0, 0},
                      ScrollCase{true, 0, SB_THUMBTRACK, 600, 480}, ScrollCase{true, 10, SB_THUMBPOSITION, 250, 250},
                      ScrollCase{true, 250, SB_THUMBPOSITION, 250, 250}, ScrollCase{true, 200, SB_LEFT, 0, 0},
                      ScrollCase{true, 200, SB_RIGHT, 0, 480}, ScrollCase{true, 480, SB_RIGHT, 0, 480},
                      ScrollCase{true, 200, SB_ENDSCROLL, 0, 200}, ScrollCase{false, 0, SB_LINEDOWN, 0, 1},
                      ScrollCase{false, 0, SB_LINEUP, 0, 0}, ScrollCase{false, 0, SB_PAGEDOWN, 0, 240},
                      ScrollCase{false, 240, SB_PAGEDOWN, 0, 360}, ScrollCase{false, 300, SB_PAGEUP, 0, 60},
                      ScrollCase{false, 0, SB_THUMBTRACK, 360, 360}, ScrollCase{false, 360, SB_THUMBTRACK, 0, 0},
                      ScrollCase{false, 100, SB_BOTTOM, 0, 360}, ScrollCase{false, 100, SB_TOP, 0, 0}));

TEST_F(SliderTest, QueuedActionsOfOneSliderBecomeOneEventWithTheLastPosition) {
  for (int i = 0; i < 5; ++i) Scroll(horizontal_, SB_LINERIGHT);
  Scroll(vertical_, SB_PAGEDOWN);
  Scroll(horizontal_, SB_THUMBTRACK, 77);
  const std::vector<TEvent> events = TakeEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].source, horizontal_);
  EXPECT_EQ(events[0].data, 77);
  EXPECT_EQ(events[1].source, vertical_);
  EXPECT_EQ(events[1].data, 240);
}

TEST_F(SliderTest, ASmallerRangeClampsThePosition) {
  horizontal_->SetSliderPosition(400);
  horizontal_->SetRange(320, 500);  // now 0 … 180
  EXPECT_EQ(horizontal_->SliderPosition(), 180);
  EXPECT_EQ(GetScrollPos(NativeHandle(horizontal_), SB_CTL), 180);
  Scroll(horizontal_, SB_RIGHT);
  EXPECT_TRUE(TakeEvents().empty());
  horizontal_->SetRange(900, 800);  // all visible: nothing to scroll
  Scroll(horizontal_, SB_PAGERIGHT);
  EXPECT_EQ(horizontal_->SliderPosition(), 0);
}

// Positions near the ends of int: no step wraps round, and the control's
// own range matches the kit's, also with no visible part (a page of 0).
TEST_F(SliderTest, StepsAtTheLargestRangeStayInIt) {
  const int most = 0x7FFFFFFF;
  for (int visible : {0, 1, 1000}) {
    SCOPED_TRACE(visible);
    horizontal_->SetRange(visible, most);
    const int max = most - visible;
    Scroll(horizontal_, SB_RIGHT);
    ASSERT_EQ(horizontal_->SliderPosition(), max);
    EXPECT_EQ(GetScrollPos(NativeHandle(horizontal_), SB_CTL), max);
    TakeEvents();
    for (int code : {SB_LINERIGHT, SB_PAGERIGHT, SB_RIGHT}) {
      Scroll(horizontal_, code);
      EXPECT_EQ(horizontal_->SliderPosition(), max) << "code " << code;
    }
    EXPECT_TRUE(TakeEvents().empty());
    Scroll(horizontal_, SB_LEFT);
    Scroll(horizontal_, SB_PAGELEFT);
    EXPECT_EQ(horizontal_->SliderPosition(), 0);
  }
  horizontal_->SetRange(0, 10);
  horizontal_->SetSliderPosition(10);
  EXPECT_EQ(horizontal_->SliderPosition(), 10);
  EXPECT_EQ(GetScrollPos(NativeHandle(horizontal_), SB_CTL), 10);
}

TEST_F(SliderTest, ASliderInAPanelReportsThroughThePanel) {
  TGadget* panel = Make(GadgetPanel, window_, 10, 10, 200, 100, PanelBorder);
  TGadget* slider = Make(GadgetSlider, panel, 0, 0, 180, 16, SliderHorizontal);
  ASSERT_NE(slider, nullptr);
  slider->SetRange(10, 50);
  SendMessageW(NativeHandle(panel), WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0),
               reinterpret_cast<LPARAM>(NativeHandle(slider)));
  const std::vector<TEvent> events = TakeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].source, slider);
  EXPECT_EQ(events[0].data, 10);
}

// While the bar holds the capture the system is following the user's drag,
// and a canvas redraw asked for then is painted at once; the same
// notifications sent without it (by another program) leave the paint to
// the queue, where a run of them becomes one.
TEST_F(SliderTest, OnlyADragHeldByTheBarPaintsTheCanvasAtOnce) {
  TGadget* canvas = Make(GadgetCanvas, window_, 30, 20, 320, 240, 0);
  ASSERT_NE(canvas, nullptr);
  Settle();
  const HWND bar = NativeHandle(horizontal_);
  // Whether the canvas's paint is queued right after the redraw was asked for.
  const auto paintedAtOnce = [&](int thumb) {
    Scroll(horizontal_, SB_THUMBTRACK, thumb);
    canvas->Activate(ActivateRedraw);
    bool painted = false;
    TEvent event;
    while (EventQueue().Take(event)) painted = painted || (event.id == GadgetPaint && event.source == canvas);
    return painted;
  };
  EXPECT_FALSE(paintedAtOnce(100)) << "sent without the capture";
  EXPECT_EQ(EventsWithId(TakeEvents(), GadgetPaint).size(), 1u) << "the queue paints it";

  SetCapture(bar);
  EXPECT_TRUE(paintedAtOnce(200)) << "while the bar holds the capture";
  Scroll(horizontal_, SB_ENDSCROLL);
  ReleaseCapture();
  EXPECT_FALSE(paintedAtOnce(300)) << "after the drag ended";

  // A drag whose end never came (the capture taken away) ends with the
  // next notification that comes without the capture.
  SetCapture(bar);
  EXPECT_TRUE(paintedAtOnce(250));
  ReleaseCapture();
  EXPECT_FALSE(paintedAtOnce(150));
  TakeEvents();
}

TEST_F(SliderTest, TrackBarAndStepperStylesMakeAScrollBarForNow) {
  for (int style : {int{SliderTrackBar | SliderHorizontal}, int{SliderStepper}}) {
    TGadget* slider = Make(GadgetSlider, window_, 10, 300, 100, 20, style);
    ASSERT_NE(slider, nullptr);
    wchar_t className[32] = {};
    GetClassNameW(NativeHandle(slider), className, 32);
    EXPECT_EQ(_wcsicmp(className, L"SCROLLBAR"), 0) << style;
  }
}

// The control itself at work: mouse input posted to the scroll bar, which
// runs its own tracking loop over the thread's queue and notifies the
// parent as it would for the user's hand.
TEST_F(SliderTest, TheControlsOwnNotificationsMoveTheSlider) {
  const HWND bar = NativeHandle(horizontal_);
  const int arrow = GetSystemMetrics(SM_CXHSCROLL);
  const auto click = [&](int x, int y) {
    PostMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    return TakeEvents();
  };

  std::vector<TEvent> events = click(320 - arrow / 2, 10);  // right arrow
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].source, horizontal_);
  EXPECT_EQ(events[0].data, 1);
  events = click(arrow / 2, 10);  // left arrow
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].data, 0);
  EXPECT_TRUE(click(arrow / 2, 10).empty());  // already at 0

  events = click(320 - arrow - 4, 10);  // the trough right of the thumb
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].data, 320);

  // NOTE: a thumb drag made of posted mouse messages does not follow the
  // pointer in Wine's scroll bar (it moved by one position); the thumb
  // notifications are covered by the table above instead.
  events = click(arrow / 2, 10);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].data, 319);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 319);
}

}  // namespace
