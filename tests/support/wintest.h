// Helpers for tests that drive a Windows program from outside, under Wine or
// on Windows. Header-only; all in namespace wintest.
//
//   ExeDirectory()                     folder of the running test exe (the programs are beside it)
//   BesideTests(name)                  the full path of a file in that folder
//   NewTempFolder(prefix)              a new, empty folder of its own in the temporary folder
//   IsWine()                           true under Wine (ntdll exports wine_get_version)
//   WineMajor()                        Wine's major version (8 for "8.0"); 0 on Windows
//   CanvasesReachScreen()              whether the screen shows what a canvas (a child window's OpenGL) presents
//   PumpUntil(predicate, timeoutMs)    dispatch this thread's messages until predicate() or timeout
//   WaitUntil(predicate, timeoutMs)    poll predicate() every 20 ms, pumping too; true when it held
//   FindProcessWindow(pid, title, ms)  a top-level window of process pid with that title, or null
//   FindMessageBox(caption, pid, ms)   a message box (class "#32770") with that caption, of pid (0: any)
//   MessageBoxText(box)                the box's text (its static control 0xFFFF)
//   CloseMessageBox(box, ms)           press its OK (or else Cancel) button; true once the box is gone
//   LookOnScreen(window)               its client area as the screen shows it, counted by kind of pixel
//   WaitShownOnScreen(box, ms)         "" once the screen shows the box as a box; else what it showed
//   StartProgram(exe, args, dir, env)  CreateProcessW with a working directory; a TProcess
//   WaitExit(process, ms, &code)       wait for the exit; true and its exit code, false on timeout
//   ReadPPM(path, image)               a binary PPM (P6, maxval 255) as TPpmImage
//   ReadScreen(rect, image)            what the screen shows in rect (screen coordinates) as TPpmImage
//   ReadFrameCount(folder)             frame-count.txt of a frame-capture folder; -1 when absent
//   RectIn(hwnd, reference)            hwnd's rectangle in reference's client coordinates (its parent's by default)
//   IconRGB(icon, size)                an icon drawn on white at size × size, as RGB bytes (empty: not drawn)
//   Key(vk, flags), Mouse(at, flags)   SendInput records: a key, the mouse at a point of the screen
//   TThread(body)                      a thread running body, joined when it goes
//   TWatchdog(what, ms)                ends the process, naming what, unless it goes within ms
//
// Frame capture: a program's test variant linked with the frame_capture
// object library writes frame-latest.ppm and frame-count.txt into the folder
// named by PLATFORM_FRAME_CAPTURE; pass it in StartProgram's env.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace wintest {

inline std::wstring ExeDirectory() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  const std::size_t slash = folder.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"." : folder.substr(0, slash);
}

inline std::wstring BesideTests(const std::wstring& name) { return ExeDirectory() + L"\\" + name; }

// A folder that did not exist before, named prefix-<process>-<n> in the
// user's temporary folder; the caller removes it.
inline std::wstring NewTempFolder(const std::wstring& prefix) {
  static int made = 0;
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder;
  do {
    folder = std::wstring(temp) + prefix + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++made);
  } while (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() == ERROR_ALREADY_EXISTS);
  return folder;
}

inline bool IsWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// For a behaviour of one Wine release only: the tests run under Debian 12's
// Wine 8.0 and Debian 13's Wine 10.0, and each should hold the other to the
// behaviour of Windows.
inline int WineMajor() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (!ntdll) return 0;
  using TGetVersion = const char*(__cdecl*)();
  const auto getVersion = reinterpret_cast<TGetVersion>(GetProcAddress(ntdll, "wine_get_version"));
  return getVersion ? std::atoi(getVersion()) : 0;
}

