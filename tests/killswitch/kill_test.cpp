// Alt+P as a user presses it: stand-ins for the game's processes end, and
// one box says what came of it, readable on the screen while it is open.
// Also Alt+P while a box is open, Alt+P held down, the box's owner, focus
// and place above other windows, a close or a session end sent while the
// commands run, and a second killswitch that finds Alt+P taken.
//
// NOTE: under Wine a RegisterHotKey hotkey fires only for key presses that
// reach the Wine server of the program: while one of its windows has the X
// focus, or from SendInput of a process of the same prefix, which is how
// these tests press it. On Windows SendInput is the keyboard as well.
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "testkit/input.h"
#include "testkit/killswitch_driver.h"
#include "testkit/process.h"
#include "testkit/screen.h"
#include "testkit/thread.h"
#include "testkit/wait.h"
#include "testkit/window.h"

namespace {

using namespace killswitch_driver;

const std::wstring kKilled = L"Elite Dangerous Process killed!";
const std::wstring kNotRunning = L"No Elite Dangerous process was running.";

class KillSwitchHotkey : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(app.Start(), ""); }

  // Presses Alt+P with the given window in the foreground (as the game
  // would be), then expects one box with text and dismisses it. The box
  // belongs to killswitch's window when that is the active one, and to no
  // window while another program is in the foreground.
  void PressAltPExpecting(HWND foreground, const std::wstring& text) {
    SetForegroundWindow(foreground);
    testkit::WaitUntil([&] { return GetForegroundWindow() == foreground; }, 5000);
    PressWithAlt(0x50);
    HWND box = app.WaitNewMessageBox({}, kStepMs);
    ASSERT_NE(box, nullptr) << "no box after Alt+P";
    EXPECT_EQ(testkit::MessageBoxText(box), text);
    EXPECT_EQ(testkit::WaitShownOnScreen(box, kShowMs), "");
    EXPECT_EQ(GetWindow(box, GW_OWNER), foreground == app.window ? app.window : nullptr);
    EXPECT_EQ(app.MessageBoxes().size(), 1u);
    EXPECT_TRUE(testkit::CloseMessageBox(box));
  }

  TKillSwitch app;
};

TEST_F(KillSwitchHotkey, EndsBothThenOneThenSaysNoneWasRunning) {
  TGameFolder games;
  testkit::TProcess game32, game64;
  ASSERT_NE(games.Start(L"EliteDangerous32.exe", &game32), nullptr);
  HWND window64 = games.Start(L"EliteDangerous64.exe", &game64);
  ASSERT_NE(window64, nullptr);

  PressAltPExpecting(window64, kKilled);
  // Both commands ran before the box: neither stand-in is left. (taskkill
  // /f ends a process with TerminateProcess, which returns before the
  // process has gone, so its handle may be signalled a moment later.)
  EXPECT_EQ(WaitForSingleObject(game32.handle, kExitMs), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(game64.handle, kExitMs), WAIT_OBJECT_0);

  testkit::TProcess again64;
  HWND window = games.Start(L"EliteDangerous64.exe", &again64);
  ASSERT_NE(window, nullptr);
  PressAltPExpecting(window, kKilled);
  EXPECT_EQ(WaitForSingleObject(again64.handle, kExitMs), WAIT_OBJECT_0);

  PressAltPExpecting(app.window, kNotRunning);
  EXPECT_TRUE(app.Running());
}

// killswitch's own elevation: the test's, whose token a process it starts
// is given (Wine 8.0 gives every process an elevated administrator's token,
// Wine 10.0 a limited one, as UAC gives a program not run as administrator).
enum class TElevation { kUnknown, kNo, kYes };
TElevation OwnElevation() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return TElevation::kUnknown;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  const BOOL read = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
  CloseHandle(token);
  if (!read) return TElevation::kUnknown;
  return elevation.TokenIsElevated ? TElevation::kYes : TElevation::kNo;
}

