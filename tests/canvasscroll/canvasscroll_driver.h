// Drives a running canvasscroll from outside, as a user would: its windows
// found by class and shape, its status bar and scroll bars read across the
// process boundary, scroll-bar input sent the way the system sends it.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cwchar>
#include <string>
#include <vector>

#include "wintest.h"

namespace canvasscroll_test {

constexpr wchar_t kTitle[] = L"Scrolling Canvas Example";
constexpr DWORD kStartMs = 20000;  // Wine's first OpenGL context in a fresh prefix is slow
constexpr DWORD kEventMs = 10000;

// A block of memory in another process. Status-bar messages are not
// marshalled between processes (only the system's own text messages, such
// as WM_GETTEXT, are), so their text buffer must live in the target.
class TRemoteBuffer {
 public:
  TRemoteBuffer(HANDLE process, std::size_t bytes)
      : process_(process),
        address_(VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)),
        bytes_(bytes) {}
  ~TRemoteBuffer() {
    if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
  }
  TRemoteBuffer(const TRemoteBuffer&) = delete;
  TRemoteBuffer& operator=(const TRemoteBuffer&) = delete;

  explicit operator bool() const { return address_ != nullptr; }
  LPARAM Address() const { return reinterpret_cast<LPARAM>(address_); }
  bool Write(const void* data, std::size_t size) {
    SIZE_T done = 0;
    return size <= bytes_ && WriteProcessMemory(process_, address_, data, size, &done) && done == size;
  }
  bool Read(void* data, std::size_t size) const {
    SIZE_T done = 0;
    return size <= bytes_ && ReadProcessMemory(process_, address_, data, size, &done) && done == size;
  }

 private:
  HANDLE process_;
  void* address_;
  std::size_t bytes_;
};

// SendMessage that gives up on a program that stopped answering, instead of
// hanging the test.
inline bool Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result = nullptr) {
  DWORD_PTR answer = 0;
  const bool ok = SendMessageTimeoutW(hwnd, message, wParam, lParam, SMTO_NORMAL, 5000, &answer) != 0;
  if (result) *result = static_cast<LRESULT>(answer);
  return ok;
}

// The text of the status bar's first part; "<unreadable>" when it cannot be read.
//
// NOTE: the program may change the text between any two messages sent to
// it, so the length asked first is only a hint for the buffer: the text is
// taken up to its terminator, and read again should it have outgrown it.
inline std::wstring StatusBarText(HANDLE process, HWND statusBar) {
  for (std::size_t capacity = 256;; capacity *= 2) {
    LRESULT lengthAndType = 0;
    if (!Send(statusBar, SB_GETTEXTLENGTHW, 0, 0, &lengthAndType)) return L"<unreadable>";
    if (LOWORD(lengthAndType) >= capacity) continue;
    TRemoteBuffer remote(process, capacity * sizeof(wchar_t));
    std::vector<wchar_t> text(capacity, L'\0');
    LRESULT copied = 0;
    if (!remote || !remote.Write(text.data(), text.size() * sizeof(wchar_t)) ||
        !Send(statusBar, SB_GETTEXTW, 0, remote.Address(), &copied) ||
        !remote.Read(text.data(), text.size() * sizeof(wchar_t))) {
      return L"<unreadable>";
    }
    if (LOWORD(copied) >= capacity) continue;
    return std::wstring(text.data(), wcsnlen(text.data(), capacity));
  }
}

inline bool SetStatusBarText(HANDLE process, HWND statusBar, const std::wstring& text) {
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  TRemoteBuffer remote(process, bytes);
  return remote && remote.Write(text.c_str(), bytes) && Send(statusBar, SB_SETTEXTW, 0, remote.Address());
}

struct TScrollState {
  int min = -1;
  int max = -1;
  int page = -1;
  int position = -1;
};

// NOTE: GetScrollInfo on a SCROLLBAR control of another process works (the
// system asks the control), unlike the status bar's messages above.
inline TScrollState ScrollState(HWND bar) {
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  TScrollState state;
  if (GetScrollInfo(bar, SB_CTL, &info)) state = {info.nMin, info.nMax, static_cast<int>(info.nPage), info.nPos};
  return state;
}

using wintest::RectIn;

inline bool Vertical(HWND bar) { return (GetWindowLongW(bar, GWL_STYLE) & SBS_VERT) != 0; }

namespace detail {
struct TMainWindowSearch {
  DWORD pid;
  bool found;
};

inline BOOL CALLBACK MatchMainWindow(HWND hwnd, LPARAM parameter) {
  auto& search = *reinterpret_cast<TMainWindowSearch*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  if (owner == search.pid && wintest::WindowText(hwnd) == kTitle && wintest::ClassName(hwnd) != L"#32770") {
    search.found = true;
  }
  return !search.found;
}
}  // namespace detail

