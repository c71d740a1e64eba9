// The runtime's system driver on Win32: the wait for window messages, the
// notification box and running a command of the system directory.
// StartWin32Runtime installs one; tests may make their own.
#pragma once

#include <string>

#include "platform/system.h"

class TWin32SystemDriver : public TSystemDriver {
 public:
  // Waits for a message and translates and dispatches one posted message,
  // or returns once messages sent from other threads have raised an event.
  // WM_QUIT becomes an AppTerminate event with no source.
  void WaitSystem() override;
  void Notify(const std::string& text, bool serious) override;
  TCommandResult RunCommand(const std::string& commandLine) override;
};