// A game that killswitch may not end (on Windows, one run as administrator
// while killswitch is not; here a stand-in that refuses every process the
// right to end it): the box names it, says why and what to do, as far as
// killswitch's own elevation tells: not elevated, that the game has higher
// rights and killswitch should be started as administrator; elevated, that
// being administrator does not reach it.
TEST_F(KillSwitchHotkey, AGameOutOfReachIsNamedWithWhyAndWhatToDo) {
  TGameFolder games;
  testkit::TProcess game64;
  HWND window64 = games.Start(L"EliteDangerous64.exe", &game64, L"--refuse-ending");
  ASSERT_NE(window64, nullptr);
  SetForegroundWindow(window64);
  testkit::WaitUntil([&] { return GetForegroundWindow() == window64; }, 5000);
  PressWithAlt(0x50);
  HWND box = app.WaitNewMessageBox({}, kStepMs);
  ASSERT_NE(box, nullptr) << "no box after Alt+P";
  const std::wstring text = testkit::MessageBoxText(box);
  std::wstring head = L"Could not end EliteDangerous64.exe: ";
  std::wstring tail = L").\n";
  switch (OwnElevation()) {
    case TElevation::kNo:
      head += L"the game runs with higher rights than killswitch (";
      tail += L"Start killswitch as administrator too (right-click killswitch.exe, \"Run as administrator\"), then "
              L"press Alt+P again.";
      break;
    case TElevation::kYes:
      head += L"Windows refuses to let killswitch end it, though killswitch runs as administrator (";
      tail += L"Running as administrator does not reach a game that runs for another user or is protected (as some "
              L"anti-cheat software protects a game): end it from the account that started it, or restart the "
              L"computer.";
      break;
    case TElevation::kUnknown:
      head += L"Windows refuses to let killswitch end it (";
      tail += L"If killswitch does not run as administrator, start it as administrator";
      break;
  }
  EXPECT_EQ(text.substr(0, head.size()), head) << std::string(text.begin(), text.end());
  ASSERT_GT(text.size(), head.size() + tail.size());
  if (OwnElevation() == TElevation::kUnknown) {
    EXPECT_NE(text.find(tail), std::wstring::npos) << std::string(text.begin(), text.end());
  } else {
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << std::string(text.begin(), text.end());
  }
  EXPECT_EQ(WaitForSingleObject(game64.handle, 0), WAIT_TIMEOUT) << "the game was ended after all";
  EXPECT_TRUE(testkit::CloseMessageBox(box));
}

// A game hung in front, and Windows refusing killswitch the foreground
// (killswitch's test variant refuses its own SetForegroundWindow as Windows
// refuses a process without the right; Wine grants every call): nothing at
// the press waits on the window that does not answer, so both stand-ins are
// ended and the box opens.
TEST(KillSwitchRefusedForeground, AHungGameInFrontIsEndedAndTheBoxOpens) {
  const std::wstring refusals = testkit::NewTempFolder(L"killswitch-refusals") + L"\\refused.txt";
  TKillSwitch app;
  ASSERT_EQ(app.Start(L"killswitch_probe.exe", {{L"PLATFORM_REFUSE_FOREGROUND", refusals}}), "");
  TGameFolder games;
  testkit::TProcess game32, game64;
  ASSERT_NE(games.Start(L"EliteDangerous32.exe", &game32), nullptr);
  HWND hung = games.Start(L"EliteDangerous64.exe", &game64, L"--stop-answering");
  ASSERT_NE(hung, nullptr);
  SetForegroundWindow(hung);
  ASSERT_TRUE(testkit::WaitUntil([&] { return GetForegroundWindow() == hung; }, 5000));
  ASSERT_TRUE(testkit::WaitUntil(
      [&] {
        DWORD_PTR answer = 0;
        return SendMessageTimeoutW(hung, WM_NULL, 0, 0, SMTO_NORMAL, 200, &answer) == 0;
      },
      5000))
      << "the stand-in in front still answers";

  PressWithAlt(0x50);
  HWND box = app.WaitNewMessageBox({}, kStepMs);
  ASSERT_NE(box, nullptr) << "no box within " << kStepMs << " ms of Alt+P with a hung window in front";
  EXPECT_EQ(WaitForSingleObject(game32.handle, kExitMs), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(game64.handle, kExitMs), WAIT_OBJECT_0) << "the hung stand-in was not ended";
  EXPECT_EQ(testkit::MessageBoxText(box), kKilled);
  EXPECT_EQ(testkit::WaitShownOnScreen(box, kShowMs), "");
  EXPECT_NE(GetFileAttributesW(refusals.c_str()), INVALID_FILE_ATTRIBUTES)
      << "killswitch was refused no SetForegroundWindow: the case did not arise";
  EXPECT_TRUE(testkit::CloseMessageBox(box));
  EXPECT_TRUE(app.Running());
}

