/*
 * Puts a window over a given rectangle of the screen and later takes it away; the window belongs
 * to this process, to a second Windows program or to a native X tool. Show stores the case, and Go
 * and the destructor work from what it left behind: a window handle, a process with two events, or
 * a signal path in a temporary folder. Show therefore has to come before Go. Both return an empty
 * string on success and a reason otherwise.
 */
#include "testkit/cover.h"

#include <string>

#include "testkit/wait.h"

namespace testkit {

namespace {

constexpr wchar_t kCoverClass[] = L"TestkitCover";
// Bounds each wait for another program's answer in Show and Go; the destructor has a shorter limit
// of its own.
constexpr DWORD kCoverMs = 10000;

// The Unix path of a Windows one, from Wine's kernel32: the native X tool
// reads and writes files by it.
std::string UnixPath(const std::wstring& path) {
  using TGetUnixName = char*(__cdecl*)(const wchar_t*);
  // Looked up at run time because only Wine's kernel32 exports it: on Windows the lookup gives
  // null and the path comes back empty.
  const auto getUnixName = reinterpret_cast<TGetUnixName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!getUnixName) return "";
  char* unixName = getUnixName(path.c_str());
  if (!unixName) return "";
  std::string result = unixName;
  // Wine allocates the name on the process heap and leaves freeing it to the caller, so it is
  // copied into result first.
  HeapFree(GetProcessHeap(), 0, unixName);
  return result;
}

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

// Changes the position alone: size, z-order and activation stay as they were. On a screen 1024
// pixels wide the left edge goes to 974, which leaves a strip of at most 50 pixels visible.
void MoveCoverAway(HWND window) {
  SetWindowPos(window, nullptr, GetSystemMetrics(SM_CXSCREEN) - 50, 0, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Also used by cover_window.exe, so both kinds of cover look alike. The rectangle is the outer
// one, frame included: {100, 50, 400, 250} gives a window of 300 by 200 at (100, 50). Returns null
// when the class or the window cannot be made.
HWND CreateCoverWindow(const RECT& over, bool framed, bool activating) {
  // Registered once per process: a second RegisterClassW of the same name would fail and return 0.
  static const ATOM registered = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = CreateSolidBrush(RGB(255, 0, 255));
    windowClass.lpszClassName = kCoverClass;
    return RegisterClassW(&windowClass);
  }();
  if (!registered) return nullptr;
  const DWORD style = framed ? WS_OVERLAPPEDWINDOW : WS_POPUP;
  // A popup cover is topmost; a framed one takes its place among the ordinary windows.
  const DWORD extendedStyle = (framed ? 0 : WS_EX_TOPMOST) | (activating ? 0 : WS_EX_NOACTIVATE);
  HWND window = CreateWindowExW(extendedStyle, kCoverClass, L"", style, over.left, over.top, over.right - over.left,
                                over.bottom - over.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window) return nullptr;
  ShowWindow(window, activating ? SW_SHOW : SW_SHOWNOACTIVATE);
  if (activating) SetForegroundWindow(window);
  // Paints now, without waiting for a message loop to get to WM_PAINT.
  UpdateWindow(window);
  return window;
}

TCover::~TCover() {
  if (window_) DestroyWindow(window_);
  if (process_) {
    Kill(process_);
    CloseHandle(process_.handle);
  }
  if (go_) CloseHandle(go_);
  if (gone_) CloseHandle(gone_);
  if (!signal_.empty()) {
    // Lets a native cover still waiting go, then tidies its files.
    CloseHandle(CreateFileW((signal_ + L".go").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    // Waits for the tool to answer before its files are deleted, but no longer than two seconds.
    // RemoveDirectoryW takes only an empty folder, so both files have to go first.
    WaitUntil([&] { return FileExists(signal_ + L".gone"); }, 2000);
    DeleteFileW((signal_ + L".go").c_str());
    DeleteFileW((signal_ + L".gone").c_str());
    RemoveDirectoryW(folder_.c_str());
  }
}

// Gives the reason why a case cannot run here, or an empty string when it can. Only the native X
// cover has requirements.
std::string TCover::Unavailable(const TCoverCase& cover) {
  if (cover.owner != ECoverOwner::kNativeX) return "";
  if (!IsWine()) return "a native X window needs Wine";
  if (!FileExists(BesideTests(L"x_cover"))) return "no x_cover beside the tests: the build had no host C compiler";
  return "";
}

std::string TCover::Show(const TCoverCase& cover, const RECT& over) {
  case_ = cover;
  // Width and height are passed, not the right and bottom edges: {100, 50, 400, 250} becomes "100
  // 50 300 200".
  const std::wstring args = std::to_wstring(over.left) + L" " + std::to_wstring(over.top) + L" " +
                            std::to_wstring(over.right - over.left) + L" " + std::to_wstring(over.bottom - over.top);
  const std::wstring how = cover.closed ? L"close" : L"move";
  switch (cover.owner) {
    case ECoverOwner::kThisTest:
      window_ = CreateCoverWindow(over, cover.framed, cover.activating);
      return window_ ? "" : "no cover window: error " + std::to_string(GetLastError());
    case ECoverOwner::kOtherProgram: {
      // The process id keeps test programs that run at the same time from sharing events.
      const std::wstring events = L"Local\\testkit-cover-" + std::to_wstring(GetCurrentProcessId());
      // The events must exist before the program starts: it only opens them, and exits when one is
      // missing.
      go_ = CreateEventW(nullptr, TRUE, FALSE, (events + L"-go").c_str());
      gone_ = CreateEventW(nullptr, TRUE, FALSE, (events + L"-gone").c_str());
      HANDLE shown = CreateEventW(nullptr, TRUE, FALSE, (events + L"-shown").c_str());
      process_ = StartProgram(BesideTests(L"cover_window.exe"),
                              args + L" " + (cover.framed ? L"framed" : L"popup") + L" " +
                                  (cover.activating ? L"activating" : L"inactive") + L" " + how + L" " + events,
                              L"");
      if (!process_) {
        CloseHandle(shown);
        return "cover_window.exe did not start: error " + std::to_string(process_.error);
      }
      // Waiting on the process too ends the wait early if the program exits without showing its
      // window. With both signalled the lower index wins, so shown comes first.
      HANDLE either[] = {shown, process_.handle};
      const DWORD waited = WaitForMultipleObjects(2, either, FALSE, kCoverMs);
      CloseHandle(shown);
      return waited == WAIT_OBJECT_0 ? "" : "cover_window.exe showed no window";
    }
    case ECoverOwner::kNativeX: {
      folder_ = NewTempFolder(L"testkit-cover");
      signal_ = folder_ + L"\\cover";
      const std::string unixSignal = UnixPath(signal_);
      if (unixSignal.empty()) return "no Unix path for " + std::string(signal_.begin(), signal_.end());
      // A Unix program started from Wine gets no process handle: the
      // process's end is not awaited, its files say what it did.
      const TProcess tool = StartProgram(BesideTests(L"x_cover"),
                                         args + L" " + how + L" " + std::wstring(unixSignal.begin(), unixSignal.end()),
                                         L"");
      // No handle together with error 0 counts as started. The empty result below says that the
      // tool was launched, not that its window is already on the screen.
      if (!tool && tool.error != 0) return "x_cover did not start: error " + std::to_string(tool.error);
      if (tool.handle) CloseHandle(tool.handle);
      return "";
    }
  }
  return "no such cover";
}

std::string TCover::Go() {
  switch (case_.owner) {
    case ECoverOwner::kThisTest:
      if (case_.closed) {
        DestroyWindow(window_);
        // Keeps the destructor from destroying the window a second time.
        window_ = nullptr;
      } else {
        MoveCoverAway(window_);
      }
      return "";
    case ECoverOwner::kOtherProgram: {
      SetEvent(go_);
      HANDLE either[] = {gone_, process_.handle};
      const DWORD waited = WaitForMultipleObjects(2, either, FALSE, kCoverMs);
      return waited == WAIT_OBJECT_0 ? "" : "cover_window.exe did not say its window went";
    }
    case ECoverOwner::kNativeX:
      // The file's existence is the signal, so it is created empty and closed at once; the tool
      // answers with a file of its own.
      CloseHandle(CreateFileW((signal_ + L".go").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
      return WaitUntil([&] { return FileExists(signal_ + L".gone"); }, kCoverMs) ? "" : "x_cover did not say its window went";
  }
  return "no such cover";
}

}  // namespace testkit
