// Panels and canvases: child windows that lay out their own children and
// pass their controls' notifications on. An active panel (and every canvas)
// turns mouse and keyboard messages into the kit's input events; a canvas
// paints nothing itself (black where it could get no context), turns each
// WM_PAINT into one GadgetPaint and carries the OpenGL graphics context the
// drawing layer draws into.
#include <windowsx.h>

#include "gui_gadget.h"
#include "message_pump.h"
#include "platform/event.h"
#include "platform/graphics.h"
#include "platform/state.h"
#include "gl_driver.h"
#include "gui.h"

namespace {

int MouseModifiers(WPARAM keyState) {
  int mods = 0;
  if (keyState & MK_SHIFT) mods |= ModifierShift;
  if (keyState & MK_CONTROL) mods |= ModifierCtrl;
  if (GetKeyState(VK_MENU) < 0) mods |= ModifierAlt;  // mouse messages do not carry Alt
  return mods;
}

constexpr WPARAM kAnyMouseButton = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;

}  // namespace

TWindowsPanel::TWindowsPanel(int gadgetClass, const std::string& text, int x, int y, int width, int height,
                             TWindowsGadget* parent, int style)
    : TWindowsGadget(gadgetClass, text, x, y, width, height, parent, style),
      canvas_(gadgetClass == GadgetCanvas),
      active_(gadgetClass == GadgetCanvas || (style & PanelActive) != 0) {
  // WS_CLIPCHILDREN: controls on a canvas stay visible over its OpenGL
  // surface, and an oversized child is cut to the panel's client area.
  const DWORD windowStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  const DWORD extendedStyle = ((style & PanelBorder) ? WS_EX_CLIENTEDGE : 0) | (canvas_ ? CanvasExtendedStyle() : 0);
  if (!CreateWindowExW(extendedStyle, canvas_ ? kCanvasClassName : kPanelClassName, Wide(text).c_str(),
                       windowStyle, x, y, width, height, parent->Handle(), nullptr, ModuleInstance(),
                       static_cast<TWindowsGadget*>(this))) {
    NoteFailure("CreateWindowExW failed", GetLastError());
    return;
  }
  // A canvas made before the drawing layer is started has no context until
  // AttachGraphics is called. One that can get none is made all the same:
  // a program lives on without its picture (a display without OpenGL), and
  // one that needs the picture asks CanvasGraphics.
  TGraphicsDriver* graphics = PlatformState().graphics;
  if (canvas_ && graphics != nullptr) MakeGraphics(graphics->DefaultFlags());
}

void TWindowsPanel::SetColor(int red, int green, int blue) { SetBackground(red, green, blue); }

void TWindowsPanel::Activate(int command) {
  if (hwnd_ == nullptr) return;
  if (command == ActivateFocus) {
    SetFocus(hwnd_);
  } else if (command == ActivateRedraw) {
    // NOTE: the system's tracking loops (a scroll bar's thumb, sizing) hand
    // out WM_PAINT only when no input waits, so while the mouse moves fast
    // the paint asked for here would come seconds late, or only once the
    // button is let go. During such a drag a canvas's paint is raised at
    // once, without the system's invalidation and WM_PAINT, which under Wine
    // cost server calls at every step of the drag.
    if (canvas_ && MessagePump().DragUnderWay()) {
      PostGadgetEvent(GadgetPaint, this);
      return;
    }
    // A canvas never erases; a plain panel repaints its background too.
    InvalidateRect(hwnd_, nullptr, canvas_ ? FALSE : TRUE);
    if (MessagePump().DragUnderWay()) UpdateWindow(hwnd_);
  }
}

// NOTE: while a window asks to hear when the pointer leaves it, Wine polls
// the pointer several times a second for as long as it rests there, each
// poll waking the program, where a window that did not ask sleeps; so a
// panel asks only when the program wants the events.
void TWindowsPanel::TrackPointer(bool enterAndLeave) {
  trackPointer_ = enterAndLeave;
  if (enterAndLeave || !pointerInside_ || hwnd_ == nullptr) return;
  pointerInside_ = false;
  TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE | TME_CANCEL, hwnd_, 0};
  TrackMouseEvent(&track);
}

bool TWindowsPanel::AttachGraphics(int flags) {
  if (!canvas_ || hwnd_ == nullptr) return false;
  return MakeGraphics(flags);
}

bool TWindowsPanel::MakeGraphics(int flags) {
  if (graphics_ != nullptr && graphics_->Flags() == flags) return true;
  // NOTE: Windows sets a window's pixel format once; other flags on a
  // canvas that already has a context may not get a new one.
  graphics_.reset();
  std::string why;
  graphics_ = CreateCanvasGraphics(hwnd_, flags, &why);
  graphicsFailure_ = graphics_ != nullptr ? std::string() : why;
  if (graphics_ == nullptr) InvalidateRect(hwnd_, nullptr, FALSE);
  return graphics_ != nullptr;
}

