// Top-level windows: the kit's style bits as Win32 frame styles, the status
// bar, and the frame's window procedure, which raises the window events and
// lays out the children on every size change.
#include "gui_gadget.h"
#include "message_pump.h"
#include "win32_state.h"

#include <commctrl.h>  // after windows.h, which it needs

#include "platform/event.h"
#include "gl_driver.h"
#include "gui.h"

namespace {

// With a title bar: an overlapped window (the system adds the caption),
// with the sizing border also the minimise and maximise boxes. Without one:
// a popup with a thin border, or the sizing border when resizable.
DWORD FrameStyle(int style) {
  DWORD frame = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  const bool resizable = (style & WindowResizable) != 0;
  if (style & WindowTitleBar) {
    frame |= WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    if (resizable) frame |= WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME;
  } else {
    frame |= WS_POPUP | (resizable ? WS_THICKFRAME : WS_BORDER);
  }
  return frame;
}

// A centred window's position (the shape's x and y are ignored): the outer
// frame centred on the work area, expressed in the coordinates the shape is
// given in (the client area's with WindowClientCoords).
TRect Placement(int x, int y, int width, int height, int style) {
  TRect shape = {x, y, width, height};
  if (!(style & WindowCenter)) return shape;
  RECT outer = {0, 0, width, height};
  if (style & WindowClientCoords) AdjustWindowRectEx(&outer, FrameStyle(style), (style & WindowMenu) != 0, 0);
  const RECT work = WorkArea();
  const int outerLeft = work.left + (work.right - work.left - (outer.right - outer.left)) / 2;
  const int outerTop = work.top + (work.bottom - work.top - (outer.bottom - outer.top)) / 2;
  shape.x = outerLeft - outer.left;
  shape.y = outerTop - outer.top;
  return shape;
}

// Private to the window's class: show its canvases again (see WM_ACTIVATE).

void PostTerminate() {
  bool& terminatePosted = Win32State().terminatePosted;
  if (terminatePosted) return;
  terminatePosted = true;
  PostGadgetEvent(AppTerminate, nullptr);
}

}  // namespace

TWindowsWindow::TWindowsWindow(const std::string& text, int x, int y, int width, int height, TGadget* parent,
                               HWND owner, int style)
    : TWindowsGadget(GadgetWindow, text, Placement(x, y, width, height, style).x,
                     Placement(x, y, width, height, style).y, width, height, parent, style),
      windowStyle_(FrameStyle(style)) {
  // An empty menu bar: the program adds no items, but the bar takes its room.
  if (style & WindowMenu) {
    menu_ = CreateMenu();
    if (menu_ == nullptr) NoteFailure("the menu bar: CreateMenu failed", GetLastError());
  }
  const RECT outer = OuterRect({GetX(), GetY(), width, height});
  if (!CreateWindowExW(0, kWindowClassName, Wide(text).c_str(), windowStyle_, outer.left, outer.top,
                       outer.right - outer.left, outer.bottom - outer.top, owner, menu_, ModuleInstance(),
                       static_cast<TWindowsGadget*>(this))) {
    NoteFailure("CreateWindowExW failed", GetLastError());
    return;
  }

  if (style & WindowStatus) {
    // The status bar places itself along the parent's bottom edge on
    // creation and whenever it gets a WM_SIZE.
    const DWORD grip = (windowStyle_ & WS_THICKFRAME) ? SBARS_SIZEGRIP : 0;
    statusBar_ = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | grip, 0, 0, 0, 0, hwnd_,
                                 nullptr, ModuleInstance(), nullptr);
    if (statusBar_ == nullptr) NoteFailure("the status bar: CreateWindowExW failed", GetLastError());
    int wholeWidth = -1;
    SendMessageW(statusBar_, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(&wholeWidth));
    // The status bar's room came out of the client area: give it back.
    if (style & WindowClientCoords) ApplyShape({GetX(), GetY(), width, height});
  }

  constructed_ = true;
  if (!(style & WindowHidden)) {
    ShowWindow(hwnd_, SW_SHOW);
    UpdateWindow(hwnd_);
  }
}

RECT TWindowsWindow::OuterRect(const TRect& shape) const {
  RECT rect = {shape.x, shape.y, shape.x + shape.width, shape.y + shape.height};
  if (Style() & WindowClientCoords) {
    rect.bottom += StatusBarHeight();
    AdjustWindowRectEx(&rect, windowStyle_, menu_ != nullptr, 0);
  }
  return rect;
}

int TWindowsWindow::StatusBarHeight() const {
  // The bar's own WS_VISIBLE: IsWindowVisible is false for all of a hidden
  // (or not yet shown) window's children.
  if (statusBar_ == nullptr || !(GetWindowLongW(statusBar_, GWL_STYLE) & WS_VISIBLE)) return 0;
  RECT rect;
  GetWindowRect(statusBar_, &rect);
  return rect.bottom - rect.top;
}

int TWindowsWindow::ClientHeight() const {
  if (hwnd_ == nullptr) return TGadget::ClientHeight();
  const int height = TWindowsGadget::ClientHeight() - StatusBarHeight();
  return height > 0 ? height : 0;
}

