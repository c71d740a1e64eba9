// The message pump: the thread's window messages are dispatched on a fiber of
// their own, so that the program's loop goes on while one of the system's
// modal loops has the messages.
//
// Moving or sizing a window, a scroll bar following its thumb or a held
// arrow, a menu: each is a message loop of the system's that runs inside one
// DispatchMessage call and returns only when the user lets go. A program whose
// loop waited inside that call would see no event until then. So the
// dispatching runs on the dispatch fiber, and the program's loop on the
// thread's own fiber (the program fiber): WaitEvent's DispatchPending switches
// to the dispatch fiber for one message, and whenever the kit queues an event
// there, even deep inside such a modal loop, control switches straight back
// to the program, whose WaitEvent returns. The next DispatchPending resumes
// the dispatch fiber where it left off. Waiting for input (WaitForInput) is
// done on the program fiber, between messages.
// One thread throughout: the window procedures and the program never run at
// the same time, they take turns.
//
// The program's own notification box is the exception: events raised while
// it is open wait in the queue until it is dismissed and whatever opened it
// has returned (a TMessagePump::TBoxOpen is in place meanwhile).
//
// TMessagePump owns this protocol: whose turn it is, the holds, the drag the
// system follows, and serving the program. The kit reaches it only through
// MessagePump(): the system driver to dispatch and wait and to open its box,
// the gadgets to say that an event was queued and that a drag began or ended.
#pragma once

#include <windows.h>

// Room the system keeps on each stack of the thread (its own and the
// dispatch fiber's) for the handler of a stack overflow, beyond its own:
// enough to reach the processor-exception report, which then goes on on a
// stack of its own (runtime_start.cpp).
inline constexpr ULONG kOverflowStackGuarantee = 16 * 1024;

// The calling thread as a fiber, converting it on first use; null when the
// system cannot make it one.
void* ThreadFiber();

// What a thread's pump is doing. Where more than one holds, the first named
// here is the state: a box opened during a drag leaves the drag recorded
// under it, and the program runs between two moves of a drag.
enum class TPumpState {
  Held,         // a box of the program's is open: events raised only wait in the queue
  Dragging,     // the system follows a drag: a scroll bar's thumb or arrow, moving or sizing a window
  Dispatching,  // the dispatch fiber has the turn: a window procedure, or a modal loop of the system's
  Idle,         // the program's loop has the turn; the dispatch fiber waits where it left off
};

class TMessagePump {
 public:
  TPumpState State() const;

  // The system driver's DispatchPending: dispatches one message the thread
  // has, if any, on the dispatch fiber; true when it did. A WM_QUIT raises
  // AppTerminate. Where a modal loop of the system's is under way on the
  // dispatch fiber, this resumes it, and returns once it has raised an event.
  bool PumpPending();

  // The system driver's WaitForInput: blocks until the thread has a message
  // or input (sent messages included); a thread that can no longer wait
  // raises AppTerminate.
  void WaitForMessages();
  // The same for at most timeoutMs; false when nothing came meanwhile.
  bool WaitForMessages(DWORD timeoutMs);

  // Called by the kit right after it queued an event: on the dispatch fiber,
  // and unless held, hands control to the program's loop at once.
  void ServeProgram();

  // The kit's record of a drag the system is following. A modal box opened
  // in the middle of one takes the button's release; the box's end then
  // ends the drag as the release would have (EndInterruptedDrag), so the
  // suspended loop does not go on following a mouse with no button held.
  void DragStarted(HWND target);
  void DragEnded(HWND target);
  // Whether the system is following a drag on this thread right now (also
  // one interrupted by a box that is still open).
  bool DragUnderWay() const { return drag_ != nullptr; }

  // In place while the program's box is open (the system driver's Notify).
  // While one exists on this thread, events raised on the dispatch fiber
  // only wait in the queue. When the last one goes, a drag the box took the
  // release of is ended, and events that waited are served from the next
  // turn of whatever message loop runs.
  class TBoxOpen {
   public:
    TBoxOpen();
    ~TBoxOpen();
    TBoxOpen(const TBoxOpen&) = delete;
    TBoxOpen& operator=(const TBoxOpen&) = delete;
  };

 private:
  friend void* ThreadFiber();
  static void WINAPI DispatchFiberMain(void*);
  bool StartDispatchFiber();
  bool OnDispatchFiber() const;
  void EndInterruptedDrag();

  void* programFiber_ = nullptr;
  void* dispatchFiber_ = nullptr;
  bool dispatchUnavailable_ = false;  // the fiber could not be made: dispatch inline
  bool programWaiting_ = false;       // the program fiber is inside PumpPending: the dispatch fiber has the turn
  bool dispatched_ = false;           // what the dispatch fiber's last turn did
  int holds_ = 0;                     // boxes open
  HWND drag_ = nullptr;
};

// The calling thread's pump: each thread that waits for messages has its
// own fibers.
TMessagePump& MessagePump();
// Takes the slot of the system's thread-local storage that every thread's
// pump is kept in, or ends the program with the runtime's error: once, as
// the platform starts.
void TakePumpSlot();
