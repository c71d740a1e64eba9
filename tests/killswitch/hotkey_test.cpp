// The kill hotkey's pieces inside one process: the register-hotkey entry
// and its placeholder, the registration and its refusal, and the hook on a
// window of the test's own, with a system driver that records what the
// hook asks of it instead of running taskkill and showing boxes.
#include "hotkey.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "held_key.h"
#include "out_of_reach.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/system.h"
#include "platform/win32/function_lookup.h"
#include "platform/win32/errors.h"

namespace {

std::vector<std::string> calls;  // what the system driver and the window saw, in order

class TRecordingSystem : public TSystemDriver {
 public:
  bool DispatchPending() override { return false; }
  void WaitForInput() override {}
  void Notify(const std::string& text, bool serious) override {
    calls.push_back(std::string(serious ? "serious: " : "notify: ") + text);
  }
  // A place that tells itself apart from the moment the box is shown.
  TNotifyPlace NotifyPlace() override {
    calls.push_back("place");
    TNotifyPlace place;
    place.owner = 5;
    place.focus = 7;
    return place;
  }
  void NotifyAt(const std::string& text, bool serious, const TNotifyPlace& place) override {
    calls.push_back(std::string(serious ? "serious at " : "notify at ") + std::to_string(place.owner) + " " +
                    std::to_string(place.focus) + ": " + text);
    Sleep(boxOpenMs);  // a box open that long, its loop taking only the click that ends it
  }
  DWORD boxOpenMs = 0;
  TCommandResult RunCommand(const std::string& commandLine) override {
    calls.push_back("run: " + commandLine);
    TCommandResult result;
    result.started = true;
    result.code = commandLine.find("64") != std::string::npos ? 0 : 128;  // only the 64-bit game runs
    return result;
  }
};

constexpr UINT kProbeMessage = WM_APP + 5;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HOTKEY || message == WM_DESTROY || message == kProbeMessage) {
    calls.push_back("window: " + std::to_string(message) + " " + std::to_string(wParam) + " " +
                    std::to_string(lParam));
    return message == kProbeMessage ? 1234 : 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A window gadget over a plain window of this test.
class TTestWindow : public TGadget {
 public:
  explicit TTestWindow(HWND hwnd) : TGadget(GadgetWindow, "", 0, 0, 100, 100, nullptr, 0), hwnd_(hwnd) {}
  std::uintptr_t Query(int what) override { return what == QueryFrameHandle ? reinterpret_cast<std::uintptr_t>(hwnd_) : 0; }

 private:
  HWND hwnd_;
};

// A hotkey message counts as a new press only once the hook has seen the
// key of the last one let go (it is up here: nothing presses it), which its
// timer notices within the keyboard's repeat period and some slack.
void LetGoOfTheHotkey(DWORD ms = 600) {
  const DWORD start = GetTickCount();
  MSG message;
  while (GetTickCount() - start < ms) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(10);
  }
}

class KillHotkey : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"KillHotkeyTest";
    RegisterClassW(&windowClass);
    hwnd = CreateWindowExW(0, L"KillHotkeyTest", L"test", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(hwnd, nullptr) << "error " << GetLastError();
    gadget = std::make_unique<TTestWindow>(hwnd);
    SetSystemDriver(&system);
    calls.clear();
  }
  void TearDown() override {
    SetSystemDriver(nullptr);
    DestroyWindow(hwnd);
  }
  HWND hwnd = nullptr;
  std::unique_ptr<TTestWindow> gadget;
  TRecordingSystem system;
};

// Runs first (tests run in the order they are written): before the lookup
// the entry is the placeholder.
TEST(KillHotkeyEntryDeathTest, IsThePlaceholderUntilLookedUpThenUser32sRegisterHotKey) {
  // The placeholder's error ends the program: text on standard error, -1.
  EXPECT_EXIT(RunMain([] { registerHotKey(nullptr, kKillHotkeyId, kKillHotkeyModifiers, kKillHotkeyKey); }),
              ::testing::ExitedWithCode(-1), "^Attempt to call uninitialized function pointer$");
  LookUpRegisterHotKey();
  EXPECT_EQ(registerHotKey, LookUpFunction<std::remove_pointer_t<TRegisterHotKey>>(L"user32.dll", "RegisterHotKey"));
}

