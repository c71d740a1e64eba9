// Top-level windows: the Win32 styles the kit's style bits become, outer and
// client sizes, placement, the window events, the layout of children after
// real resizes, and a frame whose procedure a program has hooked through
// the 8-bit entry points.
#include "gui_test_support.h"

#include <commctrl.h>  // after windows.h
#include "platform/layout.h"

namespace {

constexpr DWORD kTitledResizable = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX |
                                   WS_THICKFRAME | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }
DWORD ExStyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)); }

// The outer size the system computes for a client area of the window's
// present style, menu and extended style.
SIZE OuterFromClient(HWND hwnd, int clientWidth, int clientHeight) {
  RECT rect = {0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&rect, StyleOf(hwnd), GetMenu(hwnd) != nullptr, ExStyleOf(hwnd));
  return {rect.right - rect.left, rect.bottom - rect.top};
}

RECT ClientRect(HWND hwnd) {
  RECT rect;
  GetClientRect(hwnd, &rect);
  return rect;
}

int Height(HWND hwnd) { return ScreenRect(hwnd).height; }

using WindowTest = GuiTest;

TEST_F(WindowTest, TitledResizableWindowHasExactlyTheOverlappedStyles) {
  TGadget* window = MakeWindow(40, 30, 600, 330, WindowTitleBar | WindowResizable, "Corvane");
  ASSERT_NE(window, nullptr);
  const HWND hwnd = NativeHandle(window);

  EXPECT_EQ(StyleOf(hwnd), kTitledResizable | WS_VISIBLE);
  // NOTE: the system itself adds WS_EX_WINDOWEDGE to every window with a
  // sizing or dialog frame; the kit asks for no extended style.
  EXPECT_EQ(ExStyleOf(hwnd) & ~static_cast<DWORD>(WS_EX_WINDOWEDGE), 0u);
  EXPECT_EQ(GetMenu(hwnd), nullptr);
  EXPECT_EQ(static_cast<TWindowsWindow*>(window)->StatusBar(), nullptr);
  EXPECT_EQ(FindWindowExW(hwnd, nullptr, STATUSCLASSNAMEW, nullptr), nullptr);

  // The size is the outer frame, the position the frame's on the screen.
  EXPECT_EQ(ScreenRect(hwnd), (TRect{40, 30, 600, 330}));
  EXPECT_EQ(window->GetWidth(), 600);
  EXPECT_EQ(window->GetHeight(), 330);
  EXPECT_LT(window->ClientWidth(), 600);
  EXPECT_LT(window->ClientHeight(), 330);
  const SIZE outer = OuterFromClient(hwnd, window->ClientWidth(), window->ClientHeight());
  EXPECT_EQ(outer.cx, 600);
  EXPECT_EQ(outer.cy, 330);

  // One native window is both the frame and the client area.
  EXPECT_EQ(window->Query(QueryClientHandle), window->Query(QueryFrameHandle));
  wchar_t title[32] = {};
  GetWindowTextW(hwnd, title, 32);
  EXPECT_STREQ(title, L"Corvane");
}

TEST_F(WindowTest, MenuAndStatusBarTakeTheirRoomFromTheClientArea) {
  TGadget* window = MakeWindow(100, 10, 400, 400, kFullFrame, "Scrolling Canvas Example");
  ASSERT_NE(window, nullptr);
  const HWND hwnd = NativeHandle(window);
  const HWND status = static_cast<TWindowsWindow*>(window)->StatusBar();

  EXPECT_EQ(StyleOf(hwnd), kTitledResizable | WS_VISIBLE);
  ASSERT_NE(GetMenu(hwnd), nullptr);
  EXPECT_EQ(GetMenuItemCount(GetMenu(hwnd)), 0);
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(IsWindowVisible(status));
  EXPECT_EQ(GetParent(status), hwnd);

  // Menu bar: the frame's client area is what AdjustWindowRectEx leaves
  // with a menu. Status bar: along the bottom, outside ClientHeight.
  const RECT client = ClientRect(hwnd);
  const SIZE outer = OuterFromClient(hwnd, client.right, client.bottom);
  EXPECT_EQ(outer.cx, 400);
  EXPECT_EQ(outer.cy, 400);
  const TRect statusRect = ChildRect(status);
  EXPECT_GT(statusRect.height, 0);
  EXPECT_EQ(window->ClientWidth(), client.right);
  EXPECT_EQ(window->ClientHeight(), client.bottom - statusRect.height);
  EXPECT_EQ(statusRect.y, window->ClientHeight());
  EXPECT_EQ(statusRect.width, client.right);
}

