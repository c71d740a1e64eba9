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

// Where a notification box belongs: its owner, and the window the keyboard
// focus goes back to once it is dismissed. System handles, as
// TGadget::Query gives them; 0 for none.
struct TNotifyPlace {
  std::uintptr_t owner = 0;
  std::uintptr_t focus = 0;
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

  // The place a box shown now would take: the thread's active window as its
  // owner (none while another program is in front), and the window that
  // has the keyboard focus.
  virtual TNotifyPlace NotifyPlace() { return {}; }
  // Notify at a place read earlier: for a box that reports on what the user
  // asked for a while ago, when other windows may have taken the activation
  // since. A driver without windows has no place to keep.
  virtual void NotifyAt(const std::string& text, bool serious, const TNotifyPlace& place) {
    static_cast<void>(place);
    Notify(text, serious);
  }

  // Runs a command line whose first word names a program of the system
  // directory (no path: no other directory is searched), waits until it has
  // ended and returns its exit code or why it could not start.
  virtual TCommandResult RunCommand(const std::string& commandLine) = 0;
};

void SetSystemDriver(TSystemDriver* driver);
// The installed driver; raises TNotStartedException when there is none.
TSystemDriver* SystemDriver();