TEST_F(KillSwitchHotkey, AltPWhileABoxIsOpenOpensASecondBoxOverIt) {
  SetForegroundWindow(app.window);
  PressWithAlt(0x50);
  HWND outer = app.WaitNewMessageBox({}, kStepMs);
  ASSERT_NE(outer, nullptr);

  // Pressed again by a person who has seen the box: not so soon after the
  // first press that the two are one where the hook tells repeats apart
  // (held_key.h: the longest first-repeat delay and slack).
  testkit::PumpUntil([] { return false; }, 1500);
  PressWithAlt(0x50);
  HWND inner = app.WaitNewMessageBox({outer}, kStepMs);
  ASSERT_NE(inner, nullptr) << "Alt+P with a box open gave no second box";
  EXPECT_EQ(testkit::MessageBoxText(inner), kNotRunning);
  EXPECT_EQ(testkit::WaitShownOnScreen(inner, kShowMs), "") << "the second box, over the first";

  // Innermost first; the outer one stays until it is dismissed itself.
  EXPECT_TRUE(testkit::CloseMessageBox(inner));
  EXPECT_TRUE(IsWindow(outer));
  EXPECT_TRUE(testkit::CloseMessageBox(outer));
  EXPECT_TRUE(app.Running());

  // And the hotkey works as before.
  PressAltPExpecting(app.window, kNotRunning);
}

// The taskkill processes a killswitch starts, seen from a thread that looks
// at the process list every few milliseconds: each one lives for a good
// part of a second under Wine, and for tens of milliseconds on Windows.
// Each one is counted once it is open here: the handle held keeps its
// process number from being given to another process, so the number alone
// tells processes apart. (Told apart by number and start time instead, one
// run was once counted twice: the start time read as nothing at one look,
// where the process could not be opened yet, and as its own at the next.)
class TCommandWatch {
 public:
  explicit TCommandWatch(DWORD parent)
      : parent_(parent), thread_([this] {
          while (!stop_) {
            Look();
            Sleep(2);
          }
        }) {}
  ~TCommandWatch() {
    Stop();
    for (const auto& seen : seen_) CloseHandle(seen.second);
  }

  void Stop() {
    stop_ = true;
    thread_.Join();
  }
  // Distinct taskkill processes seen so far; two for every run of the kill.
  int Started() const { return started_; }
  bool Running() const { return running_; }

 private:
  void Look() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    bool running = false;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
      if (entry.th32ParentProcessID != parent_ || _wcsicmp(entry.szExeFile, L"taskkill.exe") != 0) continue;
      running = true;
      if (seen_.count(entry.th32ProcessID) != 0) continue;
      // Not open yet: counted at a later look.
      HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
      if (process == nullptr) continue;
      seen_[entry.th32ProcessID] = process;
      ++started_;
    }
    CloseHandle(snapshot);
    running_ = running;
  }

  DWORD parent_;
  std::map<DWORD, HANDLE> seen_;
  std::atomic<int> started_{0};
  std::atomic<bool> running_{false};
  std::atomic<bool> stop_{false};
  testkit::TThread thread_;
};

// Alt+P held down as a keyboard sends it: one key-down of P, the first
// repeat after the keyboard's delay (250 ms to 1 s as a user may set it),
// then one every 33 ms, no key-up until the key is let go. Each key-down
// carries the time the keyboard would have made it, as a keyboard's do: a
// turn of this thread that comes late (a busy machine) is no gap in the
// repeats.
constexpr DWORD kRepeatPeriodMs = 33;

