// Drives a running killswitch from outside, as a user would: its window and
// gadgets found by title and class, Alt+P and clicks sent as input, its
// message boxes read and dismissed, and stand-ins for the game's processes.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "wintest.h"

namespace killswitch_test {

constexpr wchar_t kTitle[] = L"Corvane";
constexpr DWORD kStartMs = 20000;  // Wine's first OpenGL context in a fresh prefix is slow
constexpr DWORD kStepMs = 20000;   // two taskkill runs under Wine take a few seconds
constexpr DWORD kExitMs = 10000;
constexpr DWORD kShowMs = 5000;    // a box's pixels on the screen once it is open
// From its "Close" button, made after the canvas and its OpenGL context,
// to its loop's first wait: only the hotkey is left to register.
constexpr DWORD kIdleMs = 5000;

using wintest::BesideTests;

// A killswitch process with its window, its canvas and its "Close" button.
// Ended (if still running) when it goes out of scope.
class TKillSwitch {
 public:
  TKillSwitch() = default;
  TKillSwitch(const TKillSwitch&) = delete;
  TKillSwitch& operator=(const TKillSwitch&) = delete;
  ~TKillSwitch() {
    if (process.handle) {
      wintest::Kill(process);
      WaitForSingleObject(process.handle, 5000);
      CloseHandle(process.handle);
    }
  }

  // Starts the program and waits until its window is complete and the
  // program waits for input, i.e. its start-up (hotkey included) is over.
  // An empty result is success; otherwise what went wrong.
  std::string Start(const std::wstring& exe = L"killswitch.exe",
                    const std::vector<std::pair<std::wstring, std::wstring>>& env = {},
                    const std::wstring& desktop = L"") {
    process = wintest::StartProgram(BesideTests(exe), L"", wintest::ExeDirectory(), env, desktop);
    if (!process) return "could not start the program: error " + std::to_string(process.error);
    window = wintest::FindProcessWindow(process.pid, kTitle, kStartMs);
    if (!window) return "no window \"Corvane\" appeared";
    if (!wintest::WaitUntil([&] { return (button = FindCloseButton()) != nullptr; }, kStartMs)) {
      return "the window got no \"Close\" button";
    }
    canvas = GetParent(button);
    if (WaitForInputIdle(process.handle, kIdleMs) != 0) {
      return "the program did not wait for input within " + std::to_string(kIdleMs) +
             " ms of showing its \"Close\" button";
    }
    return "";
  }

  DWORD Pid() const { return process.pid; }
  bool Running() const { return WaitForSingleObject(process.handle, 0) == WAIT_TIMEOUT; }
  bool WaitExit(DWORD ms, DWORD* code) const { return wintest::WaitExit(process, ms, code); }

  // Its visible message boxes captioned "Corvane".
  std::vector<HWND> MessageBoxes() const {
    TBoxSearch search{process.pid, {}};
    EnumWindows(MatchBox, reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  // The first box that is not one of known, once there is one.
  HWND WaitNewMessageBox(const std::vector<HWND>& known, DWORD ms) const {
    HWND found = nullptr;
    wintest::WaitUntil(
        [&] {
          for (HWND box : MessageBoxes()) {
            bool old = false;
            for (HWND k : known) old = old || k == box;
            if (!old) found = box;
          }
          return found != nullptr;
        },
        ms);
    return found;
  }

  wintest::TProcess process;
  HWND window = nullptr;
  HWND canvas = nullptr;
  HWND button = nullptr;

 private:
  struct TBoxSearch {
    DWORD pid;
    std::vector<HWND> found;
  };

  static BOOL CALLBACK MatchBox(HWND hwnd, LPARAM parameter) {
    auto& search = *reinterpret_cast<TBoxSearch*>(parameter);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == search.pid && IsWindowVisible(hwnd) && wintest::ClassName(hwnd) == L"#32770" &&
        wintest::WindowText(hwnd) == kTitle) {
      search.found.push_back(hwnd);
    }
    return TRUE;
  }

  static BOOL CALLBACK MatchCloseButton(HWND hwnd, LPARAM parameter) {
    if (_wcsicmp(wintest::ClassName(hwnd).c_str(), L"Button") != 0 || wintest::WindowText(hwnd) != L"Close") {
      return TRUE;
    }
    *reinterpret_cast<HWND*>(parameter) = hwnd;
    return FALSE;
  }

  HWND FindCloseButton() const {
    HWND found = nullptr;
    EnumChildWindows(window, MatchCloseButton, reinterpret_cast<LPARAM>(&found));
    return found;
  }
};

// A folder of stand-ins for the game: copies of standin_game.exe under the
// game's executable names. Everything started from it is ended, and the
// folder removed, when it goes out of scope.
class TGameFolder {
 public:
  TGameFolder() : folder_(wintest::NewTempFolder(L"killswitch-games")) {}
  TGameFolder(const TGameFolder&) = delete;
  TGameFolder& operator=(const TGameFolder&) = delete;
  ~TGameFolder() {
    for (wintest::TProcess& game : games_) {
      wintest::Kill(game);
      WaitForSingleObject(game.handle, 5000);
      CloseHandle(game.handle);
    }
    for (const std::wstring& file : files_) DeleteFileW(file.c_str());
    RemoveDirectoryW(folder_.c_str());
  }