// Windows and Wine 10.0 show what a child window's OpenGL presents; Debian
// 12's Wine 8.0 never does (its X11 driver gives a child window's DC no X
// drawable), unless its driver was rebuilt without that change, which
// scripts/test-wine's wine8-32-childgl says with CORVANE_WINE_CHILD_GL=shown.
inline bool CanvasesReachScreen() {
  if (WineMajor() != 8) return true;
  wchar_t value[16];
  const DWORD length = GetEnvironmentVariableW(L"CORVANE_WINE_CHILD_GL", value, 16);
  return length == 5 && std::wstring(value, length) == L"shown";
}

// Dispatches the calling thread's messages (so windows of this thread keep
// working) until predicate() holds or timeoutMs has passed. The deadline
// holds also when the messages never run out (a window that never
// validates its area gets WM_PAINT for ever): predicate() is asked at least
// every 20 ms.
inline bool PumpUntil(const std::function<bool()>& predicate, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    const ULONGLONG batchEnd = GetTickCount64() + 20;
    MSG message;
    while (GetTickCount64() < batchEnd && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (predicate()) return true;
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return false;
    const ULONGLONG left = deadline - now;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, left < 20 ? static_cast<DWORD>(left) : 20, QS_ALLINPUT);
  }
}

inline bool WaitUntil(const std::function<bool()>& predicate, DWORD timeoutMs) {
  return PumpUntil(predicate, timeoutMs);
}

// A window's rectangle in the client coordinates of another (by default its
// parent).
inline RECT RectIn(HWND hwnd, HWND reference = nullptr) {
  RECT rect = {};
  GetWindowRect(hwnd, &rect);
  MapWindowPoints(HWND_DESKTOP, reference != nullptr ? reference : GetParent(hwnd), reinterpret_cast<POINT*>(&rect),
                  2);
  return rect;
}

inline std::wstring WindowText(HWND hwnd) {
  wchar_t text[512];
  const int length = GetWindowTextW(hwnd, text, 512);
  return std::wstring(text, length > 0 ? length : 0);
}

inline std::wstring ClassName(HWND hwnd) {
  wchar_t name[256];
  const int length = GetClassNameW(hwnd, name, 256);
  return std::wstring(name, length > 0 ? length : 0);
}

namespace detail {
struct TWindowSearch {
  DWORD pid;
  const wchar_t* className;  // null: any class
  std::wstring title;
  HWND found;
};

inline BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM parameter) {
  auto& search = *reinterpret_cast<TWindowSearch*>(parameter);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (search.pid != 0 && pid != search.pid) return TRUE;
  if (search.className && ClassName(hwnd) != search.className) return TRUE;
  if (WindowText(hwnd) != search.title) return TRUE;
  search.found = hwnd;
  return FALSE;
}

inline HWND FindTopLevel(DWORD pid, const wchar_t* className, const std::wstring& title, DWORD timeoutMs) {
  TWindowSearch search{pid, className, title, nullptr};
  PumpUntil(
      [&] {
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
      },
      timeoutMs);
  return search.found;
}
}  // namespace detail

// A top-level window of process pid (0: any process) whose title is title.
inline HWND FindProcessWindow(DWORD pid, const std::wstring& title, DWORD timeoutMs) {
  return detail::FindTopLevel(pid, nullptr, title, timeoutMs);
}

inline HWND FindMessageBox(const std::wstring& caption, DWORD pid, DWORD timeoutMs) {
  return detail::FindTopLevel(pid, L"#32770", caption, timeoutMs);
}

// The text of a message box: the static control with identifier 0xFFFF.
inline std::wstring MessageBoxText(HWND box) {
  wchar_t text[1024];
  const UINT length = GetDlgItemTextW(box, 0xFFFF, text, 1024);
  return std::wstring(text, length);
}

