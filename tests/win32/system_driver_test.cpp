// The Win32 system driver: running commands of the system directory, the
// notification box, the wait for messages, and the system's error texts.
#include "system_driver.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <functional>
#include <memory>

#include "platform/event.h"
#include "platform/runtime.h"
#include "platform/state.h"
#include "platform/win32/errors.h"
#include "testkit/thread.h"
#include "testkit/wait.h"
#include "testkit/window.h"

namespace {

// A thread running body; Join waits for it. (The win32 thread model of the
// compiler has no std::thread.)
using testkit::TThread;

TEST(RunCommand, ReturnsTheExitCodeOfASystemProgram) {
  TWin32SystemDriver driver;
  const struct {
    const char* commandLine;
    std::uint32_t code;
  } cases[] = {
      {"cmd /c exit 0", 0},
      {"cmd /c exit 7", 7},
      {"cmd.exe /c exit 3", 3},          // a name with its extension is taken as it is
      {"  \"cmd\" /c exit 5", 5},        // a quoted first word after blanks
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commandLine);
    const TCommandResult result = driver.RunCommand(c.commandLine);
    EXPECT_TRUE(result.started) << result.error;
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.error, "");
  }
}

// Under WoW64 a 32-bit program of the system directory (SysWOW64) could
// not end a 64-bit process; the commands come from the native folder. Only
// a 32-bit process under WoW64 sees the folder alias Sysnative, so the
// command's own cmd finds it exactly when it is not native.
TEST(RunCommand, RunsTheProgramOfTheNativeSystemFolder) {
  BOOL wow64 = FALSE;
  IsWow64Process(GetCurrentProcess(), &wow64);
  std::wstring folder;
  ASSERT_TRUE(SystemProgramFolder(&folder));
  wchar_t path[MAX_PATH];
  if (wow64) {
    const UINT length = GetSystemWindowsDirectoryW(path, MAX_PATH);
    EXPECT_EQ(_wcsicmp(folder.c_str(), (std::wstring(path, length) + L"\\Sysnative").c_str()), 0);
  } else {
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    EXPECT_EQ(folder, std::wstring(path, length));
  }
  RecordProperty("wow64", wow64 ? "yes" : "no");

  const TCommandResult result =
      TWin32SystemDriver().RunCommand("cmd /c if exist %windir%\\Sysnative\\cmd.exe (exit 32) else (exit 0)");
  EXPECT_TRUE(result.started) << result.error;
  EXPECT_EQ(result.code, 0u) << "the command ran as a 32-bit program under WoW64";
}

TEST(RunCommand, AProgramMissingFromTheSystemDirectoryDoesNotStart) {
  TWin32SystemDriver driver;
  const TCommandResult result = driver.RunCommand("nosuchprogram_xyz /f");
  EXPECT_FALSE(result.started);
  EXPECT_EQ(result.code, static_cast<std::uint32_t>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(result.error, SystemErrorText(ERROR_FILE_NOT_FOUND));
  EXPECT_NE(result.error, "");
}

// A program named with a directory (or an empty command line) is refused
// before anything is searched: even an existing cmd.exe does not run.
TEST(RunCommand, ANameWithADirectoryIsRefused) {
  TWin32SystemDriver driver;
  wchar_t systemDirectory[MAX_PATH];
  GetSystemDirectoryW(systemDirectory, MAX_PATH);
  std::string fullPath;
  for (const wchar_t* c = systemDirectory; *c; ++c) fullPath += static_cast<char>(*c);
  const std::string refused[] = {
      "C:\\x\\cmd /c exit 0", "..\\cmd /c exit 0", "../cmd /c exit 0", "system32/cmd /c exit 0",
      "C:cmd /c exit 0",      fullPath + "\\cmd.exe /c exit 0",      "\"..\\cmd\" /c exit 0",
      "..cmd /c exit 0",      "",                                    "   ",
  };
  for (const std::string& commandLine : refused) {
    SCOPED_TRACE(commandLine);
    const TCommandResult result = driver.RunCommand(commandLine);
    EXPECT_FALSE(result.started);
    EXPECT_EQ(result.code, static_cast<std::uint32_t>(ERROR_BAD_PATHNAME));
    EXPECT_NE(result.error, "");
  }
}

TEST(SystemErrorText, IsTheSystemsTextWithoutLineEndOrFullStop) {
  const std::string text = SystemErrorText(ERROR_FILE_NOT_FOUND);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
  EXPECT_NE(text.back(), '.') << text;
  EXPECT_NE(text.back(), ' ') << text;
  // A code with the customer bit set has no system text.
  EXPECT_EQ(SystemErrorText(0x2000ABCD), "error 536914893");
}

TEST(ExceptionName, NamesTheStandardCodes) {
  EXPECT_EQ(ExceptionName(EXCEPTION_ACCESS_VIOLATION), "EXCEPTION_ACCESS_VIOLATION");
  EXPECT_EQ(ExceptionName(EXCEPTION_INT_DIVIDE_BY_ZERO), "EXCEPTION_INT_DIVIDE_BY_ZERO");
  EXPECT_EQ(ExceptionName(EXCEPTION_STACK_OVERFLOW), "EXCEPTION_STACK_OVERFLOW");
  EXPECT_EQ(ExceptionName(0xE06D7363), "exception 0xE06D7363");
  EXPECT_EQ(ExceptionName(0x1), "exception 0x00000001");
}

LRESULT CALLBACK CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP) {
    ++*reinterpret_cast<int*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A message-only window of its own class with the given procedure.
HWND MessageWindow(const wchar_t* className, WNDPROC procedure) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = className;
  RegisterClassW(&windowClass);
  return CreateWindowExW(0, className, L"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                         nullptr);
}

TEST(DispatchPending, DispatchesOneMessageAndTurnsQuitIntoAppTerminate) {
  HWND hwnd = MessageWindow(L"WaitSystemTest", CountingProc);
  ASSERT_NE(hwnd, nullptr);
  int dispatched = 0;
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&dispatched));

  TWin32SystemDriver driver;
  EventQueue().Clear();
  PostMessageW(hwnd, WM_APP, 0, 0);
  PostMessageW(hwnd, WM_APP, 0, 0);
  EXPECT_TRUE(driver.DispatchPending());
  EXPECT_EQ(dispatched, 1) << "one message per call";
  EXPECT_TRUE(driver.DispatchPending());
  EXPECT_EQ(dispatched, 2);
  EXPECT_FALSE(driver.DispatchPending()) << "nothing was left";
  EXPECT_TRUE(EventQueue().Empty());

  PostQuitMessage(0);
  EXPECT_TRUE(driver.DispatchPending());
  TEvent event;
  ASSERT_TRUE(EventQueue().Take(event));
  EXPECT_EQ(event.id, AppTerminate);
  EXPECT_EQ(event.source, nullptr);
  EXPECT_TRUE(EventQueue().Empty());
  DestroyWindow(hwnd);
}

