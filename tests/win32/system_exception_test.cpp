// The report of a processor exception that nothing handles, seen from
// outside: system_crash_helper writes through a null pointer.
#include <windows.h>

#include <gtest/gtest.h>

#include "../support/wintest.h"

namespace {

TEST(ProcessorExceptionReport, NamesTheExceptionAndEndsWithItsCode) {
  wintest::TProcess helper =
      wintest::StartProgram(wintest::ExeDirectory() + L"\\system_crash_helper.exe", L"", L"");
  ASSERT_TRUE(helper) << "cannot start system_crash_helper.exe, error " << helper.error;

  HWND box = wintest::FindMessageBox(L"Windows exception", helper.pid, 30000);
  if (!box) wintest::Kill(helper);
  ASSERT_NE(box, nullptr) << "no \"Windows exception\" box";
  EXPECT_EQ(wintest::MessageBoxText(box), L"EXCEPTION_ACCESS_VIOLATION");
  HWND helperWindow = wintest::FindProcessWindow(helper.pid, L"Crash helper", 1000);
  EXPECT_NE(helperWindow, nullptr);
  EXPECT_EQ(GetWindow(box, GW_OWNER), helperWindow) << "owned by the active window";

  EXPECT_TRUE(wintest::CloseMessageBox(box));
  DWORD exitCode = 0;
  const bool ended = wintest::WaitExit(helper, 10000, &exitCode);
  if (!ended) wintest::Kill(helper);
  ASSERT_TRUE(ended) << "the helper did not end after the box was dismissed";
  EXPECT_EQ(exitCode, 0xC0000005u) << "a crash must not end with status 0";
  CloseHandle(helper.handle);
}

}  // namespace
