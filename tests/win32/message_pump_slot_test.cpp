// A process that has used up the system's thread-local slots before the
// platform starts cannot keep its message pump in one: the program ends
// there with the runtime's error (status -1, the reason on standard
// error), as at the other failures of its start, instead of making a new
// pump, which forgets its state, at every call. Shown with a program of the
// platform's alone (no_tls_slot_helper): a test program's own C++ streams
// need a slot of their own to end the process.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "testkit/process.h"

namespace {

TEST(MessagePump, NoThreadLocalSlotEndsTheProgramWithTheRuntimesError) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 0));
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  std::wstring commandLine = L"\"" + testkit::ExeDirectory() + L"\\no_tls_slot_helper.exe\"";
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                      &startup, &process);
  CloseHandle(writeEnd);
  ASSERT_TRUE(started) << "cannot start no_tls_slot_helper.exe, error " << GetLastError();
  // What it writes fits in the pipe's buffer, so it is read once it has ended.
  const bool ended = WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0;
  DWORD exitCode = 0;
  GetExitCodeProcess(process.hProcess, &exitCode);
  if (!ended) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, 10000);
  }
  std::string said;
  char buffer[256];
  DWORD got = 0;
  while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) said.append(buffer, got);
  CloseHandle(readEnd);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  ASSERT_TRUE(ended) << "the helper did not end";
  EXPECT_EQ(exitCode, 0xFFFFFFFFu) << "exit status -1";
  const std::string prefix = "cannot keep the message pump: TlsAlloc failed: ";
  EXPECT_EQ(said.substr(0, prefix.size()), prefix) << said;
  EXPECT_GT(said.size(), prefix.size()) << "the system's reason";
  EXPECT_EQ(said.find('\n'), std::string::npos) << said;
}

}  // namespace
