// killswitch on a display without OpenGL (scripts/test-wine <name>-nogl):
// it runs on without its picture, the canvas black with the "Close" button
// on it, and Alt+P ends the game and says so as ever.
#include <windows.h>

#include <gtest/gtest.h>

#include "testkit/killswitch_driver.h"
#include "testkit/opengl_display.h"
#include "testkit/process.h"
#include "testkit/screen.h"
#include "testkit/wait.h"
#include "testkit/window.h"

namespace {

using namespace killswitch_driver;

// Pixels of the canvas outside the "Close" button that the screen does not
// show black; -1 when the screen cannot be read.
long LitCanvasPixels(const TKillSwitch& app) {
  RECT canvas, button;
  GetClientRect(app.canvas, &canvas);
  MapWindowPoints(app.canvas, nullptr, reinterpret_cast<POINT*>(&canvas), 2);
  RECT client;
  GetClientRect(app.window, &client);
  MapWindowPoints(app.window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  IntersectRect(&canvas, &canvas, &client);  // the canvas reaches past the client area
  GetWindowRect(app.button, &button);
  testkit::TPpmImage image;
  if (!testkit::ReadScreen(canvas, image)) return -1;
  long lit = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const POINT at = {canvas.left + x, canvas.top + y};
      if (!PtInRect(&button, at) && image.Pixel(x, y) != 0) ++lit;
    }
  }
  return lit;
}

// A plain white window of the test's own over the given rectangle.
HWND Cover(const RECT& rect) {
  WNDCLASSW coverClass{};
  coverClass.lpfnWndProc = DefWindowProcW;
  coverClass.hInstance = GetModuleHandleW(nullptr);
  coverClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  coverClass.lpszClassName = L"NoOpenGLCover";
  RegisterClassW(&coverClass);
  HWND cover = CreateWindowExW(WS_EX_TOPMOST, coverClass.lpszClassName, L"Cover", WS_POPUP | WS_VISIBLE, rect.left,
                               rect.top, rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                               coverClass.hInstance, nullptr);
  UpdateWindow(cover);
  return cover;
}

TEST(KillSwitchWithoutOpenGL, RunsOnWithoutItsPictureAndAltPEndsTheGame) {
  ASSERT_FALSE(testkit::DisplayOffersOpenGL()) << "needs a display without OpenGL (scripts/test-wine <name>-nogl)";
  TKillSwitch app;
  ASSERT_EQ(app.Start(), "");
  EXPECT_TRUE(app.Running());
  EXPECT_TRUE(IsWindowVisible(app.canvas));
  EXPECT_TRUE(IsWindowVisible(app.button));

  // Black where the picture would be, also once a window that lay over it
  // has gone: nothing of that window is left on the canvas.
  EXPECT_TRUE(testkit::WaitUntil([&] { return LitCanvasPixels(app) == 0; }, kShowMs))
      << LitCanvasPixels(app) << " pixels of the canvas are not black";
  RECT window;
  GetWindowRect(app.window, &window);
  HWND cover = Cover(window);
  testkit::PumpUntil([] { return false; }, 500);
  DestroyWindow(cover);
  EXPECT_TRUE(testkit::WaitUntil([&] { return LitCanvasPixels(app) == 0; }, 1000))
      << LitCanvasPixels(app) << " pixels of the canvas are not black once the cover went";

  TGameFolder games;
  testkit::TProcess game;
  HWND gameWindow = games.Start(L"EliteDangerous64.exe", &game);
  ASSERT_NE(gameWindow, nullptr);
  SetForegroundWindow(gameWindow);
  testkit::WaitUntil([&] { return GetForegroundWindow() == gameWindow; }, 5000);
  PressWithAlt(0x50);
  HWND box = app.WaitNewMessageBox({}, kStepMs);
  ASSERT_NE(box, nullptr) << "no box after Alt+P";
  EXPECT_EQ(testkit::MessageBoxText(box), L"Elite Dangerous Process killed!");
  EXPECT_EQ(testkit::WaitShownOnScreen(box, kShowMs), "");
  EXPECT_EQ(WaitForSingleObject(game.handle, kExitMs), WAIT_OBJECT_0) << "the game still runs";
  EXPECT_TRUE(testkit::CloseMessageBox(box));

  EXPECT_TRUE(app.Running());
  PostMessageW(app.window, WM_CLOSE, 0, 0);
  DWORD code = 1;
  ASSERT_TRUE(app.WaitExit(kExitMs, &code));
  EXPECT_EQ(code, 0u);
}

}  // namespace