TEST_F(WindowTest, EmptyMenuBarIsNotTakenForNone) {
  // With and without the menu bit, the same outer size: the bar's room is
  // the difference in client height.
  TGadget* plain = MakeWindow(10, 10, 300, 200, WindowTitleBar | WindowResizable);
  TGadget* withMenu = MakeWindow(10, 10, 300, 200, WindowTitleBar | WindowResizable | WindowMenu);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(withMenu, nullptr);
  EXPECT_EQ(plain->ClientHeight() - withMenu->ClientHeight(), GetSystemMetrics(SM_CYMENU));
}

// Counts the SB_SETTEXTW messages a status bar gets, then passes them on.
int setTexts = 0;
WNDPROC barProc = nullptr;
LRESULT CALLBACK CountingBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == SB_SETTEXTW) ++setTexts;
  return CallWindowProcW(barProc, hwnd, message, wParam, lParam);
}

TEST_F(WindowTest, StatusBarShowsTheTextAndFollowsResizes) {
  TGadget* window = MakeWindow(100, 10, 400, 400, kFullFrame);
  ASSERT_NE(window, nullptr);
  const HWND status = static_cast<TWindowsWindow*>(window)->StatusBar();
  window->SetStatusText("ImgX=480, ImgY=0");
  wchar_t text[64] = {};
  SendMessageW(status, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, L"ImgX=480, ImgY=0");
  window->SetStatusText("Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC");  // UTF-8 in, UTF-16 on the bar
  SendMessageW(status, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, L"Gr\u00F6\u00DFe \u20AC");

  // The same text again leaves the bar alone: a bar redraws at every
  // SB_SETTEXT, even of the text it shows. What counts is the text the bar
  // shows, also when someone else changed it. The bar's procedure is
  // wrapped to count the SB_SETTEXTW it gets.
  barProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(status, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingBarProc)));
  const auto setAndCheck = [&](const char* utf8, const wchar_t* expected, int sets) {
    setTexts = 0;
    window->SetStatusText(utf8);
    SendMessageW(status, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, expected);
    EXPECT_EQ(setTexts, sets) << utf8;
  };
  setAndCheck("ImgX=1, ImgY=2", L"ImgX=1, ImgY=2", 1);
  setAndCheck("ImgX=1, ImgY=2", L"ImgX=1, ImgY=2", 0);
  setAndCheck("ImgX=1, ImgY=3", L"ImgX=1, ImgY=3", 1);  // same length, other text
  CallWindowProcW(barProc, status, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(L"-"));
  setAndCheck("ImgX=1, ImgY=3", L"ImgX=1, ImgY=3", 1);
  setAndCheck("", L"", 1);
  setAndCheck("", L"", 0);
  SetWindowLongPtrW(status, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(barProc));

  SetWindowPos(NativeHandle(window), nullptr, 0, 0, 520, 460, SWP_NOMOVE | SWP_NOZORDER);
  ASSERT_TRUE(PumpUntil([&] { return Height(NativeHandle(window)) == 460; }));
  const RECT client = ClientRect(NativeHandle(window));
  const TRect statusRect = ChildRect(status);
  EXPECT_EQ(statusRect.width, client.right);
  EXPECT_EQ(statusRect.y + statusRect.height, client.bottom);
  EXPECT_EQ(window->ClientHeight(), statusRect.y);
}

