// The runtime's system driver on Win32: the wait for window messages, the
// notification box and running a command of the system directory.
// StartWin32Runtime installs one; tests may make their own.
#pragma once

#include <string>

#include "platform/system.h"

class TWin32SystemDriver : public TSystemDriver {
 public:
  // Dispatches one posted message (messages sent from other threads are
  // handled on the way), on the message pump's fiber: inside one of the
  // system's modal loops that goes on until the loop raises an event
  // (message_pump.h). WM_QUIT becomes an AppTerminate event with no source.
  bool DispatchPending() override;
  // Wakes for anything in the thread's queue, sent messages included, also
  // for what came before the call. A thread that can no longer wait raises
  // AppTerminate.
  void WaitForInput() override;
  void Notify(const std::string& text, bool serious) override;
  TNotifyPlace NotifyPlace() override;
  void NotifyAt(const std::string& text, bool serious, const TNotifyPlace& place) override;
  TCommandResult RunCommand(const std::string& commandLine) override;
};

// The folder RunCommand takes its programs from: the system directory of the
// Windows that runs, so the native one (Sysnative) for a 32-bit process under
// WoW64, whose own system directory holds 32-bit programs. False, with the
// system's error in GetLastError, when there is none.
bool SystemProgramFolder(std::wstring* folder);