void HoldAltP(DWORD delayMs, DWORD holdMs) {
  auto until = [](DWORD start, DWORD at) {
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed < at) testkit::PumpUntil([] { return false; }, at - elapsed);
  };
  auto keyDownAt = [](DWORD time) {
    INPUT down = Key(0x50, 0);
    down.ki.time = time;
    testkit::SendOne(down);
  };
  testkit::SendOne(Key(VK_MENU, 0));
  const DWORD start = GetTickCount();
  keyDownAt(start);
  for (DWORD at = delayMs; at < holdMs; at += kRepeatPeriodMs) {
    until(start, at);
    keyDownAt(start + at);
  }
  until(start, holdMs);
  testkit::SendOne(Key(0x50, KEYEVENTF_KEYUP));
  testkit::SendOne(Key(VK_MENU, KEYEVENTF_KEYUP));
}

struct THold {
  const char* name;
  DWORD delayMs;
};

void PrintTo(const THold& hold, std::ostream* out) { *out << hold.name; }

class KillSwitchHeldAltP : public ::testing::TestWithParam<THold> {};

// A held Alt+P is one press: one run of both commands and one box, however
// many repeats came while the commands ran or the box was open. Let go and
// pressed again a moment later, it is a new press: the commands run again
// and a second box opens over the first. A third press with two boxes open
// runs the commands once more but opens no third box.
TEST_P(KillSwitchHeldAltP, IsOnePressAndTheNextPressesOpenOneMoreBoxAtMost) {
  TKillSwitch app;
  ASSERT_EQ(app.Start(), "");
  SetForegroundWindow(app.window);
  ASSERT_TRUE(testkit::WaitUntil([&] { return GetForegroundWindow() == app.window; }, 5000));
  TCommandWatch commands(app.Pid());
  std::set<HWND> boxes;
  auto noteBoxes = [&] {
    for (HWND box : app.MessageBoxes()) boxes.insert(box);
  };
  // The commands have ended, the boxes they bring are open, and whatever
  // queued repeats would start has started.
  auto settle = [&](int runs) {
    testkit::WaitUntil([&] { return commands.Started() >= runs && !commands.Running(); }, 2 * kStepMs);
    testkit::PumpUntil([] { return false; }, 1500);
    EXPECT_FALSE(commands.Running()) << "taskkill still running";
    noteBoxes();
  };

  HoldAltP(GetParam().delayMs, 2500);
  testkit::PumpUntil([] { return false; }, 300);
  PressWithAlt(0x50);
  settle(4);
  EXPECT_EQ(commands.Started(), 4) << "two runs were expected: one for the hold, one for the press after it";
  EXPECT_EQ(boxes.size(), 2u) << "one box for the hold and one for the press after it were expected";
  ASSERT_TRUE(app.Running()) << "killswitch died while Alt+P was held";

  PressWithAlt(0x50);
  settle(6);
  EXPECT_EQ(commands.Started(), 6) << "the third press did not run the commands once";
  EXPECT_EQ(boxes.size(), 2u) << "the third press opened a third box";
  EXPECT_EQ(app.MessageBoxes().size(), 2u);

  for (HWND box : app.MessageBoxes()) EXPECT_TRUE(testkit::CloseMessageBox(box));
  EXPECT_TRUE(testkit::WaitUntil([&] { return app.MessageBoxes().empty(); }, kStepMs));
  EXPECT_TRUE(app.Running());
}

const THold kHolds[] = {{"ShortestDelay", 250}, {"LongestDelay", 1000}};

INSTANTIATE_TEST_SUITE_P(KeyboardDelays, KillSwitchHeldAltP, ::testing::ValuesIn(kHolds),
                         [](const ::testing::TestParamInfo<THold>& info) { return std::string(info.param.name); });

// A window of the test's own, i.e. of another program than killswitch,
// shown at once: plain, or top-most and covering the screen as a game in
// full screen does, painted in one colour.
constexpr COLORREF kCoverColour = RGB(255, 0, 255);

