/*
 * Starts a program in a folder of its own, finds its main window and child controls by title,
 * class and size, and then scrolls it and reads its state from outside. Start or
 * StartWithSplashBytes only launches the process; FindWindows has to succeed before Scroll, Settle
 * or Quiet, which use the handles it stores. Status bar text passes through memory allocated
 * inside the other process, with a time limit on each message. Settle and Quiet build on that text
 * to tell when the program has caught up with its input.
 */
#include "testkit/canvasscroll_driver.h"

#include <commctrl.h>

#include <cwchar>
#include <vector>

#include "testkit/wait.h"

namespace canvasscroll_driver {

// Status bar messages carry a pointer that the system does not translate between processes, so the
// block must lie in the target's address space. The handle is borrowed: it must stay open for the
// buffer's whole life.
TRemoteBuffer::TRemoteBuffer(HANDLE process, std::size_t bytes)
    : process_(process),
      address_(VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)),
      bytes_(bytes) {}

TRemoteBuffer::~TRemoteBuffer() {
  if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
}

bool TRemoteBuffer::Write(const void* data, std::size_t size) {
  SIZE_T done = 0;
  // A partial copy counts as failure, as does a size beyond the allocation.
  return size <= bytes_ && WriteProcessMemory(process_, address_, data, size, &done) && done == size;
}

bool TRemoteBuffer::Read(void* data, std::size_t size) const {
  SIZE_T done = 0;
  return size <= bytes_ && ReadProcessMemory(process_, address_, data, size, &done) && done == size;
}

bool Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  DWORD_PTR answer = 0;
  // A program that does not answer costs at most 5 seconds and gives false, with 0 in result.
  const bool ok = SendMessageTimeoutW(hwnd, message, wParam, lParam, SMTO_NORMAL, 5000, &answer) != 0;
  if (result) *result = static_cast<LRESULT>(answer);
  return ok;
}

