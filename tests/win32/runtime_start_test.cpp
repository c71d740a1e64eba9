// What starting the runtime sets up in the process itself: exceptions raised
// in window procedures that the system calls back from kernel mode are not
// swallowed, so they reach the processor-exception report
// (system_exception_test shows the report for one raised inside WM_SIZE).
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/win32/function_lookup.h"
#include "platform/win32/start.h"

namespace {

using TGetPolicy = BOOL WINAPI(LPDWORD);
constexpr DWORD kCallbackFilterEnabled = 0x1;  // PROCESS_CALLBACK_FILTER_ENABLED

TEST(RuntimeStart, ClearsTheFilterOfExceptionsInSystemCallbacks) {
  StartWin32Platform();
  const auto getPolicy = LookUpFunction<TGetPolicy>(L"kernel32.dll", "GetProcessUserModeExceptionPolicy");
  if (getPolicy == nullptr) {
    GTEST_SKIP() << "this system has no user-mode exception policy (Wine, or Windows 7 without its update): "
                    "there is nothing to clear, and starting did not fail";
  }
  DWORD flags = 0;
  ASSERT_TRUE(getPolicy(&flags)) << "error " << GetLastError();
  EXPECT_EQ(flags & kCallbackFilterEnabled, 0u) << "policy 0x" << std::hex << flags;
}

}  // namespace
