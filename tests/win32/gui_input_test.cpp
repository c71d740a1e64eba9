// What gadgets other than windows raise: buttons' GadgetAction (click or
// Space, on a window, a panel or a canvas), the canvas's one GadgetPaint per
// paint request, and the mouse and keyboard events of active panels.
#include "gui_test_support.h"
#include "testkit/input.h"

namespace {

using ButtonTest = GuiTest;

// GetWindowLongW returns a signed LONG. The cast keeps comparisons with the WS_ and BS_ masks
// unsigned even when the top bit is set.
DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

TEST_F(ButtonTest, PushLikePushButtonIsAPlainPushButton) {
  TGadget* window = MakeWindow(40, 40, 600, 330, kResizableFrame);
  TGadget* canvas = Make(GadgetCanvas, window, 0, 0, 600, 330, 0);
  TGadget* button = Make(GadgetButton, canvas, 240, 190, 120, 30, ButtonPushLike, "Close");
  ASSERT_NE(button, nullptr);
  const HWND hwnd = NativeHandle(button);
  // The whole style word is compared, so one extra or missing bit fails the test. BS_PUSHBUTTON is
  // 0 and adds nothing to the sum; it only names the type.
  EXPECT_EQ(StyleOf(hwnd),
            static_cast<DWORD>(BS_PUSHBUTTON | WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS | BS_MULTILINE | WS_VISIBLE));
  EXPECT_EQ(GetDlgCtrlID(hwnd), 0);
  EXPECT_EQ(GetParent(hwnd), NativeHandle(canvas));
  EXPECT_EQ(ChildRect(hwnd), (TRect{240, 190, 120, 30}));
  // Sixteen characters hold the caption and its terminator. The zeroed buffer means a failed read
  // shows up as an empty string in the comparison, not as stray memory.
  wchar_t text[16] = {};
  GetWindowTextW(hwnd, text, 16);
  EXPECT_STREQ(text, L"Close");
  EXPECT_EQ(TWindowsButton::NativeStyle(0), TWindowsButton::NativeStyle(8));
}

// The button type is a number in the low bits, not a set of flags: BS_AUTOCHECKBOX is 3 and
// contains the bit of BS_DEFPUSHBUTTON, 1. So the type is compared under BS_TYPEMASK as a whole,
// while BS_PUSHLIKE lies outside that mask and is tested on its own.
TEST_F(ButtonTest, KindsBecomeTheirButtonStyles) {
  struct Case {
    int style;
    DWORD type;  // BS_TYPEMASK part
    bool pushLike;
    // IDOK and IDCANCEL are the command ids that Windows' dialog keyboard handling uses for Enter
    // and Escape, so the two kinds must carry exactly these. The other kinds have id 0.
    int id;
  };
  const Case cases[] = {
      {ButtonCheckBox, BS_AUTOCHECKBOX, false, 0},
      {ButtonCheckBox | ButtonPushLike, BS_AUTOCHECKBOX, true, 0},
      {ButtonRadio, BS_AUTORADIOBUTTON, false, 0},
      {ButtonRadio | ButtonPushLike, BS_AUTORADIOBUTTON, true, 0},
      {ButtonOK, BS_DEFPUSHBUTTON, false, IDOK},
      {ButtonCancel, BS_PUSHBUTTON, false, IDCANCEL},
  };
  TGadget* window = MakeWindow(40, 40, 300, 200, kResizableFrame);
  // The buttons pile up at one position, which does no harm because none is clicked. The style in
  // each message tells which row failed.
  for (const Case& c : cases) {
    TGadget* button = Make(GadgetButton, window, 10, 10, 100, 24, c.style, "B");
    ASSERT_NE(button, nullptr);
    const DWORD style = StyleOf(NativeHandle(button));
    EXPECT_EQ(style & BS_TYPEMASK, c.type) << "style " << c.style;
    EXPECT_EQ((style & BS_PUSHLIKE) != 0, c.pushLike) << "style " << c.style;
    EXPECT_EQ(GetDlgCtrlID(NativeHandle(button)), c.id) << "style " << c.style;
  }
}

// A button on each kind of parent; controls notify their direct parent,
// which has to pass the click on.
TEST_F(ButtonTest, ClickOnAnyParentRaisesGadgetAction) {
  TGadget* window = MakeWindow(40, 40, 600, 330, kResizableFrame);
  TGadget* panel = Make(GadgetPanel, window, 0, 0, 300, 200, PanelBorder | PanelActive);
  TGadget* canvas = Make(GadgetCanvas, window, 300, 0, 300, 200, 0);
  for (TGadget* parent : {window, panel, canvas}) {
    TGadget* button = Make(GadgetButton, parent, 20, 20, 100, 30, ButtonPushLike, "Close");
    ASSERT_NE(button, nullptr);
    Settle();
    // BM_CLICK makes the button go through a press and a release itself, and the parent is
    // notified before SendMessageW returns. The action can therefore be taken straight away, and
    // the pointer's real position plays no part.
    SendMessageW(NativeHandle(button), BM_CLICK, 0, 0);
    const std::vector<TEvent> actions = EventsWithId(TakeEvents(), GadgetAction);
    ASSERT_EQ(actions.size(), 1u) << "parent class " << parent->Class();
    EXPECT_EQ(actions[0].source, button);
    EXPECT_EQ(actions[0].data, 0);
  }
}

TEST_F(ButtonTest, SpaceOnTheFocusedButtonClicksIt) {
  TGadget* window = MakeWindow(40, 40, 600, 330, kResizableFrame);
  TGadget* canvas = Make(GadgetCanvas, window, 0, 0, 600, 330, 0);
  TGadget* button = Make(GadgetButton, canvas, 240, 190, 120, 30, ButtonPushLike, "Close");
  const HWND hwnd = NativeHandle(button);
  SetFocus(hwnd);
  ASSERT_EQ(GetFocus(), hwnd);
  Settle();
  // The lParam follows the layout of WM_KEYDOWN: repeat count 1 in the low word and scan code
  // 0x39, the space bar, above it. The release below adds bits 30 and 31, key was down and key is
  // going up, which turns 0x00390001 into 0xC0390001.
  SendMessageW(hwnd, WM_KEYDOWN, VK_SPACE, 0x00390001);
  EXPECT_TRUE(EventsWithId(TakeEvents(), GadgetAction).empty());  // the click comes on release
  SendMessageW(hwnd, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001));
  const std::vector<TEvent> actions = EventsWithId(TakeEvents(), GadgetAction);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].source, button);
}