TEST_F(WindowTest, ClientCoordinatesGiveTheClientArea) {
  TGadget* window = MakeWindow(120, 90, 320, 200, 15 | WindowClientCoords);
  ASSERT_NE(window, nullptr);
  const HWND hwnd = NativeHandle(window);
  EXPECT_EQ(window->ClientWidth(), 320);
  EXPECT_EQ(window->ClientHeight(), 200);  // the status bar comes on top of it
  POINT origin = {0, 0};
  ClientToScreen(hwnd, &origin);
  EXPECT_EQ(origin.x, 120);
  EXPECT_EQ(origin.y, 90);

  window->SetShape(150, 100, 280, 180);
  ASSERT_TRUE(PumpUntil([&] { return window->ClientHeight() == 180; }));
  EXPECT_EQ(window->ClientWidth(), 280);
  origin = {0, 0};
  ClientToScreen(hwnd, &origin);
  EXPECT_EQ(origin.x, 150);
  EXPECT_EQ(origin.y, 100);
}

TEST_F(WindowTest, FrameStylesFollowTheStyleBits) {
  struct Case {
    int style;
    DWORD set;    // must be there
    DWORD clear;  // must not
  };
  const Case cases[] = {
      {WindowTitleBar, WS_CAPTION | WS_SYSMENU, WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX | WS_POPUP},
      {0, WS_POPUP | WS_BORDER | WS_CLIPCHILDREN, WS_DLGFRAME | WS_THICKFRAME | WS_SYSMENU},
      {WindowResizable, WS_POPUP | WS_THICKFRAME, WS_DLGFRAME | WS_SYSMENU},
  };
  for (const Case& c : cases) {
    TGadget* window = MakeWindow(50, 50, 200, 150, c.style);
    ASSERT_NE(window, nullptr);
    const DWORD style = StyleOf(NativeHandle(window));
    EXPECT_EQ(style & c.set, c.set) << "style " << c.style;
    EXPECT_EQ(style & c.clear, 0u) << "style " << c.style;
    EXPECT_EQ(ScreenRect(NativeHandle(window)), (TRect{50, 50, 200, 150})) << "style " << c.style;
  }
}

TEST_F(WindowTest, HiddenWindowShowsOnActivate) {
  TGadget* window = MakeWindow(60, 60, 300, 200, 3 | WindowHidden);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(IsWindowVisible(NativeHandle(window)));
  EXPECT_EQ(StyleOf(NativeHandle(window)), kTitledResizable);
  window->Activate(ActivateFocus);
  PumpMessages();
  EXPECT_TRUE(IsWindowVisible(NativeHandle(window)));
}

TEST_F(WindowTest, CentredWindowSitsInTheMiddleOfTheWorkArea) {
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  TGadget* window = MakeWindow(5, 5, 300, 200, 3 | WindowCenter);
  ASSERT_NE(window, nullptr);
  const TRect frame = ScreenRect(NativeHandle(window));
  EXPECT_EQ(frame.x, work.left + (work.right - work.left - 300) / 2);
  EXPECT_EQ(frame.y, work.top + (work.bottom - work.top - 200) / 2);
  EXPECT_EQ(window->GetX(), frame.x);
  EXPECT_EQ(window->GetY(), frame.y);
}