TEST_F(KillHotkey, HookPassesEveryMessageOnAndReturnsItsResult) {
  previousWindowProc = InstallWindowHook(gadget.get(), KillHotkeyHook);
  EXPECT_EQ(SendMessageW(hwnd, kProbeMessage, 17, 42), 1234);
  EXPECT_EQ(calls, (std::vector<std::string>{"window: " + std::to_string(kProbeMessage) + " 17 42"}));
}

// The box's place (its owner and the focus to give back) is read at the
// press, before the commands' console windows can take the activation.
TEST_F(KillHotkey, HotkeyOfAnyIdRunsBothCommandsThenOneNotificationThenPassesItOn) {
  previousWindowProc = InstallWindowHook(gadget.get(), KillHotkeyHook);
  for (WPARAM id : {WPARAM{1}, WPARAM{9}}) {
    LetGoOfTheHotkey();
    calls.clear();
    SendMessageW(hwnd, WM_HOTKEY, id, MAKELPARAM(MOD_ALT, 0x50));
    const std::vector<std::string> expected = {
        "place",
        "run: taskkill /f /im EliteDangerous32.exe",
        "run: taskkill /f /im EliteDangerous64.exe",
        "notify at 5 7: Elite Dangerous Process killed!",
        "window: " + std::to_string(WM_HOTKEY) + " " + std::to_string(id) + " " +
            std::to_string(MAKELPARAM(MOD_ALT, 0x50)),
    };
    EXPECT_EQ(calls, expected) << "identifier " << id;
  }
}

// The hotkey message as the system gives it: posted, with the time the key
// went down, and taken from the queue (a sent message has no time of its
// own: GetMessageTime gives that of the last message taken).
void PressHotkey(HWND hwnd) {
  ASSERT_TRUE(PostMessageW(hwnd, WM_HOTKEY, 1, MAKELPARAM(MOD_ALT, 0x50)));
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, hwnd, WM_HOTKEY, WM_HOTKEY, PM_REMOVE));
  DispatchMessageW(&message);
}

// Timer messages this thread takes while it pumps for ms.
int TimerMessagesWithin(DWORD ms) {
  int timers = 0;
  const DWORD start = GetTickCount();
  MSG message;
  while (GetTickCount() - start < ms) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_TIMER) ++timers;
      DispatchMessageW(&message);
    }
    Sleep(10);
  }
  return timers;
}

// Where repeats come in spite of MOD_NOREPEAT, a press starts the watch for
// the key's release; once the key counts as let go, nothing wakes the
// thread again. Elsewhere a press starts no watch at all.
TEST_F(KillHotkey, ThePressIsOverAndNothingWakesTheThreadAfterIt) {
  previousWindowProc = InstallWindowHook(gadget.get(), KillHotkeyHook);
  LetGoOfTheHotkey();
  PressHotkey(hwnd);
  ASSERT_EQ(calls.size(), 5u) << "the press ran nothing";
  const int whilePressed = TimerMessagesWithin(600);
  if (HotkeyRepeatsComeAnyway()) {
    EXPECT_GT(whilePressed, 0) << "no watch for the key's release";
  } else {
    EXPECT_EQ(whilePressed, 0) << "a watch where no repeats come";
  }
  EXPECT_EQ(TimerMessagesWithin(2000), 0) << "the release watch still runs after the press is over";
}