LRESULT TWindowsPanel::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND hwnd = hwnd_;
  switch (message) {
    case WM_SIZE:
      ClientResized(ClientWidth(), ClientHeight());
      return 0;

    case WM_ERASEBKGND:
      if (canvas_) return 1;  // OpenGL covers the whole canvas; erasing would flicker
      LeaveOutCanvases(hwnd, reinterpret_cast<HDC>(wParam));
      if (EraseBackground(reinterpret_cast<HDC>(wParam))) return 1;
      break;

    case WM_PAINT:
      // A canvas without a context shows black, as a frame starts, so that
      // no leftover of the windows that lay over it stays there.
      if (canvas_ && graphics_ == nullptr) {
        PAINTSTRUCT paint;
        if (HDC dc = BeginPaint(hwnd, &paint)) {
          FillRect(dc, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
        EndPaint(hwnd, &paint);
        PostGadgetEvent(GadgetPaint, this);
        return 0;
      }
      if (canvas_) {
        // Validated at once, so the system asks once; the program draws and
        // presents when it takes the event. ValidateRect, not BeginPaint:
        // nothing is drawn here, and under Wine BeginPaint's device context
        // costs server calls at every paint.
        ValidateRect(hwnd, nullptr);
        PostGadgetEvent(GadgetPaint, this);
        return 0;
      }
      break;

    case WM_NCDESTROY:
      Detach();
      break;

    default:
      if (active_ && HandleInput(message, wParam, lParam)) return 0;
      if (ForwardChildNotify(message, wParam, lParam)) return 0;
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void TWindowsPanel::PostInput(int id, int data, int mods, int x, int y) {
  PostGadgetEvent(id, this, data, mods, x, y);
}

bool TWindowsPanel::HandleInput(UINT message, WPARAM wParam, LPARAM lParam) {
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  int button = 0;
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      button = message == WM_LBUTTONDOWN ? MouseLeft : message == WM_RBUTTONDOWN ? MouseRight : MouseMiddle;
      // A click focuses the panel, so its keys come here; the capture keeps
      // the matching MouseUp here when the button is let go outside.
      if (GetFocus() != hwnd_) SetFocus(hwnd_);
      SetCapture(hwnd_);
      PostInput(MouseDown, button, MouseModifiers(wParam), x, y);
      return true;

    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      button = message == WM_LBUTTONUP ? MouseLeft : message == WM_RBUTTONUP ? MouseRight : MouseMiddle;
      PostInput(MouseUp, button, MouseModifiers(wParam), x, y);
      if (!(wParam & kAnyMouseButton) && GetCapture() == hwnd_) ReleaseCapture();
      return true;

    case WM_MOUSEMOVE:
      if (trackPointer_ && !pointerInside_) {
        pointerInside_ = true;
        // Asks the system for one WM_MOUSELEAVE when the pointer goes.
        // NOTE: Wine 8 tracks nothing and posts no WM_MOUSELEAVE when the
        // pointer is not on the window at this call (a WM_MOUSEMOVE sent by
        // another program), where Windows reports the leave at once.
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, hwnd_, 0};
        TrackMouseEvent(&track);
        PostInput(MouseEnter, 0, MouseModifiers(wParam), x, y);
      }
      PostInput(MouseMove, 0, MouseModifiers(wParam), x, y);
      return true;

    case WM_MOUSELEAVE: {
      if (!pointerInside_) return true;  // not asked for, or cancelled
      pointerInside_ = false;
      POINT at;
      GetCursorPos(&at);
      ScreenToClient(hwnd_, &at);
      PostInput(MouseLeave, 0, KeyboardModifiers(), at.x, at.y);
      return true;
    }

    case WM_MOUSEWHEEL: {
      // Precise wheels send fractions of a notch (WHEEL_DELTA, 120); they
      // add up to whole notches here. The position comes in screen
      // coordinates.
      const int delta = GET_WHEEL_DELTA_WPARAM(wParam) + wheelRemainder_;
      const int notches = delta / WHEEL_DELTA;
      wheelRemainder_ = delta % WHEEL_DELTA;
      POINT at = {x, y};
      ScreenToClient(hwnd_, &at);
      if (notches != 0) PostInput(MouseWheel, notches, MouseModifiers(GET_KEYSTATE_WPARAM(wParam)), at.x, at.y);
      return true;
    }

    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      PostInput(KeyDown, static_cast<int>(wParam), KeyboardModifiers(), 0, 0);
      // System keys (with Alt, F10) still reach the default handling, which
      // turns Alt+F4 into the window's close request and Alt into its menu.
      return message == WM_KEYDOWN;

    case WM_KEYUP:
    case WM_SYSKEYUP:
      PostInput(KeyUp, static_cast<int>(wParam), KeyboardModifiers(), 0, 0);
      return message == WM_KEYUP;

    case WM_CHAR:
      PostInput(KeyChar, static_cast<int>(wParam), KeyboardModifiers(), 0, 0);
      return true;

    default:
      return false;
  }
}