TEST_F(ButtonTest, CheckBoxReportsItsNewState) {
  TGadget* window = MakeWindow(40, 40, 300, 200, kResizableFrame);
  TGadget* check = Make(GadgetButton, window, 10, 10, 120, 24, ButtonCheckBox, "Check");
  Settle();
  // An automatic check box flips its own state before it notifies its parent. Starting unchecked,
  // the first click must report 1 and the second 0; a handler that read the state too early would
  // report them the other way round.
  for (int expected : {1, 0}) {
    SendMessageW(NativeHandle(check), BM_CLICK, 0, 0);
    const std::vector<TEvent> actions = EventsWithId(TakeEvents(), GadgetAction);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].data, expected);
  }
}

using CanvasTest = GuiTest;

TEST_F(CanvasTest, IsAClippingOwnDCPanelThatRaisesOneGadgetPaintPerPaint) {
  TGadget* window = MakeWindow(40, 40, 600, 330, kResizableFrame);
  TGadget* canvas = Make(GadgetCanvas, window, 0, 0, 600, 330, 0);
  ASSERT_NE(canvas, nullptr);
  const HWND hwnd = NativeHandle(canvas);
  EXPECT_EQ(canvas->Class(), GadgetCanvas);
  EXPECT_NE(StyleOf(hwnd) & WS_CLIPCHILDREN, 0u);
  // With CS_OWNDC the window keeps one device context for its whole life, so a pixel format and an
  // OpenGL context set up on it stay valid between paints.
  EXPECT_NE(GetClassLongW(hwnd, GCL_STYLE) & CS_OWNDC, 0u);
  // The canvas is a single window: there is no inner client window, so both queries must give the
  // same handle.
  EXPECT_EQ(canvas->Query(QueryClientHandle), canvas->Query(QueryFrameHandle));
  ASSERT_EQ(TWindowsGadget::Of(canvas), canvas);  // a panel of the kit, as its class says
  // The canvas was made with style 0, without PanelActive, and is active all the same. The wheel
  // and key tests further down make their canvases this way and expect input events from them.
  EXPECT_TRUE(static_cast<TWindowsPanel*>(canvas)->IsActive());
  Settle();

  // A null rectangle marks the whole client area. UpdateWindow then sends WM_PAINT directly
  // instead of leaving it to the queue, so the paint has been handled before the events are taken.
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateWindow(hwnd);
  std::vector<TEvent> paints = EventsWithId(TakeEvents(), GadgetPaint);
  ASSERT_EQ(paints.size(), 1u);
  EXPECT_EQ(paints[0].source, canvas);
  // While an update region remains, Windows goes on producing WM_PAINT whenever the queue is
  // otherwise empty, which would turn one request into a stream of paints.
  EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE));  // validated at once

  canvas->Activate(ActivateRedraw);
  paints = EventsWithId(TakeEvents(), GadgetPaint);
  ASSERT_EQ(paints.size(), 1u);
  EXPECT_EQ(paints[0].source, canvas);
  EXPECT_TRUE(TakeEvents().empty());  // nothing more once painted
}