// A box dismissed the moment it could be (its loop took the dismissal and
// no timer) and a press made soon after: a new press, as the key was let go
// between the two, not the first's repeat.
TEST_F(KillHotkey, APressSoonAfterABoxDismissedAtOnceIsANewOne) {
  previousWindowProc = InstallWindowHook(gadget.get(), KillHotkeyHook);
  LetGoOfTheHotkey();
  system.boxOpenMs = 400;
  PressHotkey(hwnd);
  PressHotkey(hwnd);
  system.boxOpenMs = 0;
  int boxes = 0;
  for (const std::string& call : calls) boxes += call.rfind("notify at ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(boxes, 2) << "the second press was taken for the first's repeat";
  LetGoOfTheHotkey();
}

int Boxes() {
  int boxes = 0;
  for (const std::string& call : calls) boxes += call.rfind("notify at ", 0) == 0 ? 1 : 0;
  return boxes;
}

// The keyboard's repeat settings as the hook reads them.
TKeyRepeat KeyboardRepeat() {
  DWORD speed = 31;
  int delay = 1;
  SystemParametersInfoW(SPI_GETKEYBOARDSPEED, 0, &speed, 0);
  SystemParametersInfoW(SPI_GETKEYBOARDDELAY, 0, &delay, 0);
  return KeyRepeatFromSettings(static_cast<int>(speed), delay);
}

// The keyboard's repeat speed set for the length of a test (for this
// session only, not saved), then put back.
class TKeyboardSpeed {
 public:
  explicit TKeyboardSpeed(DWORD speed) {
    SystemParametersInfoW(SPI_GETKEYBOARDSPEED, 0, &old_, 0);
    set_ = SystemParametersInfoW(SPI_SETKEYBOARDSPEED, speed, nullptr, 0) != 0;
  }
  ~TKeyboardSpeed() {
    if (set_) SystemParametersInfoW(SPI_SETKEYBOARDSPEED, old_, nullptr, 0);
  }
  TKeyboardSpeed(const TKeyboardSpeed&) = delete;
  TKeyboardSpeed& operator=(const TKeyboardSpeed&) = delete;

 private:
  DWORD old_ = 31;
  bool set_ = false;
};

// The slowest repeat a user can set (speed 0: 400 ms apart), the key's state
// reading up at every repeat, each taken at once (Wine's key state after an
// X focus change): repeats all the same, one press and one box. (The
// keyboards of the other tests repeat every 33 ms.)
TEST_F(KillHotkey, ASlowKeyboardsRepeatsReadWithTheKeyUpAreNoNewPresses) {
  if (!HotkeyRepeatsComeAnyway()) GTEST_SKIP() << "where MOD_NOREPEAT is honoured every hotkey message is a press";
  const TKeyboardSpeed slowest(0);
  const TKeyRepeat repeat = KeyboardRepeat();
  ASSERT_EQ(repeat.periodMs, 400u) << "the keyboard's speed could not be set to its slowest";
  previousWindowProc = InstallWindowHook(gadget.get(), KillHotkeyHook);
  LetGoOfTheHotkey();
  calls.clear();
  PressHotkey(hwnd);
  TimerMessagesWithin(repeat.delayMs);
  for (int i = 0; i < 4; ++i) {
    PressHotkey(hwnd);
    TimerMessagesWithin(repeat.periodMs);
  }
  EXPECT_EQ(Boxes(), 1) << "a slow keyboard's repeat was taken for a new press";
  LetGoOfTheHotkey(2 * repeat.periodMs + 600);
}

// Let go and pressed again while the release watch had no turn, after
// repeats had come: a new press while the watch still runs. It starts no
// second watch beside the first, so once the key counts as let go nothing
// wakes the thread again.
TEST_F(KillHotkey, ANewPressWhileTheReleaseWatchRunsStartsNoSecondWatch) {
  if (!HotkeyRepeatsComeAnyway()) GTEST_SKIP() << "where MOD_NOREPEAT is honoured no watch runs";
  const TKeyRepeat repeat = KeyboardRepeat();
  previousWindowProc = InstallWindowHook(gadget.get(), KillHotkeyHook);
  LetGoOfTheHotkey();
  calls.clear();
  PressHotkey(hwnd);  // the watch starts
  Sleep(20);
  PressHotkey(hwnd);  // its repeat
  // No message but the hotkey's is taken meanwhile: the watch has no turn.
  Sleep(repeat.periodMs + 300);
  PressHotkey(hwnd);
  ASSERT_EQ(Boxes(), 2) << "the press after the repeats was not taken for a new one";
  EXPECT_GT(TimerMessagesWithin(repeat.periodMs + 600), 0) << "no watch for the second press's key";
  EXPECT_EQ(TimerMessagesWithin(2000), 0) << "a watch still wakes the thread after the key counts as let go";
}

// OpenProcess as the tests give it to RunsOutOfReach: every call fails with
// openError, or opens the process as the system would where openError is 0.
DWORD openError = 0;
int opens = 0;
HANDLE WINAPI TestOpenProcess(DWORD access, BOOL inheritHandle, DWORD processId) {
  ++opens;
  if (openError == 0) return OpenProcess(access, inheritHandle, processId);
  SetLastError(openError);
  return nullptr;
}

std::string OwnImage() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string name(path, length);
  return name.substr(name.find_last_of("\\/") + 1);
}

