// killswitch after start-up: its window, gadgets, icon, background and the
// hotkey it holds, read from outside the process.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "testkit/icon.h"
#include "testkit/killswitch_driver.h"
#include "testkit/process.h"
#include "testkit/screen.h"
#include "testkit/wait.h"
#include "testkit/window.h"

namespace {

using namespace killswitch_driver;

class KillSwitchStartup : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(app.Start(), ""); }
  TKillSwitch app;
};

TEST_F(KillSwitchStartup, WindowIsCentredOnTheWorkAreaSizeWithItsStyle) {
  // Centred on a rectangle of the work area's size at the screen's origin.
  RECT work;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  const LONG w = work.right - work.left;
  const LONG h = work.bottom - work.top;
  RECT outer;
  GetWindowRect(app.window, &outer);
  EXPECT_EQ(outer.left, w / 2 - 300);
  EXPECT_EQ(outer.top, h / 2 - 165);
  EXPECT_EQ(outer.right - outer.left, 600);
  EXPECT_EQ(outer.bottom - outer.top, 330);

  const DWORD expectedStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX |
                              WS_THICKFRAME | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE;
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(app.window, GWL_STYLE)), expectedStyle);
  // NOTE: the system itself adds WS_EX_WINDOWEDGE to every window with a
  // caption or a sizing border; nothing else may be there.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(app.window, GWL_EXSTYLE)) & ~WS_EX_WINDOWEDGE, 0u);
  EXPECT_EQ(GetMenu(app.window), nullptr);
  // The title goes through the hook's 8-bit procedure on its way back.
  EXPECT_EQ(testkit::WindowText(app.window), kTitle);
}

TEST_F(KillSwitchStartup, CanvasCoversTheWindowAndHoldsTheCloseButton) {
  ASSERT_EQ(GetParent(app.canvas), app.window);
  EXPECT_EQ(testkit::ClassName(app.canvas), L"PlatformCanvas");
  const RECT canvas = RectInParent(app.canvas);
  EXPECT_EQ(canvas.left, 0);
  EXPECT_EQ(canvas.top, 0);
  EXPECT_EQ(canvas.right - canvas.left, 600);
  EXPECT_EQ(canvas.bottom - canvas.top, 330);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(app.canvas, GWL_STYLE)),
            static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS));
  // Under Wine the canvas is transparent, so that Wine keeps the window's
  // pixels beneath it (platform/win32/src/gl_driver.h).
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(app.canvas, GWL_EXSTYLE)),
            static_cast<DWORD>(testkit::IsWine() ? WS_EX_TRANSPARENT : 0));

  const RECT button = RectInParent(app.button);
  EXPECT_EQ(button.left, 240);
  EXPECT_EQ(button.top, 190);
  EXPECT_EQ(button.right - button.left, 120);
  EXPECT_EQ(button.bottom - button.top, 30);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(app.button, GWL_STYLE)),
            static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | BS_PUSHBUTTON | BS_MULTILINE));
  EXPECT_EQ(GetDlgCtrlID(app.button), 0);

  // The canvas was given the keyboard focus at start-up.
  GUITHREADINFO gui{};
  gui.cbSize = sizeof gui;
  ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(app.window, nullptr), &gui));
  EXPECT_EQ(gui.hwndFocus, app.canvas);
}

// The kit gives its window class the executable's icon 101, large and
// small; the window shows them in its caption and the taskbar. The test
// variant draws its class's icons from inside (as frame capture does), so
// this holds under Wine too, where another process cannot read them.
TEST(KillSwitchIcon, WindowClassShowsIconGroup101) {
  const std::wstring captures = testkit::NewTempFolder(L"killswitch-icons");
  {
    TKillSwitch probe;
    ASSERT_EQ(probe.Start(L"killswitch_probe.exe", {{L"PLATFORM_FRAME_CAPTURE", captures}}), "");
    ASSERT_TRUE(testkit::WaitUntil([&] { return testkit::ReadFrameCount(captures) >= 1; }, kStepMs))
        << "killswitch_probe presented no frame within " << kStepMs << " ms";

    HMODULE exe = LoadLibraryExW(BesideTests(L"killswitch.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(exe, nullptr);
    const struct {
      const wchar_t* file;
      int size;
    } shown[] = {{L"icon-large.ppm", GetSystemMetrics(SM_CXICON)}, {L"icon-small.ppm", 16}};
    for (const auto& icon : shown) {
      testkit::TPpmImage image;
      ASSERT_TRUE(testkit::ReadPPM(captures + L"\\" + icon.file, image))
          << "the window class has no " << icon.size << "-pixel icon";
      HICON ours = static_cast<HICON>(LoadImageW(exe, MAKEINTRESOURCEW(101), IMAGE_ICON, icon.size, icon.size, 0));
      ASSERT_NE(ours, nullptr);
      const std::vector<std::uint8_t> expected = testkit::IconRGB(ours, icon.size);
      DestroyIcon(ours);
      ASSERT_FALSE(expected.empty());
      EXPECT_EQ(image.width, icon.size);
      EXPECT_TRUE(image.rgb == expected) << "the " << icon.size << "-pixel icon is not icon 101's";
    }
    FreeLibrary(exe);
  }
  for (const wchar_t* file : {L"frame-latest.ppm", L"frame-count.txt", L"icon-large.ppm", L"icon-small.ppm"}) {
    DeleteFileW((captures + L"\\" + file).c_str());
  }
  RemoveDirectoryW(captures.c_str());
}

TEST_F(KillSwitchStartup, HoldsAltPSystemWide) {
  // Another registration of Alt+P (here, for this thread) is refused while
  // killswitch holds it.
  const BOOL registered = RegisterHotKey(nullptr, 1, MOD_ALT, 0x50);
  const DWORD error = GetLastError();
  if (registered) UnregisterHotKey(nullptr, 1);
  EXPECT_FALSE(registered);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_HOTKEY_ALREADY_REGISTERED));
}

// The window's own background shows wherever the canvas does not cover it;
// with the canvas hidden that is the whole client area.
TEST_F(KillSwitchStartup, WindowBackgroundIsBlack) {
  ShowWindow(app.canvas, SW_HIDE);
  RedrawWindow(app.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  RECT client;
  GetClientRect(app.window, &client);
  MapWindowPoints(app.window, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
  const POINT probes[] = {{client.left + 5, client.top + 5},
                          {(client.left + client.right) / 2, (client.top + client.bottom) / 2},
                          {client.right - 5, client.bottom - 5}};
  HDC screen = GetDC(nullptr);
  for (const POINT& at : probes) {
    COLORREF colour = CLR_INVALID;
    testkit::WaitUntil(
        [&] {
          colour = GetPixel(screen, at.x, at.y);
          return colour == RGB(0, 0, 0);
        },
        3000);
    EXPECT_EQ(colour, RGB(0, 0, 0)) << "at " << at.x << "," << at.y;
  }
  ReleaseDC(nullptr, screen);
}

}  // namespace