TEST_F(WindowTest, DesktopReportsTheWorkArea) {
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  TGadget* desktop = GUIDriver()->Desktop();
  EXPECT_EQ(GUIDriver()->CreateGadget(GadgetDesktop, "", 0, 0, 0, 0, nullptr, 0), desktop);
  EXPECT_EQ(desktop->Class(), GadgetDesktop);
  EXPECT_EQ(desktop->ClientWidth(), work.right - work.left);
  EXPECT_EQ(desktop->ClientHeight(), work.bottom - work.top);
  EXPECT_EQ(GUIDriver()->CreateGadget(42, "", 0, 0, 10, 10, desktop, 0), nullptr);

  // A work area smaller than the screen (a taskbar): the desktop is that
  // area, read afresh, not the screen.
  RECT smaller = {work.left + 10, work.top + 20, work.right - 30, work.bottom - 40};
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETWORKAREA, 0, &smaller, 0));
  const int width = desktop->ClientWidth();
  const int height = desktop->ClientHeight();
  SystemParametersInfoW(SPI_SETWORKAREA, 0, &work, 0);
  EXPECT_EQ(width, smaller.right - smaller.left);
  EXPECT_EQ(height, smaller.bottom - smaller.top);
}

DWORD WINAPI PostCloseRequestLater(void* window) {
  Sleep(100);                                               // the main thread is waiting by now
  PostMessageW(static_cast<HWND>(window), WM_APP, 0, 0);    // no event: the wait goes on
  PostMessageW(static_cast<HWND>(window), WM_CLOSE, 0, 0);
  return 0;
}

// The wait for an event: blocks in the message loop until a message raises
// an event, here a close request posted from another thread while it waits.
TEST_F(WindowTest, WaitEventReturnsWhenAMessageRaisesAnEvent) {
  StartWin32Platform();
  TGadget* window = MakeWindow(40, 40, 300, 200, kResizableFrame);
  ASSERT_NE(window, nullptr);
  Settle();
  HANDLE poster = CreateThread(nullptr, 0, PostCloseRequestLater, NativeHandle(window), 0, nullptr);
  ASSERT_NE(poster, nullptr);
  {
    testkit::TWatchdog close("the close request posted from another thread, from WaitEvent", kWaitEventMs);
    EXPECT_EQ(WaitEvent(), WindowClose);
  }
  EXPECT_EQ(CurrentEvent().source, window);
  WaitForSingleObject(poster, INFINITE);
  CloseHandle(poster);
}

TEST_F(WindowTest, CloseRequestsRaiseWindowCloseAndTheWindowStays) {
  TGadget* window = MakeWindow(40, 40, 300, 200, kResizableFrame);
  ASSERT_NE(window, nullptr);
  const HWND hwnd = NativeHandle(window);
  Settle();

  // The close box and Alt+F4 reach the window as SC_CLOSE, which the
  // default handling turns into WM_CLOSE.
  const UINT requests[][2] = {{WM_CLOSE, 0}, {WM_SYSCOMMAND, SC_CLOSE}};
  for (const auto& request : requests) {
    SendMessageW(hwnd, request[0], request[1], 0);
    const std::vector<TEvent> events = TakeEvents();
    ASSERT_EQ(EventsWithId(events, WindowClose).size(), 1u) << "message " << request[0];
    EXPECT_EQ(EventsWithId(events, WindowClose)[0].source, window);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_TRUE(IsWindowVisible(hwnd));
  }
}

TEST_F(WindowTest, SessionEndAsksTheApplicationToTerminate) {
  TGadget* window = MakeWindow(40, 40, 300, 200, kResizableFrame);
  ASSERT_NE(window, nullptr);
  Settle();
  EXPECT_EQ(SendMessageW(NativeHandle(window), WM_QUERYENDSESSION, 0, 0), TRUE);
  SendMessageW(NativeHandle(window), WM_ENDSESSION, TRUE, 0);
  std::vector<TEvent> events = EventsWithId(TakeEvents(), AppTerminate);
  ASSERT_EQ(events.size(), 1u);  // once per session end
  EXPECT_EQ(events[0].source, nullptr);
  EXPECT_TRUE(IsWindow(NativeHandle(window)));

  SendMessageW(NativeHandle(window), WM_ENDSESSION, FALSE, 0);  // cancelled; the next one counts again
  SendMessageW(NativeHandle(window), WM_QUERYENDSESSION, 0, 0);
  EXPECT_EQ(EventsWithId(TakeEvents(), AppTerminate).size(), 1u);
  SendMessageW(NativeHandle(window), WM_ENDSESSION, FALSE, 0);
}