// Presses the box's OK button, or its Cancel button when it has no OK, by
// posting the button's WM_COMMAND to the box. That works from any thread or
// process, where BM_CLICK depends on the box being the active window.
inline bool CloseMessageBox(HWND box, DWORD timeoutMs = 5000) {
  int id = IDOK;
  HWND button = GetDlgItem(box, IDOK);
  if (!button && (button = GetDlgItem(box, IDCANCEL)) != nullptr) id = IDCANCEL;
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  return PumpUntil([&] { return !IsWindow(box); }, timeoutMs);
}

struct TProcess {
  HANDLE handle = nullptr;  // the process; the caller closes it (or lets the test end)
  DWORD pid = 0;
  DWORD error = 0;          // GetLastError when it could not start
  explicit operator bool() const { return handle != nullptr; }
};

// Starts exe (a full path) with the command line "exe" args in folder
// workingDirectory (empty: this process's). env holds NAME=value entries set
// for the child on top of this process's environment; desktop names the
// desktop it starts on (empty: this process's).
inline TProcess StartProgram(const std::wstring& exe, const std::wstring& args,
                             const std::wstring& workingDirectory,
                             const std::vector<std::pair<std::wstring, std::wstring>>& env = {},
                             const std::wstring& desktop = L"") {
  std::wstring commandLine = L"\"" + exe + L"\"";
  if (!args.empty()) commandLine += L" " + args;
  std::vector<wchar_t> mutableCommandLine(commandLine.begin(), commandLine.end());
  mutableCommandLine.push_back(L'\0');

  // The child's environment is this one with env laid over it: set here,
  // inherited, then put back.
  std::vector<std::pair<std::wstring, std::vector<wchar_t>>> saved;
  for (const auto& entry : env) {
    std::vector<wchar_t> old(32768);
    const DWORD length = GetEnvironmentVariableW(entry.first.c_str(), old.data(), 32768);
    old.resize(length);
    saved.emplace_back(entry.first, length ? old : std::vector<wchar_t>());
    SetEnvironmentVariableW(entry.first.c_str(), entry.second.c_str());
  }

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  std::vector<wchar_t> desktopName(desktop.begin(), desktop.end());
  desktopName.push_back(L'\0');
  if (!desktop.empty()) startup.lpDesktop = desktopName.data();
  PROCESS_INFORMATION info{};
  TProcess process;
  if (CreateProcessW(exe.c_str(), mutableCommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                     workingDirectory.empty() ? nullptr : workingDirectory.c_str(), &startup, &info)) {
    CloseHandle(info.hThread);
    process.handle = info.hProcess;
    process.pid = info.dwProcessId;
  } else {
    process.error = GetLastError();
  }

  for (auto& entry : saved) {
    if (entry.second.empty()) {
      SetEnvironmentVariableW(entry.first.c_str(), nullptr);
    } else {
      entry.second.push_back(L'\0');
      SetEnvironmentVariableW(entry.first.c_str(), entry.second.data());
    }
  }
  return process;
}

// Waits (pumping this thread's messages) for the process to end.
inline bool WaitExit(const TProcess& process, DWORD timeoutMs, DWORD* exitCode) {
  const bool ended =
      PumpUntil([&] { return WaitForSingleObject(process.handle, 0) == WAIT_OBJECT_0; }, timeoutMs);
  if (ended && exitCode && !GetExitCodeProcess(process.handle, exitCode)) *exitCode = 0xFFFFFFFF;
  return ended;
}

// Ends a process a test gave up on; harmless when it has already ended.
inline void Kill(const TProcess& process) {
  if (process.handle) TerminateProcess(process.handle, 0xDEAD);
}

struct TPpmImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // top row first, 3 bytes a pixel
  // 0x00BBGGRR (r in the low byte), to compare with TPixmap::PixelRGBA & 0xFFFFFF.
  std::uint32_t Pixel(int x, int y) const {
    const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return p[0] | (p[1] << 8) | (p[2] << 16);
  }
};