void TWindowsWindow::ApplyShape(const TRect& rect) {
  if (hwnd_ == nullptr) return;
  const RECT outer = OuterRect(rect);
  SetWindowPos(hwnd_, nullptr, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWindowsWindow::SetColor(int red, int green, int blue) { SetBackground(red, green, blue); }

// A status bar draws itself again whenever its text is set, the same text
// or not, and programs commonly set it after every event; so the text is
// set only when it differs from what the bar shows.
void TWindowsWindow::SetStatusText(const std::string& text) {
  if (statusBar_ == nullptr) return;
  const std::wstring wide = Wide(text);
  const LRESULT lengthAndType = SendMessageW(statusBar_, SB_GETTEXTLENGTHW, 0, 0);
  if (LOWORD(lengthAndType) == wide.size()) {
    std::wstring shown(wide.size() + 1, L'\0');
    SendMessageW(statusBar_, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(&shown[0]));
    shown.resize(wide.size());
    if (shown == wide) return;
  }
  SendMessageW(statusBar_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

void TWindowsWindow::Activate(int command) {
  if (hwnd_ == nullptr) return;
  if (command == ActivateFocus) {
    if (!IsWindowVisible(hwnd_)) ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
  } else if (command == ActivateRedraw) {
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
}

// NOTE: Wine gives a menu bar without items no room at all, where Windows
// keeps a bar of one line (and AdjustWindowRectEx, which the kit's client
// coordinates rely on, always counts one). When the system left less room
// above the client area than AdjustWindowRectEx counts, the kit takes the
// missing strip from the client area and paints it as an empty menu bar. On
// a system that gives the bar its room this changes nothing.
void TWindowsWindow::ReserveMenuBar(const RECT& frame, RECT& client) {
  reservedMenuBar_ = 0;
  if (menu_ == nullptr || IsIconic(hwnd_)) return;
  RECT border = {0, 0, 0, 0};
  AdjustWindowRectEx(&border, static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE)), TRUE,
                     static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_EXSTYLE)));
  const LONG clientTop = frame.top - border.top;
  if (client.top >= clientTop || clientTop > client.bottom) return;
  reservedMenuBar_ = clientTop - client.top;
  client.top = clientTop;
}

void TWindowsWindow::PaintReservedMenuBar() {
  if (reservedMenuBar_ == 0) return;
  RECT frame;
  GetWindowRect(hwnd_, &frame);
  POINT origin = {0, 0};
  ClientToScreen(hwnd_, &origin);
  RECT client;
  GetClientRect(hwnd_, &client);
  const int left = origin.x - frame.left;
  const int top = origin.y - frame.top;
  const RECT strip = {left, top - reservedMenuBar_, left + client.right, top};
  HDC dc = GetWindowDC(hwnd_);
  FillRect(dc, &strip, GetSysColorBrush(COLOR_MENU));
  ReleaseDC(hwnd_, dc);
}

LRESULT TWindowsWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND hwnd = hwnd_;
  switch (message) {
    case WM_CLOSE:
      // The program decides; the window stays until the process ends.
      PostGadgetEvent(WindowClose, this);
      return 0;

    case WM_SIZE:
      if (statusBar_ != nullptr) SendMessageW(statusBar_, WM_SIZE, 0, 0);
      // A minimised window's client area is empty: the children keep their
      // places until it is restored (the layout is computed from the anchor,
      // so skipping a size loses nothing).
      if (wParam != SIZE_MINIMIZED) ClientResized(ClientWidth(), ClientHeight());
      if (constructed_) PostGadgetEvent(WindowSize, this, 0, 0, ClientWidth(), ClientHeight());
      return 0;

    case WM_MOVE:
      if (constructed_ && !IsIconic(hwnd)) {
        POINT at = {0, 0};
        if (Style() & WindowClientCoords) {
          ClientToScreen(hwnd, &at);
        } else {
          RECT frame;
          GetWindowRect(hwnd, &frame);
          at = {frame.left, frame.top};
        }
        PostGadgetEvent(WindowMove, this, 0, 0, at.x, at.y);
      }
      return 0;

    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        lastFocus_ = focus != nullptr && IsChild(hwnd, focus) ? focus : nullptr;
        break;
      }
      if (constructed_) PostGadgetEvent(WindowActivate, this);
      // The default handling focuses the frame; give the focus back to the
      // child that had it (a canvas) instead, as a dialog does.
      if (HIWORD(wParam) == 0 && lastFocus_ != nullptr && IsWindow(lastFocus_) && IsChild(hwnd, lastFocus_)) {
        SetFocus(lastFocus_);
        return 0;
      }
      break;

    case WM_ENTERSIZEMOVE:
      MessagePump().DragStarted(hwnd);
      break;

    case WM_EXITSIZEMOVE:
      MessagePump().DragEnded(hwnd);
      break;

    case WM_ERASEBKGND:
      LeaveOutCanvases(hwnd, reinterpret_cast<HDC>(wParam));
      if (EraseBackground(reinterpret_cast<HDC>(wParam))) return 1;
      break;

    case WM_QUERYENDSESSION:
      PostTerminate();
      return TRUE;

    case WM_ENDSESSION:
      if (wParam) {
        PostTerminate();
      } else {
        Win32State().terminatePosted = false;  // the session end was cancelled
      }
      return 0;

    case WM_NCCALCSIZE: {
      RECT* area = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
      const RECT frame = *area;
      const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
      ReserveMenuBar(frame, *area);
      return result;
    }

    case WM_NCPAINT: {
      const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
      PaintReservedMenuBar();
      return result;
    }

    case WM_NCDESTROY:
      Detach();
      break;

    default:
      if (ForwardChildNotify(message, wParam, lParam)) return 0;
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}
