// What the GUI driver's tests share: a fixture that starts the kit and
// empties the event queue, pumping the thread's messages, taking the events
// they raised, and reading native rectangles back.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/gadget.h"
#include "gui.h"  // the backend's own classes, through platform_win32_internals
#include "platform/win32/start.h"

#include "testkit/thread.h"
#include "testkit/wait.h"
#include "testkit/window.h"

// The two window styles the programs use: killswitch's frame (a title bar
// and a sizing border) and canvasscroll's, which adds the menu and status bars.
constexpr int kResizableFrame = WindowTitleBar | WindowResizable;
constexpr int kFullFrame = WindowTitleBar | WindowResizable | WindowMenu | WindowStatus;

// The bound of a wait for WaitEvent, kept by a testkit::TWatchdog: WaitEvent
// itself waits as long as no event comes.
constexpr DWORD kWaitEventMs = 15000;

inline HWND NativeHandle(TGadget* gadget) { return reinterpret_cast<HWND>(gadget->Query(QueryFrameHandle)); }

using testkit::PumpMessages;

// Pumps until condition holds or two seconds have passed, for what the
// system does asynchronously (NOTE: Wine's X11 driver applies some size and
// position changes only when the X server answers).
inline bool PumpUntil(const std::function<bool()>& condition) { return testkit::PumpUntil(condition, 2000); }

inline std::vector<TEvent> TakeEvents() {
  PumpMessages();
  std::vector<TEvent> events;
  TEvent event;
  while (EventQueue().Take(event)) events.push_back(event);
  return events;
}

inline std::vector<TEvent> EventsWithId(const std::vector<TEvent>& events, int id) {
  std::vector<TEvent> found;
  for (const TEvent& event : events) {
    if (event.id == id) found.push_back(event);
  }
  return found;
}

// The thumb of a scroll bar of this process, in screen coordinates.
inline POINT ThumbCentre(HWND bar) {
  SCROLLBARINFO info = {};
  info.cbSize = sizeof info;
  GetScrollBarInfo(bar, OBJID_CLIENT, &info);
  return {info.rcScrollBar.left + (info.xyThumbTop + info.xyThumbBottom) / 2,
          (info.rcScrollBar.top + info.rcScrollBar.bottom) / 2};
}

// A child window's rectangle in its parent's client coordinates.
inline TRect ChildRect(HWND child) {
  const RECT rect = testkit::RectIn(child);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

inline TRect ScreenRect(HWND hwnd) {
  RECT rect;
  GetWindowRect(hwnd, &rect);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

inline std::ostream& operator<<(std::ostream& out, const TRect& r) {
  return out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartWin32Platform();
    PumpMessages();
    EventQueue().Clear();
  }

  // Windows stay as they are after the test: the kit keeps its gadgets
  // until the process ends, and each new window comes up on top of the last
  // test's. (NOTE: Wine without a window manager waits two seconds for one
  // whenever a top-level window is destroyed, hidden or moved off the screen.)
  void TearDown() override {
    PumpMessages();
    EventQueue().Clear();
  }

  TGadget* MakeWindow(int x, int y, int width, int height, int style, const std::string& title = "Test") {
    return GUIDriver()->CreateGadget(GadgetWindow, title, x, y, width, height, GUIDriver()->Desktop(), style);
  }

  TGadget* Make(int gadgetClass, TGadget* parent, int x, int y, int width, int height, int style,
                const std::string& text = "") {
    return GUIDriver()->CreateGadget(gadgetClass, text, x, y, width, height, parent, style);
  }

  // Pumps until the messages of creating and showing have been handled and
  // forgets the events they raised.
  void Settle() {
    PumpMessages();
    EventQueue().Clear();
  }
};
