// The report of a processor exception that nothing handles, seen from
// outside: system_crash_helper writes through a null pointer (also inside a
// window procedure the system calls back from SetWindowPos), uses up its
// stack on the program's own fiber or inside a window procedure, or calls a
// delay-loaded function whose DLL, or which itself, is not there.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/win32/errors.h"

#include "testkit/process.h"
#include "testkit/screen.h"
#include "testkit/window.h"

namespace {

struct TCrash {
  const wchar_t* mode;
  std::wstring text;
  DWORD code;
};

// The system's text for an error, as the report words it (ASCII in the
// locales the tests run in).
std::wstring Reason(DWORD error) {
  const std::string text = SystemErrorText(error) + ".";
  return std::wstring(text.begin(), text.end());
}

TEST(ProcessorExceptionReport, NamesTheExceptionAndEndsWithItsCode) {
  const TCrash crashes[] = {
      {L"", L"EXCEPTION_ACCESS_VIOLATION", 0xC0000005u},
      {L"overflow", L"EXCEPTION_STACK_OVERFLOW", 0xC00000FDu},
      {L"overflow-in-dispatch", L"EXCEPTION_STACK_OVERFLOW", 0xC00000FDu},
      {L"in-callback", L"EXCEPTION_ACCESS_VIOLATION", 0xC0000005u},
      {L"in-timer", L"EXCEPTION_ACCESS_VIOLATION", 0xC0000005u},
      // The delay-load helper's exceptions name what failed, and why.
      {L"absent-dll", L"Cannot load corvane_absent.dll: " + Reason(ERROR_MOD_NOT_FOUND), 0xC06D007Eu},
      {L"absent-function", L"Cannot find CorvaneAbsentFunction in kernel32.dll: " + Reason(ERROR_PROC_NOT_FOUND),
       0xC06D007Fu},
  };
  for (const TCrash& crash : crashes) {
    SCOPED_TRACE(std::string("mode \"") + std::string(crash.mode, crash.mode + wcslen(crash.mode)) + "\"");
    testkit::TProcess helper =
        testkit::StartProgram(testkit::ExeDirectory() + L"\\system_crash_helper.exe", crash.mode, L"");
    ASSERT_TRUE(helper) << "cannot start system_crash_helper.exe, error " << helper.error;

    HWND box = testkit::FindMessageBox(L"Windows exception", helper.pid, 30000);
    DWORD exitCode = 0;
    if (!box) {
      const bool ended = testkit::WaitExit(helper, 1000, &exitCode);
      testkit::Kill(helper);
      FAIL() << "no \"Windows exception\" box; "
             << (ended ? "exit status 0x" + std::to_string(exitCode) : std::string("still running"));
    }
    EXPECT_EQ(testkit::MessageBoxText(box), crash.text);
    EXPECT_EQ(testkit::WaitShownOnScreen(box, 5000), "") << "read from the screen while it is open";
    HWND helperWindow = testkit::FindProcessWindow(helper.pid, L"Crash helper", 1000);
    EXPECT_NE(helperWindow, nullptr);
    EXPECT_EQ(GetWindow(box, GW_OWNER), helperWindow) << "owned by the active window";

    EXPECT_TRUE(testkit::CloseMessageBox(box));
    const bool ended = testkit::WaitExit(helper, 10000, &exitCode);
    if (!ended) testkit::Kill(helper);
    ASSERT_TRUE(ended) << "the helper did not end after the box was dismissed";
    EXPECT_EQ(exitCode, crash.code) << "a crash must end with its exception code, never 0";
    CloseHandle(helper.handle);
  }
}

// A fault before the program has a window or has started the platform
// (start_crash_helper): the same report, owned by no window, and the same
// status; a start without a fault ends as usual.
TEST(ProcessorExceptionReport, ReportsAFaultBeforeTheFirstWindow) {
  for (const wchar_t* mode : {L"in-constructor", L"in-winmain"}) {
    SCOPED_TRACE(std::string("mode \"") + std::string(mode, mode + wcslen(mode)) + "\"");
    testkit::TProcess helper = testkit::StartProgram(testkit::ExeDirectory() + L"\\start_crash_helper.exe", mode, L"");
    ASSERT_TRUE(helper) << "cannot start start_crash_helper.exe, error " << helper.error;
    HWND box = testkit::FindMessageBox(L"Windows exception", helper.pid, 30000);
    DWORD exitCode = 0;
    if (!box) {
      const bool ended = testkit::WaitExit(helper, 1000, &exitCode);
      testkit::Kill(helper);
      FAIL() << "no \"Windows exception\" box; "
             << (ended ? "exit status 0x" + std::to_string(exitCode) : std::string("still running"));
    }
    EXPECT_EQ(testkit::MessageBoxText(box), L"EXCEPTION_ACCESS_VIOLATION");
    EXPECT_EQ(testkit::WaitShownOnScreen(box, 5000), "") << "read from the screen while it is open";
    EXPECT_TRUE(testkit::CloseMessageBox(box));
    const bool ended = testkit::WaitExit(helper, 10000, &exitCode);
    if (!ended) testkit::Kill(helper);
    ASSERT_TRUE(ended) << "the helper did not end after the box was dismissed";
    EXPECT_EQ(exitCode, 0xC0000005u);
    CloseHandle(helper.handle);
  }
  testkit::TProcess helper = testkit::StartProgram(testkit::ExeDirectory() + L"\\start_crash_helper.exe", L"", L"");
  ASSERT_TRUE(helper);
  DWORD exitCode = 1;
  const bool ended = testkit::WaitExit(helper, 30000, &exitCode);
  if (!ended) testkit::Kill(helper);
  EXPECT_TRUE(ended);
  EXPECT_EQ(exitCode, 0u);
  CloseHandle(helper.handle);
}

}  // namespace
