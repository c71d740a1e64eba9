// Drives a running canvasscroll from outside, as a user would: its windows
// found by class and shape, its status bar and scroll bars read across the
// process boundary, scroll-bar input sent the way the system sends it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "testkit/process.h"
#include "testkit/screen.h"
#include "testkit/wait.h"
#include "testkit/window.h"

namespace canvasscroll_driver {

constexpr wchar_t kTitle[] = L"Scrolling Canvas Example";
constexpr DWORD kStartMs = 20000;  // Wine's first OpenGL context in a fresh prefix is slow
constexpr DWORD kEventMs = 10000;

// A block of memory in another process. Status-bar messages are not
// marshalled between processes (only the system's own text messages, such
// as WM_GETTEXT, are), so their text buffer must live in the target.
class TRemoteBuffer {
 public:
  TRemoteBuffer(HANDLE process, std::size_t bytes);
  ~TRemoteBuffer();
  TRemoteBuffer(const TRemoteBuffer&) = delete;
  TRemoteBuffer& operator=(const TRemoteBuffer&) = delete;

  explicit operator bool() const { return address_ != nullptr; }
  LPARAM Address() const { return reinterpret_cast<LPARAM>(address_); }
  bool Write(const void* data, std::size_t size);
  bool Read(void* data, std::size_t size) const;

 private:
  HANDLE process_;
  void* address_;
  std::size_t bytes_;
};

// SendMessage that gives up on a program that stopped answering, instead of
// hanging the test.
bool Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result = nullptr);

// The text of the status bar's first part; "<unreadable>" when it cannot be read.
std::wstring StatusBarText(HANDLE process, HWND statusBar);

bool SetStatusBarText(HANDLE process, HWND statusBar, const std::wstring& text);

struct TScrollState {
  int min = -1;
  int max = -1;
  int page = -1;
  int position = -1;
};

TScrollState ScrollState(HWND bar);

using testkit::RectIn;

bool Vertical(HWND bar);

// Whether process pid has a top-level window titled like the program's
// other than a message box.
bool HasMainWindow(DWORD pid);

// One canvasscroll process, started in a folder of its own, and its windows.
class TCanvasScroll {
 public:
  // picture: a file of canvas-fixtures to put there as Splash.png (empty:
  // none); probe: start the test variant, which records its frames there.
  bool Start(const std::wstring& picture, bool probe);

  // Starts the program with Splash.png holding bytes.
  bool StartWithSplashBytes(const std::string& bytes);

  static std::wstring FixturePath(const std::wstring& picture);

  bool Launch(bool probe);

  // Finds the main window and its gadgets; false when they did not all appear.
  bool FindWindows();

  ~TCanvasScroll();

  const testkit::TProcess& Process() const { return process_; }
  const std::wstring& Folder() const { return folder_; }
  std::wstring SplashPath() const { return folder_ + L"\\Splash.png"; }

  std::wstring Status() const { return StatusBarText(process_.handle, statusBar); }
  long Frames() const { return testkit::ReadFrameCount(folder_); }
  // NOTE: under Wine the file could not be read at times while the program
  // replaced it with the next frame's, so a failed read is tried again.
  bool LastFrame(testkit::TPpmImage& image) const {
    return testkit::WaitUntil([&] { return testkit::ReadPPM(folder_ + L"\\frame-latest.ppm", image); }, 2000);
  }
  // The canvas's top-left corner in the viewport panel's client area.
  POINT CanvasOrigin() const {
    const RECT rect = RectIn(canvas, panel);
    return {rect.left, rect.top};
  }

  // What the system sends a scroll bar's parent when the user works the bar:
  // WM_HSCROLL or WM_VSCROLL with the request and the bar's handle.
  bool Scroll(HWND bar, int request, int position = 0) const;

  // Waits until the program has handled every event raised so far: the
  // status bar is given a marker, then an event the program ignores (a
  // mouse move over the canvas) is posted behind them; the program rewrites
  // the status text after each event it takes, in order. Returns the text,
  // or the marker "-" when the program did not rewrite it in time.
  std::wstring Settle() const;

  // Waits until nothing more is on its way: no part of the canvas waits to
  // be painted and no frame came between two rounds through the loop. (The
  // canvas's move in a paint can expose parts of the panel, and so ask for
  // one more paint.)
  bool Quiet() const;

  HWND window = nullptr;
  HWND statusBar = nullptr;
  HWND panel = nullptr;
  HWND canvas = nullptr;
  HWND horizontalBar = nullptr;
  HWND verticalBar = nullptr;

 private:
  static std::wstring MakeFolder() { return testkit::NewTempFolder(L"canvasscroll-test"); }

  // The canvas is the 800 × 600 child inside the panel; the scroll bars are
  // told apart by their SBS_VERT style.
  void FindChildren();

  static BOOL CALLBACK SortChild(HWND child, LPARAM self);

  std::wstring folder_;
  testkit::TProcess process_;
};

}  // namespace canvasscroll_driver