// What a person sees in rect (screen coordinates): copied from the screen's
// own DC, so whatever covers a window is what it reads.
inline bool ReadScreen(const RECT& rect, TPpmImage& image) {
  image.width = rect.right - rect.left;
  image.height = rect.bottom - rect.top;
  if (image.width <= 0 || image.height <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = image.width;
  info.bmiHeader.biHeight = -image.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (bitmap) {
    HGDIOBJ old = SelectObject(dc, bitmap);
    ok = BitBlt(dc, 0, 0, image.width, image.height, screen, rect.left, rect.top, SRCCOPY) != 0;
    GdiFlush();
    if (ok) {
      const auto* bgra = static_cast<const std::uint8_t*>(bits);
      image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
      for (std::size_t i = 0; i < image.rgb.size() / 3; ++i) {
        image.rgb[i * 3] = bgra[i * 4 + 2];
        image.rgb[i * 3 + 1] = bgra[i * 4 + 1];
        image.rgb[i * 3 + 2] = bgra[i * 4];
      }
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
  }
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return ok;
}

// What a person sees of a window: its client area read from the screen (the
// screen DC), not from the window's own DC, counted by kind of pixel.
struct TScreenLook {
  long pixels = 0;
  long face = 0;   // the colour of a dialog's face or of a window's background
  long dark = 0;   // every channel below 0x60: text, an icon's outline
  long black = 0;
};

inline TScreenLook LookOnScreen(HWND window) {
  TScreenLook look;
  RECT client;
  if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) return look;
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  TPpmImage image;
  if (!ReadScreen(client, image)) return look;
  const COLORREF face = GetSysColor(COLOR_3DFACE);
  const COLORREF background = GetSysColor(COLOR_WINDOW);
  for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
    const COLORREF colour = RGB(image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]);
    ++look.pixels;
    if (colour == face || colour == background) ++look.face;
    if (image.rgb[i] < 0x60 && image.rgb[i + 1] < 0x60 && image.rgb[i + 2] < 0x60) ++look.dark;
    if (colour == 0) ++look.black;
  }
  return look;
}

// A message box as a person sees it while it is open: at least half of its
// client area in the face colours and some dark pixels of its text and
// icon, but not a dark area. Waits up to timeoutMs for the screen to show
// it; returns "" then, or what the screen showed last.
inline std::string WaitShownOnScreen(HWND box, DWORD timeoutMs) {
  constexpr long kLeastTextPixels = 20;
  TScreenLook look;
  const bool shown = PumpUntil(
      [&] {
        if (!IsWindow(box)) return false;
        look = LookOnScreen(box);
        return look.pixels > 0 && look.face * 2 >= look.pixels && look.dark >= kLeastTextPixels &&
               look.dark * 4 < look.pixels;
      },
      timeoutMs);
  if (shown) return "";
  if (!IsWindow(box)) return "the box closed before the screen showed it";
  return "after " + std::to_string(timeoutMs) + " ms the screen shows the box's " + std::to_string(look.pixels) +
         " pixels as " + std::to_string(look.face) + " of its face colours, " + std::to_string(look.dark) +
         " dark (" + std::to_string(look.black) + " black)";
}

// Reads a binary PPM as frame_capture writes it (P6, maxval 255; comments
// are not expected). False when the file is missing or malformed.
inline bool ReadPPM(const std::wstring& path, TPpmImage& image) {
  FILE* file = _wfopen(path.c_str(), L"rb");
  if (!file) return false;
  int maxval = 0;
  const bool headerOk = std::fscanf(file, "P6 %d %d %d", &image.width, &image.height, &maxval) == 3 &&
                        maxval == 255 && image.width > 0 && image.height > 0 && std::fgetc(file) != EOF;
  bool ok = false;
  if (headerOk) {
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    ok = std::fread(image.rgb.data(), 1, image.rgb.size(), file) == image.rgb.size();
  }
  std::fclose(file);
  return ok;
}

