// canvasscroll: an 800 × 600 OpenGL canvas scrolled inside a 320 × 240
// viewport panel with two scroll bars; the status bar shows the offsets.
//
// Scrolling moves the oversized canvas inside the panel, which clips it. The
// picture is drawn into the canvas's back buffer once, at start-up; a paint
// only moves the canvas and presents. The drawing layer keeps that picture
// across presents: a present with nothing drawn since the last one draws the
// retained frame again (platform/graphics.h), and what the picture leaves
// uncovered shows black.
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "platform/event.h"
#include "platform/gadget.h"
#include "platform/graphics.h"
#include "platform/loader.h"
#include "platform/pixmap.h"
#include "platform/runtime.h"
#include "platform/streams.h"
#include "platform/system.h"
#include "platform/utf.h"
#include "platform/win32/dll_search.h"
#include "platform/win32/start.h"

namespace {

constexpr const char* kTitle = "Scrolling Canvas Example";
constexpr const char* kSplashName = "Splash.png";

TPixmapLoaderPNG pngLoader;

// The process's current directory, where the relative name "Splash.png" is
// looked up (not the executable's folder).
std::string CurrentFolder() {
  DWORD size = GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return "the current folder";
  std::u16string folder(size, u'\0');
  DWORD length = GetCurrentDirectoryW(size, reinterpret_cast<wchar_t*>(&folder[0]));
  folder.resize(length < size ? length : 0);
  return Utf16ToUtf8(folder);
}

// Opens and decodes "Splash.png". On failure, why is the bare reason: the
// message around it names the file and the folder already, so the reason
// of a failed open is the C library's text for it alone (the stream's own
// reason would name the file a second time).
std::unique_ptr<TPixmap> LoadSplash(std::string* why) {
  errno = 0;
  std::unique_ptr<TStream> stream = OpenStream(kSplashName);
  if (!stream) {
    const int error = errno;  // left by the open, as nothing since has failed
    *why = error != 0 ? std::strerror(error) : "it cannot be opened";
    return nullptr;
  }
  return LoadPixmap(*stream, why);
}

std::string StatusText(int scrollX, int scrollY) {
  return "ImgX=" + std::to_string(scrollX) + ", ImgY=" + std::to_string(scrollY);
}

void Main() {
  StartWin32Platform({&pngLoader});
  // The caption of the notification box, should the picture fail to load.
  SetAppTitle(kTitle);

  std::string why;
  std::unique_ptr<TPixmap> splash = LoadSplash(&why);
  if (!splash) {
    // Without its picture the demonstration has nothing to scroll: say which
    // file was looked for where, and why it could not be used, then stop.
    SystemDriver()->Notify(std::string("Cannot show ") + kSplashName + " from " + CurrentFolder() + ": " +
                               why + ".",
                           true);
    End(1);
  }

  TGUIDriver* gui = GUIDriver();
  TGadget* mainWindow = gui->CreateGadget(GadgetWindow, kTitle, 100, 10, 400, 400, nullptr,
                                          WindowTitleBar | WindowResizable | WindowMenu | WindowStatus);
  TGadget* viewportPanel =
      gui->CreateGadget(GadgetPanel, "", 30, 20, 320, 240, mainWindow, PanelBorder | PanelActive);
  TGadget* scrollCanvas = gui->CreateGadget(GadgetCanvas, "", 0, 0, 800, 600, viewportPanel, 0);
  if (scrollCanvas->CanvasGraphics() == nullptr) {
    // The canvas is all the demonstration shows: without OpenGL (a display
    // without it, a remote session) say so, and why, in a box the user
    // sees, then stop.
    SystemDriver()->Notify("Cannot show the canvas: it needs OpenGL, and none can be had here (" +
                               scrollCanvas->GraphicsFailure() + ").",
                           true);
    End(1);
  }

  SetGraphics(scrollCanvas->CanvasGraphics());
  DrawPixmap(*splash, 0, 0);

  int scrollX = 0;
  int scrollY = 0;

  // A scroll bar (the two low bits cleared) that is vertical.
  TGadget* verticalSlider =
      gui->CreateGadget(GadgetSlider, "", viewportPanel->GetWidth() + 30, 20, 20, viewportPanel->GetHeight(),
                        mainWindow, SliderScrollBar | SliderVertical);
  TGadget* horizontalSlider =
      gui->CreateGadget(GadgetSlider, "", 30, viewportPanel->GetHeight() + 20, viewportPanel->GetWidth(), 20,
                        mainWindow, SliderScrollBar | SliderHorizontal);
  verticalSlider->SetRange(viewportPanel->GetHeight(), 600);
  horizontalSlider->SetRange(viewportPanel->GetWidth(), 800);

  for (;;) {
    WaitEvent();
    const TEvent& event = CurrentEvent();
    switch (event.id) {
      case WindowClose:
        End(0);
      case GadgetAction:
        if (event.source == horizontalSlider) {
          scrollX = event.data;
        } else if (event.source == verticalSlider) {
          scrollY = event.data;
        }
        // The canvas moves with the paint this asks for, not here.
        scrollCanvas->Activate(ActivateRedraw);
        break;
      case GadgetPaint:
        SetGraphics(scrollCanvas->CanvasGraphics());
        scrollCanvas->SetShape(-scrollX, -scrollY, scrollCanvas->GetWidth(), scrollCanvas->GetHeight());
        Flip(-1);
        break;
      default:
        break;
    }
    mainWindow->SetStatusText(StatusText(scrollX, scrollY));
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  LoadDllsFromSystemFolderOnly();
  return RunMain(Main);
}
