// The kit's Windows driver: makes the gadgets of each class, owns the
// desktop gadget, and is installed by StartWin32Platform.
#include "gui_gadget.h"

#include <commctrl.h>  // after windows.h, which it needs

#include "gui.h"
#include "platform/runtime.h"
#include "platform/win32/errors.h"
#include "win32_state.h"

namespace {

// A class registered before (by an earlier start in this process) is
// already there, which is as good.
void Register(const WNDCLASSEXW& windowClass) {
  if (RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS) return;
  const DWORD error = GetLastError();
  std::string text = "cannot register the window class ";
  text += Narrow(windowClass.lpszClassName, wcslen(windowClass.lpszClassName));
  text += ": ";
  text += SystemErrorText(error);
  RaiseRuntimeError(text);
}

const char* KindName(int gadgetClass) {
  switch (gadgetClass) {
    case GadgetWindow: return "window";
    case GadgetButton: return "button";
    case GadgetPanel: return "panel";
    case GadgetCanvas: return "canvas";
    case GadgetSlider: return "slider";
    default: return "gadget";
  }
}

}  // namespace

// The window class carries the executable's icon 101 when it has one, the
// system's application icon when not.
void RegisterGUIClasses() {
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
  window.lpfnWndProc = TWindowsGadget::WindowProc;
  window.hInstance = instance;
  window.hIcon = icon;
  window.hIconSm = smallIcon;
  window.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window.lpszClassName = kWindowClassName;
  Register(window);

  WNDCLASSEXW panel = {};
  panel.cbSize = sizeof panel;
  panel.lpfnWndProc = TWindowsGadget::WindowProc;
  panel.hInstance = instance;
  panel.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  panel.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  panel.lpszClassName = kPanelClassName;
  Register(panel);

  // A canvas keeps one device context for its life (CS_OWNDC): its OpenGL
  // context is bound to the pixel format set on that DC. No background
  // brush: the canvas never erases, OpenGL covers it all. Redrawn whole on
  // every size change, because a GL frame is always presented whole.
  WNDCLASSEXW canvas = panel;
  canvas.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  canvas.hbrBackground = nullptr;
  canvas.lpszClassName = kCanvasClassName;
  Register(canvas);
}

TWindowsDesktop::TWindowsDesktop()
    : TGadget(GadgetDesktop, "", WorkArea().left, WorkArea().top, WorkArea().right - WorkArea().left,
              WorkArea().bottom - WorkArea().top, nullptr, 0) {}

int TWindowsDesktop::ClientWidth() const {
  const RECT work = WorkArea();
  return work.right - work.left;
}

int TWindowsDesktop::ClientHeight() const {
  const RECT work = WorkArea();
  return work.bottom - work.top;
}

std::uintptr_t TWindowsDesktop::Query(int what) {
  if (what == QueryFrameHandle || what == QueryClientHandle) return reinterpret_cast<std::uintptr_t>(GetDesktopWindow());
  return 0;
}

TWindowsGUIDriver::TWindowsGUIDriver() = default;

TGadget* TWindowsGUIDriver::CreateGadget(int gadgetClass, const std::string& text, int x, int y, int width,
                                         int height, TGadget* parent, int style) {
  if (gadgetClass == GadgetDesktop) return &desktop_;
  auto* nativeParent = parent == &desktop_ ? nullptr : TWindowsGadget::Of(parent);

  TWindowsGadget* gadget = nullptr;
  switch (gadgetClass) {
    case GadgetWindow: {
      // A window made in another window is owned by it (stays above it),
      // but is no part of its layout.
      const HWND owner = nativeParent != nullptr ? nativeParent->Handle() : nullptr;
      gadget = new TWindowsWindow(text, x, y, width, height, parent == &desktop_ ? parent : nullptr, owner, style);
      break;
    }
    case GadgetButton:
      if (nativeParent != nullptr) gadget = new TWindowsButton(text, x, y, width, height, nativeParent, style);
      break;
    case GadgetPanel:
    case GadgetCanvas:
      if (nativeParent != nullptr) {
        gadget = new TWindowsPanel(gadgetClass, text, x, y, width, height, nativeParent, style);
      }
      break;
    case GadgetSlider:
      if (nativeParent != nullptr) gadget = new TWindowsSlider(x, y, width, height, nativeParent, style);
      break;
    default:
      return nullptr;
  }
  if (gadget == nullptr) return nullptr;  // a child without a native parent
  // A gadget whose making failed stays in its parent's tree (the core keeps
  // it there) but is not handed out: the program, which does not check,
  // gets the runtime's error with the system's reason instead of a null it
  // would use far from here.
  if (!gadget->CreateFailure().empty() || gadget->Handle() == nullptr) {
    std::string text = "cannot create the ";
    text += KindName(gadgetClass);
    text += ": ";
    text += gadget->CreateFailure().empty() ? "no window was made" : gadget->CreateFailure();
    RaiseRuntimeError(text);
  }
  return gadget;
}

void StartWin32GUI() {
  TWin32State& state = Win32State();
  if (state.gui == nullptr) {
    // The status bar is one of the common controls' bar classes.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    RegisterGUIClasses();
    state.gui = new TWindowsGUIDriver();
  }
  SetGUIDriver(state.gui);
}
