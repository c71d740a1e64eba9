// Buttons: the system's BUTTON control. It tells its parent of a click
// (mouse, or Space while it has the focus) with WM_COMMAND / BN_CLICKED,
// which the parent gadget hands back here as a GadgetAction.
#include "gui_gadget.h"
#include "platform/event.h"
#include "gui.h"

namespace {

bool IsToggle(int kind) { return kind == ButtonCheckBox || kind == ButtonRadio; }

// The control identifier: OK and Cancel carry the system's IDOK and IDCANCEL,
// every other button 0.
int ControlId(int style) {
  const int kind = style & ~ButtonPushLike;
  return kind == ButtonOK ? IDOK : kind == ButtonCancel ? IDCANCEL : 0;
}

}  // namespace

DWORD TWindowsButton::NativeStyle(int style) {
  DWORD native = WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS | BS_MULTILINE;
  const int kind = style & ~ButtonPushLike;
  switch (kind) {
    case ButtonCheckBox: native |= BS_AUTOCHECKBOX; break;
    case ButtonRadio: native |= BS_AUTORADIOBUTTON; break;
    case ButtonOK: native |= BS_DEFPUSHBUTTON; break;
    default: native |= BS_PUSHBUTTON; break;  // push, cancel
  }
  // The push-like look changes only check boxes and radio buttons.
  if (IsToggle(kind) && (style & ButtonPushLike)) native |= BS_PUSHLIKE;
  return native;
}

TWindowsButton::TWindowsButton(const std::string& text, int x, int y, int width, int height,
                               TWindowsGadget* parent, int style)
    : TWindowsGadget(GadgetButton, text, x, y, width, height, parent, style) {
  const HWND button =
      CreateWindowExW(0, L"BUTTON", Wide(text).c_str(), NativeStyle(style) | WS_VISIBLE, x, y, width, height,
                      parent->Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(style))),
                      ModuleInstance(), nullptr);
  if (button == nullptr) {
    NoteFailure("CreateWindowExW failed", GetLastError());
    return;
  }
  Attach(button);
  SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
}

bool TWindowsButton::OnParentNotify(UINT message, WPARAM wParam) {
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return false;
  const int checked = IsToggle(Style() & ~ButtonPushLike) &&
                      SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED;
  PostGadgetEvent(GadgetAction, this, checked);
  return true;
}