TEST_F(WindowTest, MovingAndSizingRaiseWindowMoveAndWindowSize) {
  TGadget* window = MakeWindow(40, 40, 300, 200, kFullFrame);
  ASSERT_NE(window, nullptr);
  const HWND hwnd = NativeHandle(window);
  Settle();

  SetWindowPos(hwnd, nullptr, 70, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ASSERT_TRUE(PumpUntil([&] { return ScreenRect(hwnd).x == 70; }));
  std::vector<TEvent> moves = EventsWithId(TakeEvents(), WindowMove);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back().source, window);
  EXPECT_EQ(moves.back().x, 70);
  EXPECT_EQ(moves.back().y, 80);

  SetWindowPos(hwnd, nullptr, 0, 0, 360, 260, SWP_NOMOVE | SWP_NOZORDER);
  ASSERT_TRUE(PumpUntil([&] { return ScreenRect(hwnd).width == 360; }));
  std::vector<TEvent> sizes = EventsWithId(TakeEvents(), WindowSize);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().source, window);
  EXPECT_EQ(sizes.back().x, window->ClientWidth());
  EXPECT_EQ(sizes.back().y, window->ClientHeight());  // without the status bar
}

TEST_F(WindowTest, ActivationRaisesWindowActivateAndGivesTheFocusBack) {
  TGadget* first = MakeWindow(40, 40, 300, 200, kResizableFrame);
  TGadget* second = MakeWindow(400, 40, 300, 200, kResizableFrame);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  TGadget* canvas = Make(GadgetCanvas, first, 0, 0, 200, 100, 0);
  ASSERT_NE(canvas, nullptr);
  SetActiveWindow(NativeHandle(first));
  canvas->Activate(ActivateFocus);
  ASSERT_EQ(GetFocus(), NativeHandle(canvas));
  SetActiveWindow(NativeHandle(second));
  PumpMessages();
  Settle();

  SetActiveWindow(NativeHandle(first));
  std::vector<TEvent> activations = EventsWithId(TakeEvents(), WindowActivate);
  ASSERT_EQ(activations.size(), 1u);
  EXPECT_EQ(activations[0].source, first);
  EXPECT_EQ(GetFocus(), NativeHandle(canvas));
}

// Paints the window's background into a bitmap of our own and reads a pixel.
COLORREF ErasedColour(HWND hwnd) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
  HGDIOBJ old = SelectObject(memory, bitmap);
  SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0);
  const COLORREF colour = GetPixel(memory, 8, 8);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return colour;
}

TEST_F(WindowTest, EachWindowKeepsItsOwnBackgroundColour) {
  TGadget* black = MakeWindow(40, 40, 200, 150, kResizableFrame);
  TGadget* red = MakeWindow(300, 40, 200, 150, kResizableFrame);
  ASSERT_NE(black, nullptr);
  ASSERT_NE(red, nullptr);
  black->SetColor(0, 0, 0);
  red->SetColor(200, 30, 10);
  EXPECT_EQ(ErasedColour(NativeHandle(black)), RGB(0, 0, 0));
  EXPECT_EQ(ErasedColour(NativeHandle(red)), RGB(200, 30, 10));

  // Each colour replaces the brush of the last: more colours than a process
  // may have GDI objects (10,000 on Windows, 65,536 in Wine) leave no leak.
  TGadget* panel = Make(GadgetPanel, red, 10, 10, 50, 50, 0);
  ASSERT_NE(panel, nullptr);
  for (int i = 0; i < 66000; ++i) {
    red->SetColor(i & 0xFF, 0, 0);
    panel->SetColor(0, i & 0xFF, 0);
  }
  red->SetColor(10, 20, 30);
  panel->SetColor(40, 50, 60);
  EXPECT_EQ(ErasedColour(NativeHandle(red)), RGB(10, 20, 30));
  EXPECT_EQ(ErasedColour(NativeHandle(panel)), RGB(40, 50, 60));
}

