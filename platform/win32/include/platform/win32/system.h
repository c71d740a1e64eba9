// The runtime's system driver on Win32: the wait for window messages, the
// notification box and running a command of the system directory.
// StartWin32Runtime installs one; tests may make their own.
#pragma once

#include <string>

#include "platform/system.h"

class TWin32SystemDriver : public TSystemDriver {
 public:
  // Dispatches one posted message, or returns once messages sent from
  // other threads have raised an event, or once an event was raised inside
  // one of the system's modal loops: the messages are dispatched on a fiber
  // of their own, which this switches to and back from. WM_QUIT becomes an
  // AppTerminate event with no source.
  void WaitSystem() override;
  void Notify(const std::string& text, bool serious) override;
  TCommandResult RunCommand(const std::string& commandLine) override;
};