// Only a refusal of the right to end the process (access denied) puts it out
// of reach. A process that ended between the list and the open (its number
// names none any more: invalid parameter) or any other failure does not,
// nor does a process opened, nor a name no process has. This test's own
// process is the one of its name.
TEST(RunsOutOfReach, OnlyAnOpenRefusedForRights) {
  struct TCase {
    const char* name;
    std::string image;
    DWORD openError;
    bool outOfReach;
  };
  const TCase kCases[] = {
      {"refused", OwnImage(), ERROR_ACCESS_DENIED, true},
      {"ended between the list and the open", OwnImage(), ERROR_INVALID_PARAMETER, false},
      {"another failure", OwnImage(), ERROR_NOT_ENOUGH_MEMORY, false},
      {"opened", OwnImage(), 0, false},
      {"no process of the name", "no-such-image-here.exe", ERROR_ACCESS_DENIED, false},
  };
  for (const TCase& c : kCases) {
    openError = c.openError;
    opens = 0;
    EXPECT_EQ(RunsOutOfReach(c.image, TestOpenProcess), c.outOfReach) << c.name;
    EXPECT_EQ(opens, c.image == OwnImage() ? 1 : 0) << c.name << ": the processes of the name opened";
  }
}

TEST_F(KillHotkey, DestroyPutsThePreviousProcedureBack) {
  const LONG original = GetWindowLongA(hwnd, GWL_WNDPROC);
  previousWindowProc = InstallWindowHook(gadget.get(), KillHotkeyHook);
  EXPECT_EQ(GetWindowLongA(hwnd, GWL_WNDPROC), reinterpret_cast<LONG>(KillHotkeyHook));
  SendMessageW(hwnd, WM_DESTROY, 0, 0);
  EXPECT_EQ(GetWindowLongA(hwnd, GWL_WNDPROC), original);
  EXPECT_EQ(calls, (std::vector<std::string>{"window: " + std::to_string(WM_DESTROY) + " 0 0"}));
}

HWND registeredOn = nullptr;
BOOL WINAPI AcceptingRegisterHotKey(HWND window, int id, UINT modifiers, UINT key) {
  registeredOn = window;
  calls.push_back("register: " + std::to_string(id) + " " + std::to_string(modifiers) + " " + std::to_string(key));
  return TRUE;
}
BOOL WINAPI RefusingRegisterHotKey(HWND, int, UINT, UINT) {
  SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
  return FALSE;
}

TEST_F(KillHotkey, RegistersAltPWithIdentifierOneOnTheWindow) {
  registerHotKey = AcceptingRegisterHotKey;
  RegisterKillHotkey(hwnd);
  EXPECT_EQ(registeredOn, hwnd);
  EXPECT_EQ(calls, (std::vector<std::string>{"register: 1 16385 80"}));  // MOD_ALT | MOD_NOREPEAT; 'P'
}

TEST_F(KillHotkey, RefusedRegistrationIsReportedOnceWithTheSystemsReason) {
  registerHotKey = RefusingRegisterHotKey;
  RegisterKillHotkey(hwnd);
  EXPECT_EQ(calls, (std::vector<std::string>{"serious: Alt+P could not be registered as the kill hotkey: " +
                                             SystemErrorText(ERROR_HOTKEY_ALREADY_REGISTERED) +
                                             ". Another program may hold it."}));
}

}  // namespace