LRESULT CALLBACK CoverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH brush = CreateSolidBrush(kCoverColour);
    FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
    DeleteObject(brush);
    return 1;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class TOtherWindow {
 public:
  explicit TOtherWindow(bool topMostFullScreen) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = CoverProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"KillTestOtherWindow";
    RegisterClassW(&windowClass);
    if (topMostFullScreen) {
      hwnd = CreateWindowExW(WS_EX_TOPMOST, L"KillTestOtherWindow", L"Top-most", WS_POPUP | WS_VISIBLE, 0, 0,
                             GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    } else {
      hwnd = CreateWindowExW(0, L"KillTestOtherWindow", L"Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 600, 300,
                             200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
  }
  ~TOtherWindow() { DestroyWindow(hwnd); }
  TOtherWindow(const TOtherWindow&) = delete;
  TOtherWindow& operator=(const TOtherWindow&) = delete;

  bool TakeForeground() {
    SetForegroundWindow(hwnd);
    return testkit::WaitUntil([&] { return GetForegroundWindow() == hwnd; }, 5000);
  }

  HWND hwnd = nullptr;
};

// The window with the keyboard focus in killswitch's thread.
HWND FocusOf(const TKillSwitch& app) {
  GUITHREADINFO gui{};
  gui.cbSize = sizeof gui;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(app.window, nullptr), &gui)) return nullptr;
  return gui.hwndFocus;
}

// Whether box lies above window in the system's order of windows.
bool Above(HWND box, HWND window) {
  for (HWND below = GetWindow(box, GW_HWNDNEXT); below != nullptr; below = GetWindow(below, GW_HWNDNEXT)) {
    if (below == window) return true;
  }
  return false;
}

// killswitch in front at the press owns the box, also when another
// program's window takes the activation while the commands run, as each
// taskkill's console window does under a window manager (and on Windows).
// The box takes the keyboard, and after OK the focus is back on the canvas,
// where it was at the press.
TEST_F(KillSwitchHotkey, InFrontAtThePressOwnsTheBoxAndHasTheFocusAgainAfterOK) {
  TOtherWindow other(false);
  SetForegroundWindow(app.window);
  ASSERT_TRUE(testkit::WaitUntil([&] { return GetForegroundWindow() == app.window && FocusOf(app) == app.canvas; },
                                 5000))
      << "killswitch in front with the focus on its canvas";
  TCommandWatch commands(app.Pid());
  PressWithAlt(0x50);
  ASSERT_TRUE(testkit::WaitUntil([&] { return commands.Running(); }, kStepMs)) << "no taskkill ran after Alt+P";
  ASSERT_TRUE(other.TakeForeground());

  HWND box = app.WaitNewMessageBox({}, kStepMs);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(GetWindow(box, GW_OWNER), app.window);
  EXPECT_TRUE(testkit::WaitUntil([&] { return GetForegroundWindow() == box; }, 5000))
      << "the box has no keyboard";
  EXPECT_TRUE(testkit::CloseMessageBox(box));
  EXPECT_TRUE(testkit::WaitUntil([&] { return FocusOf(app) == app.canvas; }, 5000))
      << "the focus after OK is on " << FocusOf(app) << ", not on the canvas " << app.canvas;
  EXPECT_EQ(GetForegroundWindow(), app.window);
}

// Over a top-most window that covers the screen, as a game in full screen:
// the box is top-most itself, lies above that window, shows on the screen
// where the window's colour was, and takes the keyboard.
TEST_F(KillSwitchHotkey, TheBoxIsAboveATopMostWindowOfAnotherProgramAndTakesTheKeyboard) {
  TOtherWindow game(true);
  ASSERT_TRUE(game.TakeForeground());
  testkit::PumpUntil([] { return false; }, 200);
  PressWithAlt(0x50);
  HWND box = app.WaitNewMessageBox({}, kStepMs);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr) << "another program was in front";
  EXPECT_TRUE(GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_TOPMOST) << "the box is not top-most";
  EXPECT_TRUE(Above(box, game.hwnd)) << "the box lies below the top-most window";
  EXPECT_TRUE(testkit::WaitUntil([&] { return GetForegroundWindow() == box; }, 5000)) << "the box has no keyboard";

  // What a person sees at the box's centre is not the window under it.
  RECT rect;
  GetWindowRect(box, &rect);
  HDC screen = GetDC(nullptr);
  COLORREF seen = kCoverColour;
  testkit::WaitUntil(
      [&] {
        seen = GetPixel(screen, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        return seen != kCoverColour;
      },
      3000);
  ReleaseDC(nullptr, screen);
  EXPECT_NE(seen, kCoverColour) << "the screen shows the top-most window where the box is";
  EXPECT_TRUE(testkit::CloseMessageBox(box));
}