TEST_F(CanvasTest, NeverErasesItsBackground) {
  TGadget* window = MakeWindow(40, 40, 300, 200, kResizableFrame);
  TGadget* canvas = Make(GadgetCanvas, window, 0, 0, 200, 100, 0);
  // The bitmap is made compatible with the screen and not with the new memory context, which
  // starts out with a monochrome bitmap and would yield another one that cannot hold the test
  // colour.
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
  HGDIOBJ old = SelectObject(memory, bitmap);
  SetPixel(memory, 4, 4, RGB(1, 2, 3));
  // WM_ERASEBKGND carries the context to erase in its wParam, so a marked pixel in a private
  // bitmap reveals a fill of any kind. The result 1 tells the system that the background is dealt
  // with.
  EXPECT_EQ(SendMessageW(NativeHandle(canvas), WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0), 1);
  EXPECT_EQ(GetPixel(memory, 4, 4), RGB(1, 2, 3));
  // The order matters: a bitmap cannot be deleted while it is selected into a context, so the old
  // one goes back first. The screen context came from GetDC and is released, not deleted.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

TEST_F(CanvasTest, MovingTheCanvasInsideItsPanelIsClippedByThePanel) {
  TGadget* window = MakeWindow(100, 10, 400, 400, kFullFrame);
  TGadget* panel = Make(GadgetPanel, window, 30, 20, 320, 240, PanelBorder | PanelActive);
  TGadget* canvas = Make(GadgetCanvas, panel, 0, 0, 800, 600, 0);
  ASSERT_NE(canvas, nullptr);
  EXPECT_NE(GetWindowLongW(NativeHandle(panel), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  EXPECT_NE(StyleOf(NativeHandle(panel)) & WS_CLIPCHILDREN, 0u);
  EXPECT_EQ(panel->GetWidth(), 320);
  EXPECT_EQ(panel->GetHeight(), 240);
  EXPECT_LT(panel->ClientWidth(), 320);  // inside the sunken border
  EXPECT_LT(panel->ClientHeight(), 240);
  // This is the far end of a scroll: 320 - 800 = -480 and 240 - 600 = -360, which puts the
  // canvas's lower right corner at the panel's outer size. Negative positions have to arrive
  // unclamped, and the canvas must keep its full size although the panel shows only part of it.
  canvas->SetShape(-480, -360, 800, 600);
  EXPECT_EQ(ChildRect(NativeHandle(canvas)), (TRect{-480, -360, 800, 600}));
  EXPECT_EQ(canvas->GetWidth(), 800);
  EXPECT_EQ(canvas->GetHeight(), 600);
  EXPECT_EQ(panel->GetWidth(), 320);  // a child's move leaves its parent as it was
}

// A destroyed gadget hands out no handle, whether its window was of the
// kit's own classes or one of the system's controls.
TEST_F(GuiTest, GadgetsOfADestroyedPanelLetGoOfTheirWindows) {
  TGadget* window = MakeWindow(40, 40, 300, 200, kResizableFrame);
  TGadget* panel = Make(GadgetPanel, window, 0, 0, 200, 150, 0);
  TGadget* button = Make(GadgetButton, panel, 10, 10, 80, 24, 0, "B");
  TGadget* slider = Make(GadgetSlider, panel, 10, 50, 100, 16, SliderHorizontal);
  TGadget* canvas = Make(GadgetCanvas, panel, 10, 80, 50, 50, 0);
  ASSERT_NE(slider, nullptr);
  ASSERT_NE(canvas, nullptr);
  // The handle is copied now because the button no longer gives one out after the destruction, and
  // the reverse lookup below needs it.
  const HWND buttonHandle = NativeHandle(button);
  Settle();
  // Only the panel's window is destroyed by name; the system takes its child windows along. The
  // three children therefore have to notice the loss of their own windows.
  ASSERT_TRUE(DestroyWindow(NativeHandle(panel)));
  for (TGadget* gadget : {panel, button, slider, canvas}) {
    EXPECT_EQ(gadget->Query(QueryFrameHandle), 0u) << "class " << gadget->Class();
  }
  // Windows may give a freed handle value to a new window, so a leftover entry could lead to the
  // wrong gadget.
  EXPECT_EQ(TWindowsGadget::FromHandle(buttonHandle), nullptr);
  // The gadget objects outlive their windows, and calls on them must pass without effect and
  // without raising events.
  button->SetText("gone");
  slider->SetRange(10, 100);
  EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(CanvasTest, FocusGoesToTheCanvasOnActivate) {
  TGadget* window = MakeWindow(40, 40, 300, 200, kResizableFrame);
  TGadget* canvas = Make(GadgetCanvas, window, 0, 0, 200, 100, 0);
  canvas->Activate(ActivateFocus);
  EXPECT_EQ(GetFocus(), NativeHandle(canvas));
}

// One message sent to an active panel and the single event it must become. What data holds depends
// on the event: the button, the wheel's notches, the key code or the character.
struct InputCase {
  UINT message;
  WPARAM wParam;
  int x;  // client position (or, for the wheel, made screen coordinates)
  int y;
  int id;
  int data;
  int mods;
};

class ActivePanelInput : public GuiTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(ActivePanelInput, RaisesItsDocumentedEvent) {
  const InputCase& c = GetParam();
  TGadget* window = MakeWindow(40, 40, 400, 300, kResizableFrame);
  TGadget* panel = Make(GadgetPanel, window, 10, 10, 300, 200, PanelActive);
  const HWND hwnd = NativeHandle(panel);
  Settle();

  LPARAM lParam = MAKELPARAM(c.x, c.y);
  // The wheel message carries screen coordinates, unlike the other mouse messages here, which
  // carry client ones. Converting first lets the table state client positions throughout: the 50,
  // 60 of a wheel row must come back as 50, 60 in the event.
  if (c.message == WM_MOUSEWHEEL) {
    POINT at = {c.x, c.y};
    ClientToScreen(hwnd, &at);
    lParam = MAKELPARAM(at.x, at.y);
  }
  SendMessageW(hwnd, c.message, c.wParam, lParam);
  const std::vector<TEvent> events = TakeEvents();
  ASSERT_EQ(events.size(), 1u) << "message 0x" << std::hex << c.message;
  EXPECT_EQ(events[0].id, c.id);
  EXPECT_EQ(events[0].source, panel);
  EXPECT_EQ(events[0].data, c.data);
  EXPECT_EQ(events[0].mods, c.mods);
  // Only mouse events are checked for a position. The test relies on the ids from MouseDown to
  // MouseWheel forming one range with no key event inside.
  if (c.id >= MouseDown && c.id <= MouseWheel) {
    EXPECT_EQ(events[0].x, c.x);
    EXPECT_EQ(events[0].y, c.y);
  }
  if (c.message == WM_LBUTTONDOWN) {
    EXPECT_EQ(GetFocus(), hwnd);  // a click focuses the panel
    EXPECT_EQ(GetCapture(), hwnd);
    // A press captures the mouse so that its release reaches the panel even when it happens
    // outside. If the release did not end the capture, later mouse messages would keep going
    // there.
    SendMessageW(hwnd, WM_LBUTTONUP, 0, lParam);
    EXPECT_EQ(GetCapture(), nullptr);
  }
  // The rows that press the right or middle button send no release, so any capture still held is
  // dropped here before the next row runs. The call does nothing when there is none.
  ReleaseCapture();
}

// In the mouse rows the modifiers must come from the message's MK_ bits, without the button bits.
// Wheel data counts notches: 240 / 120 gives 2, and -120 gives -1. F10 arrives as a system key
// even without Alt and must still become KeyDown, and 0x20AC would lose its upper byte if
// characters were cut to eight bits.
INSTANTIATE_TEST_SUITE_P(
    Messages, ActivePanelInput,
    ::testing::Values(InputCase{WM_LBUTTONDOWN, MK_LBUTTON, 10, 20, MouseDown, MouseLeft, 0},
                      InputCase{WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, 5, 6, MouseDown, MouseRight, ModifierShift},
                      InputCase{WM_MBUTTONDOWN, MK_MBUTTON | MK_CONTROL | MK_SHIFT, 7, 8, MouseDown, MouseMiddle, ModifierCtrl | ModifierShift},
                      InputCase{WM_LBUTTONUP, 0, 11, 12, MouseUp, MouseLeft, 0},
                      InputCase{WM_RBUTTONUP, 0, 11, 12, MouseUp, MouseRight, 0},
                      InputCase{WM_MBUTTONUP, MK_CONTROL, 11, 12, MouseUp, MouseMiddle, ModifierCtrl},
                      InputCase{WM_MOUSEMOVE, 0, 30, 40, MouseMove, 0, 0},
                      InputCase{WM_MOUSEWHEEL, MAKEWPARAM(0, 2 * WHEEL_DELTA), 50, 60, MouseWheel, 2, 0},
                      InputCase{WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 50, 60, MouseWheel, -1, 0},
                      InputCase{WM_KEYDOWN, 'A', 0, 0, KeyDown, 'A', 0},
                      InputCase{WM_KEYUP, VK_LEFT, 0, 0, KeyUp, VK_LEFT, 0},
                      InputCase{WM_SYSKEYDOWN, VK_F10, 0, 0, KeyDown, VK_F10, 0},
                      InputCase{WM_CHAR, 0x20AC, 0, 0, KeyChar, 0x20AC, 0}));

// The pointer's coming and going is raised only by a panel that asks for it:
// the system watches the pointer for that (TrackMouseEvent), and Wine polls
// it all the while it rests on the window. The pointer is moved as the
// user moves it: onto the canvas that did not ask, onto the panel that did,
// then off the window.
TEST_F(GuiTest, OnlyAPanelThatAsksIsTrackedForEnterAndLeave) {
  // The pointer is first parked in the screen's lower right corner, so that its later arrival on
  // the gadgets is a real crossing and not a rest from an earlier test.
  const POINT away = {GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1};
  testkit::SendOne(testkit::Mouse(away, 0));
  TGadget* window = MakeWindow(40, 40, 400, 300, kResizableFrame);
  TGadget* quiet = Make(GadgetCanvas, window, 0, 0, 150, 100, 0);
  TGadget* asking = Make(GadgetPanel, window, 160, 0, 150, 100, PanelActive);
  asking->TrackPointer(true);
  Settle();
  // TME_QUERY starts no tracking; it fills the structure with what is currently tracked for the
  // thread. The handle counts only when TME_LEAVE is among the returned flags.
  const auto tracked = [] {
    TRACKMOUSEEVENT query = {sizeof query, TME_QUERY, nullptr, 0};
    TrackMouseEvent(&query);
    return (query.dwFlags & TME_LEAVE) ? query.hwndTrack : nullptr;
  };
  // Taking events removes them, so each batch is collected here; the check at the end needs the
  // whole sequence in order.
  std::vector<TEvent> events;
  // Moves the pointer to at, then takes events until one of kind id comes
  // from source (false when none came).
  const auto moveUntil = [&](POINT at, int id, TGadget* source) {
    testkit::SendOne(testkit::Mouse(at, 0));
    return PumpUntil([&] {
      // The loop does not stop at the event it waits for, since the rest of the batch would be
      // lost to the final check.
      bool seen = false;
      for (const TEvent& event : TakeEvents()) {
        events.push_back(event);
        seen = seen || (event.id == id && event.source == source);
      }
      return seen;
    });
  };
  const auto centre = [](TGadget* gadget) {
    const TRect r = ScreenRect(NativeHandle(gadget));
    return POINT{r.x + r.width / 2, r.y + r.height / 2};
  };

  ASSERT_TRUE(moveUntil(centre(quiet), MouseMove, quiet)) << "no MouseMove from the canvas";
  EXPECT_EQ(tracked(), nullptr);
  ASSERT_TRUE(moveUntil(centre(asking), MouseMove, asking)) << "no MouseMove from the panel";
  EXPECT_EQ(tracked(), NativeHandle(asking));
  ASSERT_TRUE(moveUntil(away, MouseLeave, asking)) << "no MouseLeave when the pointer left the panel";
  // The condition is never true, so this pumps for the full 500 ms.
  testkit::PumpUntil([] { return false; }, 500);  // a second one would have come by now
  for (const TEvent& event : TakeEvents()) events.push_back(event);
  // The system ends leave tracking when it reports the leave, so a window still tracked here would
  // have been armed again with the pointer elsewhere.
  EXPECT_EQ(tracked(), nullptr);

  // The panel's events with each run of moves as one.
  std::vector<int> askingKinds;
  for (const TEvent& event : events) {
    if (event.source == quiet) {
      EXPECT_EQ(event.id, MouseMove) << "the canvas that did not ask";
    }
    if (event.source != asking) continue;
    // How many moves one pointer step yields is not fixed, so enter, move, move, leave shrinks to
    // enter, move, leave. Repeated enters or leaves are not merged and make the comparison fail.
    if (event.id == MouseMove && !askingKinds.empty() && askingKinds.back() == MouseMove) continue;
    askingKinds.push_back(event.id);
  }
  EXPECT_EQ(askingKinds, (std::vector<int>{MouseEnter, MouseMove, MouseLeave}));
}

TEST_F(GuiTest, FractionsOfAWheelNotchAddUp) {
  TGadget* window = MakeWindow(40, 40, 400, 300, kResizableFrame);
  TGadget* canvas = Make(GadgetCanvas, window, 0, 0, 300, 200, 0);
  Settle();
  // Each message turns the wheel by 60, half of WHEEL_DELTA. The remainder has to be carried over:
  // the sums 60, 120, 60, 120 give an event at the second and fourth message, two in all. Dropping
  // it would give none, rounding it up four.
  for (int i = 0; i < 4; ++i) SendMessageW(NativeHandle(canvas), WM_MOUSEWHEEL, MAKEWPARAM(0, 60), 0);
  const std::vector<TEvent> wheels = EventsWithId(TakeEvents(), MouseWheel);
  ASSERT_EQ(wheels.size(), 2u);
  EXPECT_EQ(wheels[0].data, 1);
  EXPECT_EQ(wheels[1].data, 1);
}

TEST_F(GuiTest, PassivePanelRaisesNoInputEvents) {
  TGadget* window = MakeWindow(40, 40, 400, 300, kResizableFrame);
  // PanelBorder without PanelActive is what makes this panel passive. The messages are sent
  // straight to its window, so the silence cannot come from missing focus or a pointer that is
  // elsewhere.
  TGadget* panel = Make(GadgetPanel, window, 10, 10, 300, 200, PanelBorder);
  const HWND hwnd = NativeHandle(panel);
  Settle();
  SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(6, 6));
  SendMessageW(hwnd, WM_KEYDOWN, 'A', 0);
  SendMessageW(hwnd, WM_CHAR, 'a', 0);
  EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(GuiTest, CanvasKeysGoToTheFocusedCanvas) {
  TGadget* window = MakeWindow(40, 40, 400, 300, kResizableFrame);
  TGadget* canvas = Make(GadgetCanvas, window, 0, 0, 300, 200, 0);
  canvas->Activate(ActivateFocus);
  Settle();
  // Through the thread's queue, as typing arrives: to the focus window.
  PostMessageW(GetFocus(), WM_KEYDOWN, 'Q', 0x00100001);
  // The message was posted to whatever window has the focus, so the source checked below also
  // proves that the activation moved the focus to the canvas. Filtering by KeyDown leaves out a
  // character event, which a translated key press can bring as well.
  const std::vector<TEvent> keys = EventsWithId(TakeEvents(), KeyDown);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].source, canvas);
  EXPECT_EQ(keys[0].data, 'Q');
}

}  // namespace