// Whether process pid has a top-level window titled like the program's
// other than a message box.
inline bool HasMainWindow(DWORD pid) {
  detail::TMainWindowSearch search = {pid, false};
  EnumWindows(detail::MatchMainWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// One canvasscroll process, started in a folder of its own, and its windows.
class TCanvasScroll {
 public:
  // picture: a file of canvas-fixtures to put there as Splash.png (empty:
  // none); probe: start the test variant, which records its frames there.
  bool Start(const std::wstring& picture, bool probe) {
    folder_ = MakeFolder();
    if (!picture.empty() && !CopyFileW(FixturePath(picture).c_str(), SplashPath().c_str(), FALSE)) return false;
    return Launch(probe);
  }

  // Starts the program with Splash.png holding bytes.
  bool StartWithSplashBytes(const std::string& bytes) {
    folder_ = MakeFolder();
    HANDLE file = CreateFileW(SplashPath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    CloseHandle(file);
    return ok && Launch(false);
  }

  static std::wstring FixturePath(const std::wstring& picture) {
    return wintest::ExeDirectory() + L"\\canvasscroll-fixtures\\" + picture;
  }

  bool Launch(bool probe) {
    const std::wstring exe = wintest::ExeDirectory() + (probe ? L"\\canvasscroll_probe.exe" : L"\\canvasscroll.exe");
    std::vector<std::pair<std::wstring, std::wstring>> env;
    if (probe) env.emplace_back(L"PLATFORM_FRAME_CAPTURE", folder_);
    process_ = wintest::StartProgram(exe, L"", folder_, env);
    return static_cast<bool>(process_);
  }

  // Finds the main window and its gadgets; false when they did not all appear.
  bool FindWindows() {
    window = wintest::FindProcessWindow(process_.pid, kTitle, kStartMs);
    if (!window || wintest::ClassName(window) == L"#32770") return false;
    wintest::WaitUntil(
        [&] {
          FindChildren();
          return statusBar && panel && canvas && horizontalBar && verticalBar;
        },
        kStartMs);
    return statusBar && panel && canvas && horizontalBar && verticalBar;
  }

  ~TCanvasScroll() {
    if (process_) {
      if (WaitForSingleObject(process_.handle, 0) != WAIT_OBJECT_0) {
        wintest::Kill(process_);
        WaitForSingleObject(process_.handle, 5000);
      }
      CloseHandle(process_.handle);
    }
    if (!folder_.empty()) {
      for (const wchar_t* name : {L"Splash.png", L"frame-latest.ppm", L"frame-count.txt"}) {
        DeleteFileW((folder_ + L"\\" + name).c_str());
      }
      RemoveDirectoryW(folder_.c_str());
    }
  }

  const wintest::TProcess& Process() const { return process_; }
  const std::wstring& Folder() const { return folder_; }
  std::wstring SplashPath() const { return folder_ + L"\\Splash.png"; }

  std::wstring Status() const { return StatusBarText(process_.handle, statusBar); }
  long Frames() const { return wintest::ReadFrameCount(folder_); }
  bool LastFrame(wintest::TPpmImage& image) const {
    return wintest::ReadPPM(folder_ + L"\\frame-latest.ppm", image);
  }
  // The canvas's top-left corner in the viewport panel's client area.
  POINT CanvasOrigin() const {
    const RECT rect = RectIn(canvas, panel);
    return {rect.left, rect.top};
  }

  // What the system sends a scroll bar's parent when the user works the bar:
  // WM_HSCROLL or WM_VSCROLL with the request and the bar's handle.
  bool Scroll(HWND bar, int request, int position = 0) const {
    return Send(GetParent(bar), Vertical(bar) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(request, position),
                reinterpret_cast<LPARAM>(bar));
  }

  // Waits until the program has handled every event raised so far: the
  // status bar is given a marker, then an event the program ignores (a
  // mouse move over the canvas) is posted behind them; the program rewrites
  // the status text after each event it takes, in order. Returns the text,
  // or the marker "-" when the program did not rewrite it in time.
  std::wstring Settle() const {
    if (!SetStatusBarText(process_.handle, statusBar, L"-")) return L"<unreadable>";
    PostMessageW(canvas, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    std::wstring text;
    wintest::WaitUntil(
        [&] {
          text = Status();
          return text != L"-";
        },
        kEventMs);
    return text;
  }

  // Waits until nothing more is on its way: no part of the canvas waits to
  // be painted and no frame came between two rounds through the loop. (The
  // canvas's move in a paint can expose parts of the panel, and so ask for
  // one more paint.)
  bool Quiet() const {
    bool settled = true;
    const bool quiet = wintest::WaitUntil(
        [&] {
          const long frames = Frames();
          settled = Settle() != L"-" && Settle() != L"-";
          return !settled || (!GetUpdateRect(canvas, nullptr, FALSE) && Frames() == frames);
        },
        kEventMs);
    return quiet && settled;
  }

  HWND window = nullptr;
  HWND statusBar = nullptr;
  HWND panel = nullptr;
  HWND canvas = nullptr;
  HWND horizontalBar = nullptr;
  HWND verticalBar = nullptr;

 private:
  static std::wstring MakeFolder() { return wintest::NewTempFolder(L"canvasscroll-test"); }

  // The canvas is the 800 × 600 child inside the panel; the scroll bars are
  // told apart by their SBS_VERT style.
  void FindChildren() {
    statusBar = panel = canvas = horizontalBar = verticalBar = nullptr;
    EnumChildWindows(window, SortChild, reinterpret_cast<LPARAM>(this));
    if (canvas && panel && GetParent(canvas) != panel) canvas = nullptr;
  }

  static BOOL CALLBACK SortChild(HWND child, LPARAM self) {
    auto& app = *reinterpret_cast<TCanvasScroll*>(self);
    const std::wstring name = wintest::ClassName(child);
    RECT rect;
    GetWindowRect(child, &rect);
    if (_wcsicmp(name.c_str(), STATUSCLASSNAMEW) == 0) {
      app.statusBar = child;
    } else if (_wcsicmp(name.c_str(), L"ScrollBar") == 0) {
      (Vertical(child) ? app.verticalBar : app.horizontalBar) = child;
    } else if (rect.right - rect.left == 800 && rect.bottom - rect.top == 600) {
      app.canvas = child;
    } else if (GetParent(child) == app.window && rect.right - rect.left == 320 && rect.bottom - rect.top == 240) {
      app.panel = child;
    }
    return TRUE;
  }

  std::wstring folder_;
  wintest::TProcess process_;
};

}  // namespace canvasscroll_test
