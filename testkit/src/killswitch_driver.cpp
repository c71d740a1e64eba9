#include "testkit/killswitch_driver.h"

#include <cstdio>
#include <cwchar>

#include "testkit/wait.h"

namespace killswitch_driver {

namespace {
// Travels through the LPARAM of EnumWindows: the process to match goes in, its boxes come out.
struct TBoxSearch {
  DWORD pid;
  std::vector<HWND> found;
};

// #32770 is the system's dialog class, which message boxes use. The result is TRUE even on a
// match, so the enumeration goes on and gathers every box.
BOOL CALLBACK MatchBox(HWND hwnd, LPARAM parameter) {
  auto& search = *reinterpret_cast<TBoxSearch*>(parameter);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid == search.pid && IsWindowVisible(hwnd) && testkit::ClassName(hwnd) == L"#32770" &&
      testkit::WindowText(hwnd) == kTitle) {
    search.found.push_back(hwnd);
  }
  return TRUE;
}

// Returning FALSE ends the enumeration at the first match. The class is compared without regard to
// case, the caption exactly.
BOOL CALLBACK MatchCloseButton(HWND hwnd, LPARAM parameter) {
  if (_wcsicmp(testkit::ClassName(hwnd).c_str(), L"Button") != 0 || testkit::WindowText(hwnd) != L"Close") {
    return TRUE;
  }
  *reinterpret_cast<HWND*>(parameter) = hwnd;
  return FALSE;
}
}  // namespace

TKillSwitch::~TKillSwitch() {
  if (process.handle) {
    testkit::Kill(process);
    WaitForSingleObject(process.handle, 5000);
    CloseHandle(process.handle);
  }
}

std::string TKillSwitch::Start(const std::wstring& exe, const std::vector<std::pair<std::wstring, std::wstring>>& env,
                               const std::wstring& desktop) {
  process = testkit::StartProgram(BesideTests(exe), L"", testkit::ExeDirectory(), env, desktop);
  // From here on a failed start may leave the program running; the destructor ends it.
  if (!process) return "could not start the program: error " + std::to_string(process.error);
  window = testkit::FindProcessWindow(process.pid, kTitle, kStartMs);
  if (!window) return "no window \"Corvane\" appeared";
  if (!testkit::WaitUntil([&] { return (button = FindCloseButton()) != nullptr; }, kStartMs)) {
    return "the window got no \"Close\" button";
  }
  canvas = GetParent(button);
  // Nonzero covers both a timeout and a failed wait.
  if (WaitForInputIdle(process.handle, kIdleMs) != 0) {
    return "the program did not wait for input within " + std::to_string(kIdleMs) +
           " ms of showing its \"Close\" button";
  }
  return "";
}

std::vector<HWND> TKillSwitch::MessageBoxes() const {
  TBoxSearch search{process.pid, {}};
  EnumWindows(MatchBox, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Returns a box that is not in known, or null if none appears in time. Take known from
// MessageBoxes before the action that should open the box. If several are new, the last one
// enumerated is returned.
HWND TKillSwitch::WaitNewMessageBox(const std::vector<HWND>& known, DWORD ms) const {
  HWND found = nullptr;
  testkit::WaitUntil(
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

HWND TKillSwitch::FindCloseButton() const {
  HWND found = nullptr;
  EnumChildWindows(window, MatchCloseButton, reinterpret_cast<LPARAM>(&found));
  return found;
}

// The games are ended and waited for first, because Windows does not delete the file of a running
// executable.
TGameFolder::~TGameFolder() {
  for (testkit::TProcess& game : games_) {
    testkit::Kill(game);
    WaitForSingleObject(game.handle, 5000);
    CloseHandle(game.handle);
  }
  for (const std::wstring& file : files_) DeleteFileW(file.c_str());
  RemoveDirectoryW(folder_.c_str());
}

// A process runs under WOW64 when it is a 32-bit one on a 64-bit system.
bool TGameFolder::SystemIs64Bit() {
  BOOL wow64 = FALSE;
  return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

std::wstring TGameFolder::StandinFor(const std::wstring& image) {
  const bool sixtyFour = image.find(L"64.exe") != std::wstring::npos && SystemIs64Bit();
  return BesideTests(sixtyFour ? L"standin_game64.exe" : L"standin_game.exe");
}

HWND TGameFolder::Start(const std::wstring& image, testkit::TProcess* started, const std::wstring& args) {
  const std::wstring path = folder_ + L"\\" + image;
  // Copying over an image that is still running fails; the file already there is then started, and
  // is not listed again.
  if (CopyFileW(StandinFor(image).c_str(), path.c_str(), FALSE)) files_.push_back(path);
  testkit::TProcess game = testkit::StartProgram(path, args, folder_);
  if (!game) return nullptr;
  // Recorded before the checks below, so the destructor also ends a game for which this returns
  // null.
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
  return testkit::FindProcessWindow(game.pid, L"Stand-in " + image, kStartMs);
}

// Alt goes down first and comes up last. A single SendInput call keeps other input from slipping
// in between the four events.
void PressWithAlt(WORD key) {
  INPUT keys[] = {Key(VK_MENU, 0), Key(key, 0), Key(key, KEYEVENTF_KEYUP), Key(VK_MENU, KEYEVENTF_KEYUP)};
  SendInput(4, keys, sizeof(INPUT));
}

void PressKey(WORD key) {
  INPUT keys[] = {Key(key, 0), Key(key, KEYEVENTF_KEYUP)};
  SendInput(2, keys, sizeof(INPUT));
}

POINT CentreOnScreen(HWND hwnd) {
  RECT rect;
  GetWindowRect(hwnd, &rect);
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

}  // namespace killswitch_driver