TEST_F(WindowTest, WithoutAnIconResourceTheClassHasTheSystemIcon) {
  // This test program has no icon 101; killswitch's own tests see its icon.
  ASSERT_EQ(FindResourceW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kApplicationIconId), RT_GROUP_ICON), nullptr);
  TGadget* window = MakeWindow(40, 40, 200, 150, kResizableFrame);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(reinterpret_cast<HICON>(GetClassLongPtrW(NativeHandle(window), GCLP_HICON)),
            LoadIconW(nullptr, IDI_APPLICATION));
}

// The layout a child must have after its parent's client area became
// width × height, from where it was placed.
TRect Expected(const TRect& placed, int parentWidth0, int parentHeight0, const TLayoutRules& rules, int width,
               int height) {
  TLayoutAnchor anchor;
  anchor.rect = placed;
  anchor.parentWidth = parentWidth0;
  anchor.parentHeight = parentHeight0;
  return ApplyLayout(anchor, rules, width, height);
}

TEST_F(WindowTest, ChildrenFollowTheirLayoutWhenTheFrameIsResized) {
  TGadget* window = MakeWindow(20, 20, 600, 330, kResizableFrame);
  ASSERT_NE(window, nullptr);
  const HWND hwnd = NativeHandle(window);
  const int width0 = window->ClientWidth();
  const int height0 = window->ClientHeight();

  // killswitch's shape: an oversized canvas anchored on all four edges with
  // a centred button on it; and a panel whose edges scale.
  TGadget* canvas = Make(GadgetCanvas, window, 0, 0, 600, 330, 0);
  canvas->SetLayout(EdgeFixed, EdgeFixed, EdgeFixed, EdgeFixed);
  TGadget* button = Make(GadgetButton, canvas, 240, 190, 120, 30, ButtonPushLike, "Close");
  TGadget* panel = Make(GadgetPanel, window, 30, 20, 100, 80, PanelBorder);
  panel->SetLayout(EdgeScaled, EdgeScaled, EdgeScaled, EdgeScaled);
  ASSERT_NE(button, nullptr);
  ASSERT_NE(panel, nullptr);
  Settle();

  struct Step {
    int width;
    int height;
  };
  for (const Step step : {Step{800, 500}, Step{450, 260}, Step{600, 330}}) {
    SetWindowPos(hwnd, nullptr, 0, 0, step.width, step.height, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(PumpUntil([&] { return ScreenRect(hwnd).width == step.width; }));
    const int width = window->ClientWidth();
    const int height = window->ClientHeight();
    const TLayoutRules fixed = {EdgeFixed, EdgeFixed, EdgeFixed, EdgeFixed};
    const TLayoutRules scaled = {EdgeScaled, EdgeScaled, EdgeScaled, EdgeScaled};
    const TRect canvasRect = Expected({0, 0, 600, 330}, width0, height0, fixed, width, height);
    EXPECT_EQ(ChildRect(NativeHandle(canvas)), canvasRect) << step.width << " x " << step.height;
    EXPECT_EQ(canvas->GetWidth(), canvasRect.width);
    EXPECT_EQ(ChildRect(NativeHandle(panel)), Expected({30, 20, 100, 80}, width0, height0, scaled, width, height));
    // The canvas's own WM_SIZE lays out the button (centred: same size).
    EXPECT_EQ(ChildRect(NativeHandle(button)),
              Expected({240, 190, 120, 30}, 600, 330, TLayoutRules{}, canvasRect.width, canvasRect.height));
  }
}

TEST_F(WindowTest, MinimisingKeepsTheLayoutAndRestoringBringsItBack) {
  TGadget* window = MakeWindow(20, 20, 400, 300, kResizableFrame);
  ASSERT_NE(window, nullptr);
  const HWND hwnd = NativeHandle(window);
  TGadget* panel = Make(GadgetPanel, window, 10, 10, 200, 100, 0);
  panel->SetLayout(EdgeFixed, EdgeFixed, EdgeFixed, EdgeFixed);
  const TRect before = ChildRect(NativeHandle(panel));

  ShowWindow(hwnd, SW_MINIMIZE);
  ASSERT_TRUE(PumpUntil([&] { return IsIconic(hwnd) != FALSE; }));
  EXPECT_EQ(ChildRect(NativeHandle(panel)).width, before.width);
  ShowWindow(hwnd, SW_RESTORE);
  ASSERT_TRUE(PumpUntil([&] { return !IsIconic(hwnd); }));
  EXPECT_EQ(ChildRect(NativeHandle(panel)), before);
}

// An 8-bit subclass of the frame, as killswitch installs it.
WNDPROC previousProcedure = nullptr;
int hookedCloses = 0;

LRESULT CALLBACK AnsiHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) ++hookedCloses;
  return CallWindowProcA(previousProcedure, hwnd, message, wParam, lParam);
}