// A message sent from another thread is handled inside the wait, which
// returns nothing for it; an event its handler raises must still end the
// wait at once, not when something is next posted. A helper thread sends
// the message, then posts a rescue message after 5 s should the wait still
// be blocked.
constexpr UINT kRaiseEvent = WM_APP + 1;
constexpr UINT kRescue = WM_APP + 2;

LRESULT CALLBACK RaisingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRaiseEvent) {
    TEvent event;
    event.id = GadgetAction;
    event.data = static_cast<int>(wParam);
    PostEvent(event);
    return 0;
  }
  if (message == kRescue) return 0;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST(WaitEvent, AnEventRaisedByAMessageSentFromAnotherThreadEndsTheWait) {
  HWND hwnd = MessageWindow(L"WaitSystemSentTest", RaisingProc);
  ASSERT_NE(hwnd, nullptr);
  TWin32SystemDriver driver;
  TSystemDriver* const previous = PlatformState().system;
  SetSystemDriver(&driver);
  EventQueue().Clear();

  for (const DWORD delayMs : {0u, 200u}) {  // sent before the wait began, and while it waits
    std::atomic<bool> rescued{false};
    HANDLE waited = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    TThread sender([&] {
      Sleep(delayMs);
      SendMessageW(hwnd, kRaiseEvent, 42, 0);
      if (WaitForSingleObject(waited, 5000) == WAIT_TIMEOUT) {
        rescued = true;
        PostMessageW(hwnd, kRescue, 0, 0);
      }
    });
    if (delayMs == 0) Sleep(100);  // the message now waits for this thread
    EXPECT_EQ(WaitEvent(), GadgetAction) << "delay " << delayMs;
    SetEvent(waited);
    sender.Join();
    EXPECT_EQ(CurrentEvent().data, 42);
    EXPECT_FALSE(rescued) << "the wait went on after the event (delay " << delayMs << " ms)";
    CloseHandle(waited);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    EventQueue().Clear();
  }
  SetSystemDriver(previous);
  DestroyWindow(hwnd);
}

// What a helper thread saw of the notification box before it pressed OK.
struct TSeenBox {
  bool found = false;
  std::wstring text;
  HWND owner = nullptr;
  HICON icon = nullptr;
  LONG extendedStyle = 0;
  int buttons = 0;   // MB_OK: one, and it is IDOK
  bool hasOK = false;
};

BOOL CALLBACK CountButtons(HWND child, LPARAM parameter) {
  if (testkit::ClassName(child) == L"Button") ++reinterpret_cast<TSeenBox*>(parameter)->buttons;
  return TRUE;
}

BOOL CALLBACK FindIcon(HWND child, LPARAM parameter) {
  if (testkit::ClassName(child) == L"Static" && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
    *reinterpret_cast<HICON*>(parameter) = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
    return FALSE;
  }
  return TRUE;
}