// NOTE: the program may change the text between any two messages sent to
// it, so the length asked first is only a hint for the buffer: the text is
// taken up to its terminator, and read again should it have outgrown it.
std::wstring StatusBarText(HANDLE process, HWND statusBar) {
  for (std::size_t capacity = 256;; capacity *= 2) {
    LRESULT lengthAndType = 0;
    if (!Send(statusBar, SB_GETTEXTLENGTHW, 0, 0, &lengthAndType)) return L"<unreadable>";
    // With 300 characters, 256 is too small and the next round uses 512. The length is a 16-bit
    // word, so the doubling ends at 65536 at the latest.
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

bool SetStatusBarText(HANDLE process, HWND statusBar, const std::wstring& text) {
  // Counts the terminator too: "-" takes 4 bytes.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  TRemoteBuffer remote(process, bytes);
  return remote && remote.Write(text.c_str(), bytes) && Send(statusBar, SB_SETTEXTW, 0, remote.Address());
}

// NOTE: GetScrollInfo on a SCROLLBAR control of another process works (the
// system asks the control), unlike the status bar's messages above.
TScrollState ScrollState(HWND bar) {
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  TScrollState state;
  if (GetScrollInfo(bar, SB_CTL, &info)) state = {info.nMin, info.nMax, static_cast<int>(info.nPage), info.nPos};
  return state;
}

bool Vertical(HWND bar) { return (GetWindowLongW(bar, GWL_STYLE) & SBS_VERT) != 0; }

namespace {
struct TMainWindowSearch {
  DWORD pid;
  bool found;
};

BOOL CALLBACK MatchMainWindow(HWND hwnd, LPARAM parameter) {
  auto& search = *reinterpret_cast<TMainWindowSearch*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  // A message box can carry the same title, so the dialog class is ruled out.
  if (owner == search.pid && testkit::WindowText(hwnd) == kTitle && testkit::ClassName(hwnd) != L"#32770") {
    search.found = true;
  }
  // FALSE stops the enumeration at the first match.
  return !search.found;
}
}  // namespace

bool HasMainWindow(DWORD pid) {
  TMainWindowSearch search = {pid, false};
  EnumWindows(MatchMainWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool TCanvasScroll::Start(const std::wstring& picture, bool probe) {
  folder_ = MakeFolder();
  if (!picture.empty() && !CopyFileW(FixturePath(picture).c_str(), SplashPath().c_str(), FALSE)) return false;
  return Launch(probe);
}

bool TCanvasScroll::StartWithSplashBytes(const std::string& bytes) {
  folder_ = MakeFolder();
  HANDLE file = CreateFileW(SplashPath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  // The file was opened without sharing, so the program could not read it until this handle is
  // closed.
  CloseHandle(file);
  return ok && Launch(false);
}

std::wstring TCanvasScroll::FixturePath(const std::wstring& picture) {
  return testkit::ExeDirectory() + L"\\canvasscroll-fixtures\\" + picture;
}

bool TCanvasScroll::Launch(bool probe) {
  const std::wstring exe = testkit::ExeDirectory() + (probe ? L"\\canvasscroll_probe.exe" : L"\\canvasscroll.exe");
  std::vector<std::pair<std::wstring, std::wstring>> env;
  if (probe) env.emplace_back(L"PLATFORM_FRAME_CAPTURE", folder_);
  process_ = testkit::StartProgram(exe, L"", folder_, env);
  return static_cast<bool>(process_);
}

bool TCanvasScroll::FindWindows() {
  window = testkit::FindProcessWindow(process_.pid, kTitle, kStartMs);
  if (!window || testkit::ClassName(window) == L"#32770") return false;
  // The children may appear after the main window, so each poll searches afresh until all five are
  // there.
  testkit::WaitUntil(
      [&] {
        FindChildren();
        return statusBar && panel && canvas && horizontalBar && verticalBar;
      },
      kStartMs);
  return statusBar && panel && canvas && horizontalBar && verticalBar;
}

TCanvasScroll::~TCanvasScroll() {
  if (process_) {
    if (WaitForSingleObject(process_.handle, 0) != WAIT_OBJECT_0) {
      testkit::Kill(process_);
      // Termination is asynchronous; the wait lets the process release its files and working
      // directory before they are deleted.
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

bool TCanvasScroll::Scroll(HWND bar, int request, int position) const {
  // Sent to the parent, as a scroll bar notifies it. The position travels in the high word, so
  // only 16 bits of it arrive.
  return Send(GetParent(bar), Vertical(bar) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(request, position),
              reinterpret_cast<LPARAM>(bar));
}

// Puts a marker in the status bar and posts a mouse move; once the text differs, the program has
// handled input queued after the marker. Returns "-" if nothing replaced it in time.
std::wstring TCanvasScroll::Settle() const {
  if (!SetStatusBarText(process_.handle, statusBar, L"-")) return L"<unreadable>";
  PostMessageW(canvas, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  std::wstring text;
  testkit::WaitUntil(
      [&] {
        text = Status();
        return text != L"-";
      },
      kEventMs);
  return text;
}

bool TCanvasScroll::Quiet() const {
  bool settled = true;
  const bool quiet = testkit::WaitUntil(
      [&] {
        const long frames = Frames();
        // The second round is skipped when the first times out.
        settled = Settle() != L"-" && Settle() != L"-";
        // A failed settle ends the wait at once and the final result is still false. Otherwise
        // nothing may be left to paint and no frame may have been added: 7 before and 8 after
        // means another poll.
        return !settled || (!GetUpdateRect(canvas, nullptr, FALSE) && Frames() == frames);
      },
      kEventMs);
  return quiet && settled;
}

void TCanvasScroll::FindChildren() {
  statusBar = panel = canvas = horizontalBar = verticalBar = nullptr;
  EnumChildWindows(window, SortChild, reinterpret_cast<LPARAM>(this));
  // Checked after the enumeration, because the canvas may be visited before the panel is known.
  if (canvas && panel && GetParent(canvas) != panel) canvas = nullptr;
}

// Sorts by class first, then by outer size: 800 × 600 is the canvas, 320 × 240 directly under the
// main window the panel. The window field must already be set.
BOOL CALLBACK TCanvasScroll::SortChild(HWND child, LPARAM self) {
  auto& app = *reinterpret_cast<TCanvasScroll*>(self);
  const std::wstring name = testkit::ClassName(child);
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

}  // namespace canvasscroll_driver