  // Whether the system is 64-bit: this test is a 32-bit program, so it runs
  // under WoW64 there.
  static bool SystemIs64Bit() {
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
  }

  // The stand-in for image: the game's 64-bit executable is a 64-bit
  // program where the system can run one, as the game is.
  static std::wstring StandinFor(const std::wstring& image) {
    const bool sixtyFour = image.find(L"64.exe") != std::wstring::npos && SystemIs64Bit();
    return BesideTests(sixtyFour ? L"standin_game64.exe" : L"standin_game.exe");
  }

  // Starts the stand-in as image (e.g. "EliteDangerous64.exe") with args
  // and waits for its window, which it returns (null when it did not come).
  HWND Start(const std::wstring& image, wintest::TProcess* started, const std::wstring& args = L"") {
    const std::wstring path = folder_ + L"\\" + image;
    if (CopyFileW(StandinFor(image).c_str(), path.c_str(), FALSE)) files_.push_back(path);
    wintest::TProcess game = wintest::StartProgram(path, args, folder_);
    if (!game) return nullptr;
    games_.push_back(game);
    // A 32-bit copy where the 64-bit one belongs would let a kill that
    // cannot reach 64-bit processes pass.
    BOOL wow64 = FALSE;
    const bool wants64 = StandinFor(image).find(L"64.exe") != std::wstring::npos;
    if (wants64 && (!IsWow64Process(game.handle, &wow64) || wow64)) {
      std::fwprintf(stderr, L"%ls started as a 32-bit process\n", image.c_str());
      return nullptr;
    }
    *started = game;
    return wintest::FindProcessWindow(game.pid, L"Stand-in " + image, kStartMs);
  }

 private:
  std::wstring folder_;
  std::vector<std::wstring> files_;
  std::vector<wintest::TProcess> games_;
};

using wintest::Key;

// Presses and releases key with Alt held, as the keyboard would send it.
inline void PressWithAlt(WORD key) {
  INPUT keys[] = {Key(VK_MENU, 0), Key(key, 0), Key(key, KEYEVENTF_KEYUP), Key(VK_MENU, KEYEVENTF_KEYUP)};
  SendInput(4, keys, sizeof(INPUT));
}

inline void PressKey(WORD key) {
  INPUT keys[] = {Key(key, 0), Key(key, KEYEVENTF_KEYUP)};
  SendInput(2, keys, sizeof(INPUT));
}

using wintest::Mouse;

inline POINT CentreOnScreen(HWND hwnd) {
  RECT rect;
  GetWindowRect(hwnd, &rect);
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// A gadget's rectangle in its parent's client coordinates.
inline RECT RectInParent(HWND hwnd) { return wintest::RectIn(hwnd); }

}  // namespace killswitch_test