inline long ReadFrameCount(const std::wstring& folder) {
  FILE* file = _wfopen((folder + L"\\frame-count.txt").c_str(), L"rb");
  if (!file) return -1;
  long count = -1;
  if (std::fscanf(file, "%ld", &count) != 1) count = -1;
  std::fclose(file);
  return count;
}

// An icon's picture as the system draws it (DrawIconEx, mask applied) on
// white at size × size pixels: RGB, top row first. Empty when the handle
// cannot be drawn in this process.
inline std::vector<std::uint8_t> IconRGB(HICON icon, int size) {
  std::vector<std::uint8_t> rgb;
  if (icon == nullptr || size <= 0) return rgb;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = -size;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, size, size};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  if (bits && DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL)) {
    GdiFlush();
    const auto* bgra = static_cast<const std::uint8_t*>(bits);
    rgb.reserve(static_cast<std::size_t>(size) * size * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(size) * size; ++i, bgra += 4) {
      rgb.insert(rgb.end(), {bgra[2], bgra[1], bgra[0]});
    }
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return rgb;
}

// A key as the keyboard sends it (flags: 0 down, KEYEVENTF_KEYUP up).
inline INPUT Key(WORD key, DWORD flags) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = flags;
  return input;
}

// The mouse moved to a point on the screen, with the button flags given
// (MOUSEEVENTF_LEFTDOWN, ...; 0 just moves).
inline INPUT Mouse(POINT at, DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = static_cast<LONG>((at.x * 65535LL) / (GetSystemMetrics(SM_CXSCREEN) - 1));
  input.mi.dy = static_cast<LONG>((at.y * 65535LL) / (GetSystemMetrics(SM_CYSCREEN) - 1));
  input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  return input;
}

inline void SendOne(const INPUT& input) {
  INPUT copy = input;
  SendInput(1, &copy, sizeof(INPUT));
}

// A thread of the test (the mingw runtime has no std::thread).
class TThread {
 public:
  explicit TThread(std::function<void()> body) : body_(std::move(body)) {
    handle_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
  }
  ~TThread() { Join(); }
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;
  void Join() {
    if (!handle_) return;
    WaitForSingleObject(handle_, INFINITE);
    CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  static DWORD WINAPI Run(void* self) {
    static_cast<TThread*>(self)->body_();
    return 0;
  }
  std::function<void()> body_;
  HANDLE handle_;
};

// For a wait the test cannot bound by itself, such as the platform's
// WaitEvent, which returns only once an event comes (and under a fault may
// never come back from inside the system's modal loops): unless the
// watchdog is gone within ms, it writes "gave up after <ms> ms waiting for
// <what>" to standard error and ends the process with status 3, so the test
// fails at once instead of at the test runner's limit.
class TWatchdog {
 public:
  TWatchdog(std::string what, DWORD ms)
      : what_(std::move(what)), ms_(ms), gone_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    thread_ = CreateThread(nullptr, 0, Watch, this, 0, nullptr);
  }
  ~TWatchdog() {
    SetEvent(gone_);
    if (thread_) {
      WaitForSingleObject(thread_, INFINITE);
      CloseHandle(thread_);
    }
    CloseHandle(gone_);
  }
  TWatchdog(const TWatchdog&) = delete;
  TWatchdog& operator=(const TWatchdog&) = delete;

 private:
  static DWORD WINAPI Watch(void* self) {
    auto* dog = static_cast<TWatchdog*>(self);
    if (WaitForSingleObject(dog->gone_, dog->ms_) == WAIT_TIMEOUT) {
      std::fprintf(stderr, "\ngave up after %lu ms waiting for %s\n", static_cast<unsigned long>(dog->ms_),
                   dog->what_.c_str());
      std::fflush(stderr);
      std::fflush(stdout);
      TerminateProcess(GetCurrentProcess(), 3);
    }
    return 0;
  }
  std::string what_;
  DWORD ms_;
  HANDLE gone_;
  HANDLE thread_ = nullptr;
};

}  // namespace wintest
