// The part every native gadget shares: the pointer from an HWND back to its
// gadget, moving child windows, text, and the helpers of gui_gadget.h.
#include "gui_gadget.h"

#include <algorithm>
#include <vector>

#include "gui.h"
#include "message_pump.h"
#include "platform/event.h"
#include "platform/win32/errors.h"
#include "runtime_start.h"
#include "win32_state.h"

void PostGadgetEvent(int id, TGadget* source, int data, int mods, int x, int y) {
  TEvent event;
  event.id = id;
  event.source = source;
  event.data = data;
  event.mods = mods;
  event.x = x;
  event.y = y;
  PostEvent(event);
  MessagePump().ServeProgram();
}

int KeyboardModifiers() {
  int mods = 0;
  if (GetKeyState(VK_SHIFT) < 0) mods |= ModifierShift;
  if (GetKeyState(VK_CONTROL) < 0) mods |= ModifierCtrl;
  if (GetKeyState(VK_MENU) < 0) mods |= ModifierAlt;
  return mods;
}

bool ForwardChildNotify(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_COMMAND && message != WM_HSCROLL && message != WM_VSCROLL) return false;
  if (lParam == 0) return false;  // a menu or accelerator command, or a window's own scroll bar
  TWindowsGadget* control = TWindowsGadget::FromHandle(reinterpret_cast<HWND>(lParam));
  return control != nullptr && control->OnParentNotify(message, wParam);
}

HINSTANCE ModuleInstance() { return GetModuleHandleW(nullptr); }

RECT WorkArea() {
  RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

namespace {

std::vector<TWindowsGadget*>& KitGadgets() { return Win32State().gadgets; }

}  // namespace

TWindowsGadget::TWindowsGadget(int gadgetClass, const std::string& text, int x, int y, int width, int height,
                               TGadget* parent, int style)
    : TGadget(gadgetClass, text, x, y, width, height, parent, style) {
  KitGadgets().push_back(this);
}

TWindowsGadget::~TWindowsGadget() {
  std::vector<TWindowsGadget*>& gadgets = KitGadgets();
  gadgets.erase(std::find(gadgets.begin(), gadgets.end(), this));
}

TWindowsGadget* TWindowsGadget::Of(TGadget* gadget) {
  for (TWindowsGadget* known : KitGadgets()) {
    if (known == gadget) return known;
  }
  return nullptr;
}

// Looked up in the kit's list rather than tagged on the window, at every
// message of the kit's windows: the system's controls (BUTTON, SCROLLBAR)
// have no room of the kit's, their user data belongs to their user, and
// NOTE: under Wine each GetPropW is a round trip to the Wine server, several
// of them in every step of a thumb drag. A program has a handful of
// gadgets; the newest is looked at first, so a handle the system gave again
// after its window was destroyed finds the gadget made for it.
TWindowsGadget* TWindowsGadget::FromHandle(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  const std::vector<TWindowsGadget*>& gadgets = KitGadgets();
  for (auto known = gadgets.rbegin(); known != gadgets.rend(); ++known) {
    if ((*known)->hwnd_ == hwnd) return *known;
  }
  return nullptr;
}

// An exception that nothing in the gadget handles is reported here, where
// the system's dispatch of a callback would swallow it (runtime_start.h).
LRESULT CALLBACK TWindowsGadget::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallReportingExceptions(MessageProc, hwnd, message, wParam, lParam);
}

LRESULT CALLBACK TWindowsGadget::MessageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    static_cast<TWindowsGadget*>(create->lpCreateParams)->Attach(hwnd);
  }
  TWindowsGadget* gadget = FromHandle(hwnd);
  if (gadget == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_DESTROY) {
    for (TGadget* child : gadget->Children()) {
      if (TWindowsGadget* native = Of(child)) native->OnParentDestroy();
    }
  }
  return gadget->OnMessage(message, wParam, lParam);
}

void TWindowsGadget::Attach(HWND hwnd) { hwnd_ = hwnd; }

void TWindowsGadget::NoteFailure(const char* step, DWORD error) {
  std::string failure = step;
  failure += ": ";
  failure += SystemErrorText(error);
  NoteFailure(failure);
}

void TWindowsGadget::NoteFailure(const std::string& failure) {
  if (createFailure_.empty()) createFailure_ = failure;
}

void TWindowsGadget::Detach() { hwnd_ = nullptr; }

void TWindowsGadget::SetBackground(int red, int green, int blue) {
  if (background_ != nullptr) DeleteObject(background_);
  background_ = CreateSolidBrush(RGB(red, green, blue));
  if (hwnd_ != nullptr) InvalidateRect(hwnd_, nullptr, TRUE);
}

bool TWindowsGadget::EraseBackground(HDC dc) {
  if (background_ == nullptr) return false;
  RECT client;
  GetClientRect(hwnd_, &client);
  FillRect(dc, &client, background_);
  return true;
}

int TWindowsGadget::ClientWidth() const {
  if (hwnd_ == nullptr) return TGadget::ClientWidth();
  RECT client;
  GetClientRect(hwnd_, &client);
  return client.right;
}

int TWindowsGadget::ClientHeight() const {
  if (hwnd_ == nullptr) return TGadget::ClientHeight();
  RECT client;
  GetClientRect(hwnd_, &client);
  return client.bottom;
}

std::uintptr_t TWindowsGadget::Query(int what) {
  if (what == QueryFrameHandle || what == QueryClientHandle) return reinterpret_cast<std::uintptr_t>(hwnd_);
  return 0;
}

void TWindowsGadget::SetText(const std::string& text) {
  TGadget::SetText(text);
  if (hwnd_ != nullptr) SetWindowTextW(hwnd_, Wide(text).c_str());
}

// NOTE: a canvas moved (canvasscroll's scrolling) is presented whole right
// after, so the system need not copy what it showed. Under Wine that copy is
// made in the top-level window's surface, which lies beneath the canvas
// there (CanvasExtendedStyle), and was put on the screen over the frames
// presented during a drag: the kept frame, dragged along and smeared.
void TWindowsGadget::ApplyShape(const TRect& rect) {
  if (hwnd_ == nullptr) return;
  const UINT copy = Class() == GadgetCanvas ? SWP_NOCOPYBITS : 0;
  SetWindowPos(hwnd_, nullptr, rect.x, rect.y, rect.width, rect.height, SWP_NOZORDER | SWP_NOACTIVATE | copy);
}
