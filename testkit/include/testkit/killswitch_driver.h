// Drives a running killswitch from outside, as a user would: its window and
// gadgets found by title and class, Alt+P and clicks sent as input, its
// message boxes read and dismissed, and stand-ins for the game's processes.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "testkit/input.h"
#include "testkit/process.h"
#include "testkit/window.h"

namespace killswitch_driver {

constexpr wchar_t kTitle[] = L"Corvane";
constexpr DWORD kStartMs = 20000;  // Wine's first OpenGL context in a fresh prefix is slow
constexpr DWORD kStepMs = 20000;   // two taskkill runs under Wine take a few seconds
constexpr DWORD kExitMs = 10000;
constexpr DWORD kShowMs = 5000;    // a box's pixels on the screen once it is open
// From its "Close" button, made after the canvas and its OpenGL context,
// to its loop's first wait: only the hotkey is left to register.
constexpr DWORD kIdleMs = 5000;

using testkit::BesideTests;

// A killswitch process with its window, its canvas and its "Close" button.
// Ended (if still running) when it goes out of scope.
class TKillSwitch {
 public:
  TKillSwitch() = default;
  TKillSwitch(const TKillSwitch&) = delete;
  TKillSwitch& operator=(const TKillSwitch&) = delete;
  ~TKillSwitch();

  // Starts the program and waits until its window is complete and the
  // program waits for input, i.e. its start-up (hotkey included) is over.
  // An empty result is success; otherwise what went wrong.
  std::string Start(const std::wstring& exe = L"killswitch.exe",
                    const std::vector<std::pair<std::wstring, std::wstring>>& env = {},
                    const std::wstring& desktop = L"");

  DWORD Pid() const { return process.pid; }
  bool Running() const { return WaitForSingleObject(process.handle, 0) == WAIT_TIMEOUT; }
  bool WaitExit(DWORD ms, DWORD* code) const { return testkit::WaitExit(process, ms, code); }

  // Its visible message boxes captioned "Corvane".
  std::vector<HWND> MessageBoxes() const;

  // The first box that is not one of known, once there is one.
  HWND WaitNewMessageBox(const std::vector<HWND>& known, DWORD ms) const;

  testkit::TProcess process;
  HWND window = nullptr;
  HWND canvas = nullptr;
  HWND button = nullptr;

 private:
  HWND FindCloseButton() const;
};

// A folder of stand-ins for the game: copies of standin_game.exe under the
// game's executable names. Everything started from it is ended, and the
// folder removed, when it goes out of scope.
class TGameFolder {
 public:
  TGameFolder() : folder_(testkit::NewTempFolder(L"killswitch-games")) {}
  TGameFolder(const TGameFolder&) = delete;
  TGameFolder& operator=(const TGameFolder&) = delete;
  ~TGameFolder();

  // Whether the system is 64-bit: this test is a 32-bit program, so it runs
  // under WoW64 there.
  static bool SystemIs64Bit();

  // The stand-in for image: the game's 64-bit executable is a 64-bit
  // program where the system can run one, as the game is.
  static std::wstring StandinFor(const std::wstring& image);

  // Starts the stand-in as image (e.g. "EliteDangerous64.exe") with args
  // and waits for its window, which it returns (null when it did not come).
  HWND Start(const std::wstring& image, testkit::TProcess* started, const std::wstring& args = L"");

 private:
  std::wstring folder_;
  std::vector<std::wstring> files_;
  std::vector<testkit::TProcess> games_;
};

using testkit::Key;

// Presses and releases key with Alt held, as the keyboard would send it.
void PressWithAlt(WORD key);

void PressKey(WORD key);

using testkit::Mouse;

POINT CentreOnScreen(HWND hwnd);

// A gadget's rectangle in its parent's client coordinates.
inline RECT RectInParent(HWND hwnd) { return testkit::RectIn(hwnd); }

}  // namespace killswitch_driver