// A close or the end of the session, sent (not posted) to the window while
// the commands run, is handled when the box has been dismissed: both
// commands run, the box says what came of them, and only then does the
// program end, with status 0.
struct TSentEnding {
  const char* name;
  UINT message;
};

void PrintTo(const TSentEnding& ending, std::ostream* out) { *out << ending.name; }

class KillSwitchSentEnding : public ::testing::TestWithParam<TSentEnding> {};

TEST_P(KillSwitchSentEnding, WaitsUntilTheBoxIsDismissed) {
  TKillSwitch app;
  ASSERT_EQ(app.Start(), "");
  TCommandWatch commands(app.Pid());
  SetForegroundWindow(app.window);
  PressWithAlt(0x50);
  ASSERT_TRUE(testkit::WaitUntil([&] { return commands.Running(); }, kStepMs)) << "no taskkill ran after Alt+P";

  const HWND window = app.window;
  const UINT message = GetParam().message;
  std::atomic<bool> answered{false};
  testkit::TThread sender([&] {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, message, 0, 0, SMTO_NORMAL, 2 * kStepMs, &result);
    answered = true;
  });

  testkit::WaitUntil([&] { return !app.MessageBoxes().empty() || !app.Running(); }, kStepMs);
  ASSERT_TRUE(app.Running()) << GetParam().name << " sent during the commands ended the program before its box";
  HWND box = app.WaitNewMessageBox({}, kStepMs);
  ASSERT_NE(box, nullptr) << GetParam().name << " sent during the commands: no box";
  EXPECT_EQ(commands.Started(), 2);
  EXPECT_TRUE(testkit::WaitUntil([&] { return answered.load(); }, kStepMs)) << "the box's loop did not take it";
  DWORD code = 1;
  EXPECT_FALSE(app.WaitExit(1000, &code)) << "ended with the box open";
  EXPECT_TRUE(testkit::CloseMessageBox(box));
  ASSERT_TRUE(app.WaitExit(kExitMs, &code)) << GetParam().name << " was lost";
  EXPECT_EQ(code, 0u);
  sender.Join();
}

const TSentEnding kSentEndings[] = {{"WM_CLOSE", WM_CLOSE}, {"WM_QUERYENDSESSION", WM_QUERYENDSESSION}};

INSTANTIATE_TEST_SUITE_P(DuringTheCommands, KillSwitchSentEnding, ::testing::ValuesIn(kSentEndings),
                         [](const ::testing::TestParamInfo<TSentEnding>& info) { return std::string(info.param.name); });

TEST(KillSwitchSecondInstance, WarnsThatAltPIsTakenAndRunsOn) {
  TKillSwitch first;
  ASSERT_EQ(first.Start(), "");

  TKillSwitch second;
  second.process = testkit::StartProgram(BesideTests(L"killswitch.exe"), L"", testkit::ExeDirectory());
  ASSERT_TRUE(second.process);
  HWND box = second.WaitNewMessageBox({}, kStartMs);
  ASSERT_NE(box, nullptr) << "the second killswitch said nothing about Alt+P";
  const std::wstring text = testkit::MessageBoxText(box);
  const std::wstring head = L"Alt+P could not be registered as the kill hotkey: ";
  const std::wstring tail = L". Another program may hold it.";
  EXPECT_EQ(text.substr(0, head.size()), head) << "text: " << std::string(text.begin(), text.end());
  ASSERT_GT(text.size(), head.size() + tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  EXPECT_EQ(testkit::WaitShownOnScreen(box, kShowMs), "");
  EXPECT_TRUE(testkit::CloseMessageBox(box));

  // It runs on without the hotkey, and closes normally.
  HWND window = testkit::FindProcessWindow(second.Pid(), kTitle, kStartMs);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(WaitForInputIdle(second.process.handle, kStartMs), 0u);
  EXPECT_TRUE(second.Running());
  PostMessageW(window, WM_CLOSE, 0, 0);
  DWORD code = 1;
  EXPECT_TRUE(second.WaitExit(kExitMs, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(first.Running());
}

}  // namespace
