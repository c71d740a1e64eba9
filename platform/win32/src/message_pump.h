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
// has returned (a THoldEvents is in place meanwhile).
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

// Dispatches one message the thread has, if any, on the dispatch fiber;
// true when it did. A WM_QUIT raises AppTerminate. Where a modal loop of the
// system's is under way on the dispatch fiber, this resumes it, and returns
// once it has raised an event.
bool PumpPending();

// Blocks until the thread has a message or input (sent messages included);
// a thread that can no longer wait raises AppTerminate.
void WaitForMessages();

// Called by the kit right after it queued an event: on the dispatch fiber,
// and unless held, hands control to the program's loop at once.
void ServeProgram();

// While one exists on this thread, events raised on the dispatch fiber only
// wait in the queue. When the last one goes and events are waiting, the
// program is served from the next turn of whatever message loop runs.
class THoldEvents {
 public:
  THoldEvents();
  ~THoldEvents();
  THoldEvents(const THoldEvents&) = delete;
  THoldEvents& operator=(const THoldEvents&) = delete;
};

// The kit's record of a drag the system is following: a scroll bar tracking
// its thumb or an arrow, or a window being moved or sized. A modal box
// opened in the middle of one takes the button's release; EndInterruptedDrag
// then ends the drag as the release would have, so the suspended loop does
// not go on following a mouse with no button held.
void DragStarted(HWND target);
void DragEnded(HWND target);
void EndInterruptedDrag();
// Whether the system is following a drag on this thread right now.
bool DragUnderWay();
