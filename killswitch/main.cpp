// killswitch: a window "Corvane" showing the splash picture with a "Close"
// button, while Alt+P, pressed anywhere, force-ends the game's processes.
// One thread: the hook on the window runs inside the wait for events.
#include <windows.h>

#include <memory>

#include "hotkey.h"
#include "platform/event.h"
#include "platform/gadget.h"
#include "platform/graphics.h"
#include "platform/incbin.h"
#include "platform/loader.h"
#include "platform/runtime.h"
#include "platform/win32/dll_search.h"
#include "platform/win32/start.h"
#include "splash_jpg.h"

namespace {

// Program-wide, like the hook's previous window procedure.
TGadget* canvas = nullptr;

constexpr int kWindowWidth = 600;
constexpr int kWindowHeight = 330;
constexpr int kWindowStyle = WindowTitleBar | WindowResizable;
constexpr int kCloseButtonStyle = ButtonPushLike;  // on a push button this changes nothing

void KillSwitchMain() {
  IncbinAdd("Splash.jpg", splash_jpg, splash_jpg_size);

  static TPixmapLoaderJPG jpegLoader;
  StartWin32Platform({&jpegLoader});

  LookUpRegisterHotKey();
  SetAppTitle("Corvane");

  // Centred on a rectangle of the work area's size at the screen's origin;
  // the work area's own origin is not added.
  TGadget* desktop = GUIDriver()->Desktop();
  const int y = desktop->ClientHeight() / 2 - kWindowHeight / 2;
  const int x = desktop->ClientWidth() / 2 - kWindowWidth / 2;
  TGadget* window =
      GUIDriver()->CreateGadget(GadgetWindow, "Corvane", x, y, kWindowWidth, kWindowHeight, nullptr, kWindowStyle);

  // As large as the window's outer size, so it reaches past the client area
  // on the right and at the bottom; the rest is clipped.
  canvas = GUIDriver()->CreateGadget(GadgetCanvas, "", 0, 0, kWindowWidth, kWindowHeight, window, 0);
  canvas->AttachGraphics(kGraphicsBackBuffer);

  window->SetColor(0, 0, 0);
  previousWindowProc = InstallWindowHook(window, KillHotkeyHook);
  canvas->SetLayout(EdgeFixed, EdgeFixed, EdgeFixed, EdgeFixed);
  SetGraphics(canvas->CanvasGraphics());
  canvas->Activate(ActivateFocus);

  // Decoded once and held; every paint copies it again. The first frame on
  // the screen comes from the first GadgetPaint, not from this draw. The
  // drawing layer starts each frame from black, so the canvas below and
  // right of the picture shows black.
  const std::unique_ptr<TPixmap> splash = LoadPixmap("incbin::Splash.jpg");
  if (splash) DrawPixmap(*splash, 0, 0);

  TGadget* closeButton = GUIDriver()->CreateGadget(GadgetButton, "Close", 240, 190, 120, 30, canvas, kCloseButtonStyle);

  RegisterKillHotkey(reinterpret_cast<HWND>(window->Query(QueryFrameHandle)));

  for (;;) {
    switch (WaitEvent()) {
      case WindowClose:
      case AppTerminate:
        End(0);
      case GadgetPaint:
        SetGraphics(canvas->CanvasGraphics());
        if (splash) DrawPixmap(*splash, 0, 0);
        Flip(0);
        break;
      case GadgetAction:
        if (CurrentEvent().source == closeButton) End(0);
        break;
      default:
        break;
    }
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  LoadDllsFromSystemFolderOnly();
  return RunMain(KillSwitchMain);
}