TEST_F(WindowTest, FrameHookedThroughTheAnsiEntryPointsKeepsTheKitBehaviour) {
  TGadget* window = MakeWindow(20, 20, 600, 330, 3 | WindowStatus);
  ASSERT_NE(window, nullptr);
  const HWND hwnd = NativeHandle(window);
  TGadget* canvas = Make(GadgetCanvas, window, 0, 0, 600, 330, 0);
  canvas->SetLayout(EdgeFixed, EdgeFixed, EdgeFixed, EdgeFixed);
  TGadget* button = Make(GadgetButton, window, 10, 10, 80, 24, 0, "Go");
  ASSERT_NE(button, nullptr);
  const int width0 = window->ClientWidth();

  previousProcedure = reinterpret_cast<WNDPROC>(GetWindowLongA(hwnd, GWL_WNDPROC));
  SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG>(AnsiHook));
  hookedCloses = 0;
  Settle();

  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  std::vector<TEvent> events = TakeEvents();
  EXPECT_EQ(hookedCloses, 1);
  ASSERT_EQ(EventsWithId(events, WindowClose).size(), 1u);
  EXPECT_EQ(EventsWithId(events, WindowClose)[0].source, window);
  EXPECT_TRUE(IsWindow(hwnd));

  SendMessageW(NativeHandle(button), BM_CLICK, 0, 0);
  events = EventsWithId(TakeEvents(), GadgetAction);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].source, button);

  SetWindowPos(hwnd, nullptr, 0, 0, 700, 400, SWP_NOMOVE | SWP_NOZORDER);
  ASSERT_TRUE(PumpUntil([&] { return ScreenRect(hwnd).width == 700; }));
  EXPECT_EQ(ChildRect(NativeHandle(canvas)).width, 600 + window->ClientWidth() - width0);

  // Text messages pass the 8-bit hook converted to the ANSI code page and
  // come back whole when the text is of that code page.
  window->SetText("Corvane Gr\xC3\xBC\xC3\x9F" "e");
  wchar_t title[32] = {};
  GetWindowTextW(hwnd, title, 32);
  EXPECT_STREQ(title, L"Corvane Gr\u00FC\u00DFe");
  char ansiTitle[32] = {};
  char expected[32] = {};
  GetWindowTextA(hwnd, ansiTitle, 32);
  WideCharToMultiByte(CP_ACP, 0, L"Corvane Gr\u00FC\u00DFe", -1, expected, 32, nullptr, nullptr);
  EXPECT_STREQ(ansiTitle, expected);
  window->SetStatusText("ImgX=1, ImgY=\xE2\x98\x83");  // the bar is not hooked: any character
  wchar_t status[32] = {};
  SendMessageW(static_cast<TWindowsWindow*>(window)->StatusBar(), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(status));
  EXPECT_STREQ(status, L"ImgX=1, ImgY=\u2603");

  SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG>(previousProcedure));
}

}  // namespace
