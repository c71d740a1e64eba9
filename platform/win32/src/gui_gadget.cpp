// The part every native gadget shares: the pointer from an HWND back to its
// gadget, moving child windows, text, and the helpers of gui_common.h.
#include "gui_common.h"

#include <commctrl.h>  // after windows.h, which it needs

#include "platform/event.h"
#include "platform/utf.h"
#include "platform/win32/gui.h"

namespace {
// A window property rather than GWLP_USERDATA: the kit also tags the system's
// controls (BUTTON, SCROLLBAR), whose user data belongs to their user.
constexpr wchar_t kGadgetProperty[] = L"PlatformGadget";
}  // namespace

std::wstring WideText(const std::string& text) {
  const std::u16string wide = Utf8ToUtf16(text);
  return std::wstring(wide.begin(), wide.end());
}

void PostGadgetEvent(int id, TGadget* source, int data, int mods, int x, int y) {
  TEvent event;
  event.id = id;
  event.source = source;
  event.data = data;
  event.mods = mods;
  event.x = x;
  event.y = y;
  PostEvent(event);
}

int KeyboardModifiers() {
  int mods = 0;
  if (GetKeyState(VK_SHIFT) < 0) mods |= 1;
  if (GetKeyState(VK_CONTROL) < 0) mods |= 2;
  if (GetKeyState(VK_MENU) < 0) mods |= 4;
  return mods;
}

bool ForwardChildNotify(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_COMMAND && message != WM_HSCROLL && message != WM_VSCROLL) return false;
  if (lParam == 0) return false;  // a menu or accelerator command, or a window's own scroll bar
  TWindowsGadget* control = TWindowsGadget::FromHandle(reinterpret_cast<HWND>(lParam));
  return control != nullptr && control->OnParentNotify(message, wParam);
}

HINSTANCE ModuleInstance() { return GetModuleHandleW(nullptr); }

void RegisterGUIClasses() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  const HINSTANCE instance = ModuleInstance();

  // LoadIconW gives the icon group's image in the system's large size;
  // LoadImageW picks the 16 × 16 one for the caption and the taskbar.
  HICON icon = LoadIconW(instance, MAKEINTRESOURCEW(kApplicationIconId));
  HICON smallIcon = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(kApplicationIconId), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
  if (icon == nullptr) icon = LoadIconW(nullptr, IDI_APPLICATION);

  WNDCLASSEXW window = {};
  window.cbSize = sizeof window;
  window.style = CS_HREDRAW | CS_VREDRAW;
  window.lpfnWndProc = TWindowsWindow::WindowProc;
  window.hInstance = instance;
  window.hIcon = icon;
  window.hIconSm = smallIcon;
  window.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window.lpszClassName = kWindowClassName;
  RegisterClassExW(&window);

  WNDCLASSEXW panel = {};
  panel.cbSize = sizeof panel;
  panel.lpfnWndProc = TWindowsPanel::WindowProc;
  panel.hInstance = instance;
  panel.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  panel.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  panel.lpszClassName = kPanelClassName;
  RegisterClassExW(&panel);

  // A canvas keeps one device context for its life (CS_OWNDC): its OpenGL
  // context is bound to the pixel format set on that DC. No background
  // brush: the canvas never erases, OpenGL covers it all. Redrawn whole on
  // every size change, because a GL frame is always presented whole.
  WNDCLASSEXW canvas = panel;
  canvas.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  canvas.hbrBackground = nullptr;
  canvas.lpszClassName = kCanvasClassName;
  RegisterClassExW(&canvas);
}

TWindowsGadget* TWindowsGadget::FromHandle(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  return static_cast<TWindowsGadget*>(GetPropW(hwnd, kGadgetProperty));
}

void TWindowsGadget::Attach(HWND hwnd) {
  hwnd_ = hwnd;
  SetPropW(hwnd, kGadgetProperty, static_cast<HANDLE>(this));
}

void TWindowsGadget::Detach() {
  if (hwnd_ == nullptr) return;
  RemovePropW(hwnd_, kGadgetProperty);
  hwnd_ = nullptr;
}

std::uintptr_t TWindowsGadget::Query(int what) {
  if (what == QueryFrameHandle || what == QueryClientHandle) return reinterpret_cast<std::uintptr_t>(hwnd_);
  return 0;
}

void TWindowsGadget::SetText(const std::string& text) {
  TGadget::SetText(text);
  if (hwnd_ != nullptr) SetWindowTextW(hwnd_, WideText(text).c_str());
}

void TWindowsGadget::ApplyShape(const TRect& rect) {
  if (hwnd_ == nullptr) return;
  SetWindowPos(hwnd_, nullptr, rect.x, rect.y, rect.width, rect.height, SWP_NOZORDER | SWP_NOACTIVATE);
}
