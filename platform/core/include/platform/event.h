// Events: the record the kit hands to a program, and the queue between the
// window procedures (producers) and the program's event loop (consumer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TGadget;

// Event kinds. The four the programs act on have fixed ids; the rest are the
// kit's own and are documented here.
enum TEventId : int {
  AppTerminate = 0x103,    // the platform asks the application to quit

  KeyDown = 0x201,         // data: virtual key code; source: focused active panel/canvas
  KeyUp = 0x202,           // data: virtual key code
  KeyChar = 0x203,         // data: UTF-16 code unit typed

  MouseDown = 0x401,       // data: TMouseButton; x, y: client position
  MouseUp = 0x402,         // data: button
  MouseMove = 0x403,       // data: 0; x, y: client position
  MouseWheel = 0x404,      // data: wheel delta in notches (positive: away from the user)
  MouseEnter = 0x405,
  MouseLeave = 0x406,

  GadgetAction = 0x2001,   // a button was clicked; a slider's position changed (data: new position)
  GadgetPaint = 0x2002,    // a canvas was asked to paint by the system

  WindowMove = 0x4001,     // x, y: new screen position of the window
  WindowSize = 0x4002,     // x, y: new client width and height
  WindowClose = 0x4003,    // close box, Alt+F4 or system menu; the window stays open
  WindowActivate = 0x4004, // the window became the active window
};

// A mouse event's data.
enum TMouseButton : int {
  MouseLeft = 1,
  MouseRight = 2,
  MouseMiddle = 3,
};

// The modifier keys held, as bits of an event's mods.
enum TModifier : int {
  ModifierShift = 1,
  ModifierCtrl = 2,
  ModifierAlt = 4,
};

struct TEvent {
  int id = 0;
  TGadget* source = nullptr;
  int data = 0;
  int mods = 0;  // modifier keys held: TModifier bits
  int x = 0;
  int y = 0;
};

// What raises each event, with the gadget as source (the GUI kit's contract
// with programs, kept by every backend):
//   window: WindowClose (WM_CLOSE; the window is not destroyed), WindowSize
//     (x, y: ClientWidth, ClientHeight), WindowMove (x, y: the position the
//     window's shape is given in: the outer frame's top-left, or the client
//     area's with WindowClientCoords), WindowActivate, AppTerminate (no
//     source; WM_QUERYENDSESSION or WM_ENDSESSION, once per session end; the
//     system driver's wait turns WM_QUIT into one too). A window raises no
//     WindowSize or WindowMove while it is being created.
//   button: GadgetAction on BN_CLICKED; data 1/0 checked state for check
//     boxes and radio buttons, 0 for push buttons.
//   slider: GadgetAction when the position changed, data the new position.
//   active panel, canvas: MouseDown/MouseUp (data the TMouseButton),
//     MouseMove, MouseWheel (data whole notches, positive away from the
//     user; x, y client position), and after TrackPointer(true) also
//     MouseEnter (before the first MouseMove after the pointer came in) and
//     MouseLeave; KeyDown/KeyUp (data the
//     virtual key, also for WM_SYSKEYDOWN/UP), KeyChar (data the UTF-16
//     unit). mods: TModifier bits. A mouse button press gives the panel the
//     keyboard focus and captures the mouse until all buttons are up.
//   canvas: one GadgetPaint per WM_PAINT.

// A fixed ring of 256 events, taken strictly in the order they were posted.
//
// Coalescing: a GadgetAction from a source that still has a GadgetAction
// waiting updates the waiting event (data, mods, x, y) in place instead of
// queueing a second one, so a dragged slider never floods the queue.
//
// A full queue refuses the newest event: Post returns false, the event is
// counted in Dropped() and nothing already queued is touched. The events
// already waiting were raised first and the loop must see them in that order;
// a queue that is full means the loop has not run for 256 events (a modal
// wait, such as the program's own message box), and the user repeats what
// got lost (a click, a key).
//
// Two kinds are never lost that way, because nothing would bring them back:
// a canvas's GadgetPaint (the canvas has validated its area, so the system
// does not ask again) and a close request (WindowClose, AppTerminate). Such an
// event is kept aside, one for each kind and source, and queued as soon as
// Take makes room, behind the events that were waiting before it; Post
// returns true for it.
class TEventQueue {
 public:
  static constexpr std::size_t Capacity = 256;

  bool Post(const TEvent& event);
  bool Take(TEvent& event);
  std::size_t Size() const { return count_; }
  bool Empty() const { return count_ == 0; }
  std::uint64_t Dropped() const { return dropped_; }
  // Events kept aside while the queue is full (see above).
  std::size_t Kept() const { return kept_.size(); }
  void Clear();

 private:
  static bool MustNotBeLost(const TEvent& event);
  void Keep(const TEvent& event);

  TEvent ring_[Capacity];
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  std::uint64_t dropped_ = 0;
  std::vector<TEvent> kept_;  // at most one per kind and source, oldest first
};

// The application's one queue and its current event.
TEventQueue& EventQueue();
bool PostEvent(const TEvent& event);
TEvent& CurrentEvent();

// Blocks, letting the system driver dispatch the thread's messages (and wait
// for more while it has none), until the queue holds an event; that event
// becomes CurrentEvent() and its id is returned.
int WaitEvent();
