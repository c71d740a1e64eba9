// Sliders: every kind is the system's SCROLLBAR control (track bars and
// steppers would be their own controls). The scroll bar tells its parent
// of each user action with WM_HSCROLL / WM_VSCROLL; the parent gadget hands
// it back here, where the new position is computed, clamped to the range and,
// when it changed, raised as a GadgetAction with the position as data.
#include "gui_gadget.h"
#include "message_pump.h"
#include "platform/event.h"
#include "gui.h"

TWindowsSlider::TWindowsSlider(int x, int y, int width, int height, TWindowsGadget* parent, int style)
    : TWindowsGadget(GadgetSlider, "", x, y, width, height, parent, style) {
  const DWORD windowStyle = WS_CHILD | WS_VISIBLE | (Horizontal() ? SBS_HORZ : SBS_VERT);
  const HWND bar = CreateWindowExW(0, L"SCROLLBAR", L"", windowStyle, x, y, width, height, parent->Handle(),
                                   nullptr, ModuleInstance(), nullptr);
  if (bar == nullptr) {
    NoteFailure("CreateWindowExW failed", GetLastError());
    return;
  }
  Attach(bar);
  SetRange(0, 0);
}

void TWindowsSlider::SetRange(int visible, int total) {
  if (visible < 0) visible = 0;
  if (total < 0) total = 0;
  TGadget::SetRange(visible, total);
  position_ = range_.Clamp(position_);
  if (hwnd_ == nullptr) return;
  // Range 0 … total - 1 with a page of visible: the system then lets the
  // thumb go from 0 to total - visible, the same positions as TSliderRange.
  // A page of 0 counts as 1 there, so without one the range is 0 … total.
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  info.nMax = visible > 0 && total > 0 ? total - 1 : total;
  info.nPage = static_cast<UINT>(visible);
  info.nPos = position_;
  SetScrollInfo(hwnd_, SB_CTL, &info, FALSE);
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void TWindowsSlider::SetSliderPosition(int position) {
  position_ = range_.Clamp(position);
  if (hwnd_ != nullptr) ShowPosition();
}

// The bar is drawn again with the next paint, not at once, here and in
// SetRange: a run of moves (a fast drag) then costs one redraw, where
// drawing it at every move took more time than all the rest of a scroll
// step; and a program sets up its bars before its loop first runs, when an
// immediate redraw of a themed bar costs milliseconds for a picture nobody
// sees yet.
void TWindowsSlider::ShowPosition() {
  SetScrollPos(hwnd_, SB_CTL, position_, FALSE);
  InvalidateRect(hwnd_, nullptr, FALSE);
}

bool TWindowsSlider::OnParentNotify(UINT message, WPARAM wParam) {
  if (message != WM_HSCROLL && message != WM_VSCROLL) return false;
  // 64 bits: a step from a position near INT_MAX must not wrap round.
  long long position = position_;
  switch (LOWORD(wParam)) {
    case SB_LINELEFT: position -= 1; break;  // SB_LINEUP
    case SB_LINERIGHT: position += 1; break;  // SB_LINEDOWN
    case SB_PAGELEFT: position -= range_.visible; break;
    case SB_PAGERIGHT: position += range_.visible; break;
    case SB_LEFT: position = 0; break;  // SB_TOP
    case SB_RIGHT: position = range_.Max(); break;  // SB_BOTTOM
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      // NOTE: the message carries the thumb's position in 16 bits only;
      // beyond that the 32-bit one is read from the control, which knows it
      // only while the user is dragging.
      if (range_.Max() <= 0xFFFF) {
        position = HIWORD(wParam);
      } else {
        SCROLLINFO info = {};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(hwnd_, SB_CTL, &info);
        position = info.nTrackPos;
      }
      break;
    case SB_ENDSCROLL:
      MessagePump().DragEnded(hwnd_);
      return true;  // the action is over, nothing moves
    default:
      return true;
  }
  // A drag is under way while the bar holds the mouse capture: the system
  // follows the button with it until it is let go (SB_ENDSCROLL). The same
  // notifications sent by another program, or by the keyboard, come
  // without it, and their redraws are left to the queue, which gathers a
  // run of them into one paint.
  if (GetCapture() == hwnd_) {
    MessagePump().DragStarted(hwnd_);
  } else {
    MessagePump().DragEnded(hwnd_);
  }
  const int clamped = position < 0 ? 0 : position > range_.Max() ? range_.Max() : static_cast<int>(position);
  if (clamped == position_) return true;
  position_ = clamped;
  ShowPosition();
  PostGadgetEvent(GadgetAction, this, position_);
  return true;
}