std::unique_ptr<TThread> WatchForBox(TSeenBox& seen) {
  return std::make_unique<TThread>([&seen] {
    HWND box = testkit::FindMessageBox(L"Corvane Test", GetCurrentProcessId(), 10000);
    if (!box) return;
    seen.found = true;
    seen.text = testkit::MessageBoxText(box);
    seen.owner = GetWindow(box, GW_OWNER);
    seen.extendedStyle = GetWindowLongW(box, GWL_EXSTYLE);
    EnumChildWindows(box, FindIcon, reinterpret_cast<LPARAM>(&seen.icon));
    EnumChildWindows(box, CountButtons, reinterpret_cast<LPARAM>(&seen));
    seen.hasOK = GetDlgItem(box, IDOK) != nullptr;
    testkit::CloseMessageBox(box);
  });
}

class NotifyTest : public ::testing::Test {
 protected:
  void SetUp() override { SetAppTitle("Corvane Test"); }

  // On every system, also where MB_TOPMOST alone does not make the box
  // top-most (Wine 8.0).
  void ExpectTopMost(const TSeenBox& seen) { EXPECT_TRUE(seen.extendedStyle & WS_EX_TOPMOST) << "the box is not top-most"; }
};

TEST_F(NotifyTest, OwnedByTheActiveWindowAndGivesTheFocusBack) {
  HWND window = CreateWindowExW(0, L"Static", L"Notify owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300,
                                200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  HWND edit = CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, window, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(edit, nullptr);
  SetForegroundWindow(window);
  SetActiveWindow(window);
  SetFocus(edit);
  testkit::PumpUntil([&] { return GetActiveWindow() == window && GetFocus() == edit; }, 3000);
  ASSERT_EQ(GetActiveWindow(), window);
  ASSERT_EQ(GetFocus(), edit);

  TSeenBox seen;
  std::unique_ptr<TThread> watcher = WatchForBox(seen);
  {
    testkit::TWatchdog dismissed("the box \"Something happened\" to be found and dismissed", 15000);
    TWin32SystemDriver().Notify("Something happened \xE2\x80\x94 done", false);
  }
  watcher->Join();

  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.text, L"Something happened \x2014 done");
  EXPECT_EQ(seen.owner, window);
  EXPECT_EQ(seen.icon, LoadIconW(nullptr, IDI_INFORMATION));
  EXPECT_EQ(seen.buttons, 1);
  EXPECT_TRUE(seen.hasOK);
  ExpectTopMost(seen);
  EXPECT_EQ(GetFocus(), edit) << "the focus is back where it was";
  DestroyWindow(window);
}

// A place read earlier holds, whatever is active when the box is shown:
// the box belongs to the window that was active then, and the focus goes
// back to the control that had it.
TEST_F(NotifyTest, AtAPlaceReadEarlierOwnedByThatWindowAndGivesItsFocusBack) {
  HWND window = CreateWindowExW(0, L"Static", L"Notify owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300,
                                200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  HWND edit = CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, window, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  HWND other = CreateWindowExW(0, L"Static", L"Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 50, 300, 200,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(other, nullptr);
  SetForegroundWindow(window);
  SetFocus(edit);
  ASSERT_TRUE(testkit::PumpUntil([&] { return GetActiveWindow() == window && GetFocus() == edit; }, 3000));
  TWin32SystemDriver driver;
  const TNotifyPlace place = driver.NotifyPlace();
  EXPECT_EQ(place.owner, reinterpret_cast<std::uintptr_t>(window));
  EXPECT_EQ(place.focus, reinterpret_cast<std::uintptr_t>(edit));

  SetForegroundWindow(other);
  ASSERT_TRUE(testkit::PumpUntil([&] { return GetActiveWindow() == other; }, 3000));
  TSeenBox seen;
  std::unique_ptr<TThread> watcher = WatchForBox(seen);
  driver.NotifyAt("Later", false, place);
  watcher->Join();

  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.owner, window);
  ExpectTopMost(seen);
  EXPECT_EQ(GetFocus(), edit);
  DestroyWindow(other);
  DestroyWindow(window);
}

// On a thread without windows there is no active window: the box has no
// owner, and no focus is given to anything afterwards.
TEST_F(NotifyTest, SeriousNotificationWithoutActiveWindow) {
  TSeenBox seen;
  HWND focusAfter = reinterpret_cast<HWND>(1);
  std::unique_ptr<TThread> watcher = WatchForBox(seen);
  TThread notifier([&] {
    TWin32SystemDriver().Notify("Careful", true);
    focusAfter = GetFocus();
  });
  {
    testkit::TWatchdog dismissed("the box \"Careful\" to be found and dismissed", 15000);
    notifier.Join();
  }
  watcher->Join();

  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.text, L"Careful");
  EXPECT_EQ(seen.owner, nullptr);
  EXPECT_EQ(seen.icon, LoadIconW(nullptr, IDI_WARNING));
  EXPECT_EQ(seen.buttons, 1);
  EXPECT_TRUE(seen.hasOK);
  ExpectTopMost(seen);
  EXPECT_EQ(focusAfter, nullptr);
}

}  // namespace
