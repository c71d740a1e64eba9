// The runtime's calls into the system: the wait for events, notifications and
// running a command.
#pragma once

#include <cstdint>
#include <string>

struct TCommandResult {
  bool started = false;     // false: the process could not be created
  std::uint32_t code = 0;   // exit code when started (0xFFFFFFFF when unreadable), else the system error
  std::string error;        // the system's own text for code when not started
};

class TSystemDriver {
 public:
  virtual ~TSystemDriver() = default;

  // The two halves of the wait for an event, which WaitEvent runs until the
  // queue holds one (the check of the queue is WaitEvent's):
  // Dispatches one message the system has for the thread, if any, and says
  // whether it did. Its handlers may raise events.
  virtual bool DispatchPending() = 0;
  // Blocks until the system has something for the thread.
  virtual void WaitForInput() = 0;

  // A modal box with the application title as caption. Not serious: OK,
  // information icon, top-most. Serious: OK, warning icon, top-most.
  // The keyboard focus is given back afterwards.
  virtual void Notify(const std::string& text, bool serious) = 0;

  // Runs a command line whose first word names a program of the system
  // directory (no path: no other directory is searched), waits until it has
  // ended and returns its exit code or why it could not start.
  virtual TCommandResult RunCommand(const std::string& commandLine) = 0;
};

void SetSystemDriver(TSystemDriver* driver);
// The installed driver; raises TNotStartedException when there is none.
TSystemDriver* SystemDriver();
