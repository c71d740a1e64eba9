// The GUI kit's Windows driver: gadgets over Win32 windows and controls, and
// the window procedures that turn their messages into the core's events.
//
// Supports: the desktop (class 0), top-level windows with title bar, sizing
// border, an empty menu bar and a status bar (1), push buttons, check boxes
// and radio buttons (2), panels with a sunken border and mouse/keyboard
// events (7), scroll-bar sliders (9) and OpenGL canvases (17).
// Does not support: track-bar and stepper sliders (styles 4 and 8 make a
// scroll bar), menus with items, tab navigation between controls
// (there is no dialog manager), showing a hidden window other than through
// Activate(ActivateFocus).
//
// Frames: with the title bar bit an overlapped window (caption, system menu;
// resizable adds the sizing border and the minimise and maximise boxes);
// without it a popup with a thin border (resizable: the sizing border). No
// extended style is asked for. An empty menu bar always takes one line
// (see ReserveMenuBar), the status bar its own height; neither counts in
// ClientHeight.
//
// Native handles: a window has no separate client child. Its frame is also
// its client area, so Query(QueryFrameHandle) and Query(QueryClientHandle)
// return the same HWND; gadgets made in the window are children of the frame.
// All the kit's behaviour for a window lives in the frame's window procedure,
// which a program may subclass (also through the 8-bit SetWindowLongA and
// CallWindowProcA) as long as it passes messages on. NOTE: with an 8-bit
// procedure in the chain the system converts the frame's text messages
// (WM_SETTEXT, WM_GETTEXT) to the ANSI code page and back, so a title
// character outside that code page becomes "?"; the status bar, a control
// of its own, keeps any text.
//
// Threads: the gadgets, their window procedures and the event queue belong
// to the one thread that makes the windows and waits for events; nothing is
// locked. Other threads may post messages to the windows. The window
// procedures run on the message pump's dispatch fiber of that thread, or on
// the program's own fiber for what the program itself sets off
// (message_pump.h).
//
// The events each gadget raises are the kit's contract with programs and
// are listed in platform/event.h.
#pragma once

#include <windows.h>

#include <string>

#include "platform/gadget.h"
#include "platform/graphics.h"  // a gadget owns its TGraphics

// Window class names the kit registers.
inline constexpr wchar_t kWindowClassName[] = L"PlatformWindow";
inline constexpr wchar_t kPanelClassName[] = L"PlatformPanel";
inline constexpr wchar_t kCanvasClassName[] = L"PlatformCanvas";
// The executable's icon group, used for the kit's windows when present.
inline constexpr int kApplicationIconId = 101;

// What every native gadget shares: its HWND, which carries a pointer back to
// the gadget, and the notifications its parent passes on to it.
class TWindowsGadget : public TGadget {
 public:
  HWND Handle() const { return hwnd_; }
  // The native client area (GetClientRect).
  int ClientWidth() const override;
  int ClientHeight() const override;
  std::uintptr_t Query(int what) override;
  void SetText(const std::string& text) override;

  // A control's notification (WM_COMMAND, WM_HSCROLL, WM_VSCROLL) that the
  // system sent to its parent; true when the gadget handled it.
  virtual bool OnParentNotify(UINT /*message*/, WPARAM /*wParam*/) { return false; }
  // The parent window is being destroyed and this gadget's window with it.
  virtual void OnParentDestroy() {}

  // The gadget whose HWND this is, or null.
  static TWindowsGadget* FromHandle(HWND hwnd);
  // The kit's gadget that gadget is, or null for any other TGadget (the
  // desktop, a test's own). The Windows build has no RTTI (its type
  // information would be linked into each executable), so the kit keeps a list.
  static TWindowsGadget* Of(TGadget* gadget);
  ~TWindowsGadget() override;

  // What went wrong while the gadget was being made, with the system's
  // reason ("CreateWindowExW failed: ..."); empty when nothing did.
  // CreateGadget raises it as the runtime's error.
  const std::string& CreateFailure() const { return createFailure_; }

  // The window procedure of the kit's own classes: messages before
  // WM_NCCREATE (WM_GETMINMAXINFO) come before the gadget is known and get
  // the default handling; from then on the gadget's OnMessage has them.
  // The system's controls (buttons, sliders) get no WM_NCDESTROY here, so
  // they are let go of when their parent gets WM_DESTROY, while they still
  // exist.
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  TWindowsGadget(int gadgetClass, const std::string& text, int x, int y, int width, int height,
                 TGadget* parent, int style);
  // Child gadgets: the rect is in the parent's client coordinates.
  void ApplyShape(const TRect& rect) override;
  // Puts the pointer back to this gadget on hwnd.
  void Attach(HWND hwnd);
  // Records a step of the gadget's making that failed, with GetLastError's
  // error; the first one is kept.
  void NoteFailure(const char* step, DWORD error);
  void NoteFailure(const std::string& failure);
  // The window is being destroyed: forget it.
  void Detach();
  // The gadget's own background brush (a class brush would be shared by
  // every window of the class): SetColor makes it, WM_ERASEBKGND fills with
  // it; false when there is none and the default erase applies.
  void SetBackground(int red, int green, int blue);
  bool EraseBackground(HDC dc);
  // A message for a window of the kit's own classes.
  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd_, message, wParam, lParam);
  }

  HWND hwnd_ = nullptr;

 private:
  // WindowProc's work, under the exception report's handler.
  static LRESULT CALLBACK MessageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  HBRUSH background_ = nullptr;
  std::string createFailure_;
};

class TWindowsDesktop : public TGadget {
 public:
  TWindowsDesktop();
  // The work area's width and height (SPI_GETWORKAREA), read each time.
  int ClientWidth() const override;
  int ClientHeight() const override;
  std::uintptr_t Query(int what) override;
};

class TWindowsWindow : public TWindowsGadget {
 public:
  // parent: the desktop or null (a top-level window is no child of another
  // gadget's layout); owner: the frame of the window that owns it, or null.
  TWindowsWindow(const std::string& text, int x, int y, int width, int height, TGadget* parent,
                 HWND owner, int style);

  // The client area less the status bar.
  int ClientHeight() const override;
  void SetColor(int red, int green, int blue) override;
  void SetStatusText(const std::string& text) override;
  // ActivateFocus shows the window if it is hidden and activates it.
  void Activate(int command) override;
  HWND StatusBar() const { return statusBar_; }

 protected:
  // Screen coordinates; the outer frame unless WindowClientCoords.
  void ApplyShape(const TRect& rect) override;

 private:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  RECT OuterRect(const TRect& shape) const;
  int StatusBarHeight() const;
  void ReserveMenuBar(const RECT& frame, RECT& client);
  void PaintReservedMenuBar();

  DWORD windowStyle_ = 0;
  HMENU menu_ = nullptr;
  HWND statusBar_ = nullptr;
  HWND lastFocus_ = nullptr;    // the focused child when the window was deactivated
  int reservedMenuBar_ = 0;     // room the kit keeps for an empty menu bar the system gave none
  bool constructed_ = false;    // events start once the constructor is done
};

// A panel (class 7) or a canvas (class 17): a child window that lays out its
// children and passes their notifications on; an active one raises mouse and
// keyboard events, a canvas raises GadgetPaint and carries a graphics context.
class TWindowsPanel : public TWindowsGadget {
 public:
  TWindowsPanel(int gadgetClass, const std::string& text, int x, int y, int width, int height,
                TWindowsGadget* parent, int style);

  void SetColor(int red, int green, int blue) override;
  // ActivateFocus: keyboard focus; ActivateRedraw: the whole area is
  // invalidated, so a WM_PAINT (and on a canvas a GadgetPaint) follows.
  void Activate(int command) override;
  // Canvas only: makes the OpenGL context; the same flags again keep it. A
  // context the system refuses leaves the canvas without one (false), and
  // GraphicsFailure says why.
  bool AttachGraphics(int flags) override;
  std::string GraphicsFailure() const override { return graphicsFailure_; }
  // The system tracks the pointer (TrackMouseEvent) only while it is asked to.
  void TrackPointer(bool enterAndLeave) override;
  bool IsActive() const { return active_; }

 private:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Makes the canvas's context, or notes why there is none.
  bool MakeGraphics(int flags);
  bool HandleInput(UINT message, WPARAM wParam, LPARAM lParam);
  void PostInput(int id, int data, int mods, int x, int y);

  bool canvas_ = false;
  bool active_ = false;
  std::string graphicsFailure_;  // why a canvas has no context
  bool trackPointer_ = false;    // MouseEnter and MouseLeave were asked for
  bool pointerInside_ = false;   // a MouseEnter was raised and no MouseLeave yet
  int wheelRemainder_ = 0;       // wheel delta short of a whole notch
};

class TWindowsButton : public TWindowsGadget {
 public:
  TWindowsButton(const std::string& text, int x, int y, int width, int height, TWindowsGadget* parent,
                 int style);
  bool OnParentNotify(UINT message, WPARAM wParam) override;
  void OnParentDestroy() override { Detach(); }
  // The Win32 style bits a kit button style becomes (without WS_VISIBLE).
  static DWORD NativeStyle(int style);
};

class TWindowsSlider : public TWindowsGadget {
 public:
  TWindowsSlider(int x, int y, int width, int height, TWindowsGadget* parent, int style);
  bool Horizontal() const { return (Style() & SliderHorizontal) != 0; }
  void SetRange(int visible, int total) override;
  int SliderPosition() const override { return position_; }
  // Moves the thumb without raising an event (clamped to the range).
  void SetSliderPosition(int position) override;
  bool OnParentNotify(UINT message, WPARAM wParam) override;
  void OnParentDestroy() override { Detach(); }

 private:
  void ShowPosition();

  int position_ = 0;
};

// Registers the kit's window classes (a class already registered stays);
// raises the runtime's error with the system's reason when one cannot be.
void RegisterGUIClasses();

class TWindowsGUIDriver : public TGUIDriver {
 public:
  TWindowsGUIDriver();
  // Null for an unknown class and for a child without a native parent; a
  // gadget the system cannot make raises the runtime's error
  // ("cannot create the panel: CreateWindowExW failed: <system text>").
  TGadget* CreateGadget(int gadgetClass, const std::string& text, int x, int y, int width, int height,
                        TGadget* parent, int style) override;
  TGadget* Desktop() override { return &desktop_; }

 private:
  TWindowsDesktop desktop_;
};
