// The message pump on its dispatch fiber; see message_pump.h.
#include "message_pump.h"

#include "thread_block.h"
#include "platform/event.h"

namespace {

// The dispatch fiber runs every window procedure and the system's modal
// loops, with the program's own boxes nested in them.
constexpr SIZE_T kDispatchStackCommit = 64 * 1024;
constexpr SIZE_T kDispatchStackReserve = 1024 * 1024;

struct TPumpState {
  void* programFiber = nullptr;
  void* dispatchFiber = nullptr;
  bool dispatchUnavailable = false;  // the fiber could not be made: dispatch inline
  bool programWaiting = false;       // the program fiber is inside PumpPending
  bool dispatched = false;           // what the dispatch fiber's last turn did
  int holds = 0;
  HWND drag = nullptr;
};

// Each thread that waits for messages has its own fibers.
thread_local TPumpState pump;

void RaiseTerminate() {
  TEvent terminate;
  terminate.id = AppTerminate;
  PostEvent(terminate);
}

// Dispatches one posted message; false when there is none. Messages sent
// from other threads and processes (another program's SendMessage, many of
// the system's own) are handled inside PeekMessage and never returned from
// it; their handlers may raise events, which WaitEvent then finds.
bool DispatchOnePending() {
  MSG message;
  // Sent messages first, and the events they raised before anything posted
  // or painted: a PeekMessage that removes would hand out a pending WM_PAINT
  // (a scroll bar invalidated by the move just sent) and have it drawn
  // before the program sees the move, so every scroll frame would wait for a
  // scroll-bar redraw. The system ranks paints last as well.
  PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  if (!EventQueue().Empty()) return true;
  if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return false;
  if (message.message == WM_QUIT) {
    RaiseTerminate();
  } else {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

void WINAPI DispatchFiberMain(void*) {
  ULONG guarantee = kOverflowStackGuarantee;
  SetThreadStackGuarantee(&guarantee);
  for (;;) {
    pump.dispatched = DispatchOnePending();
    SwitchToFiber(pump.programFiber);
  }
}

bool OnDispatchFiber() { return pump.dispatchFiber != nullptr && CurrentFiber() == pump.dispatchFiber; }

bool StartDispatchFiber() {
  if (pump.dispatchFiber != nullptr) return true;
  if (pump.dispatchUnavailable) return false;
  if (ThreadFiber() != nullptr) {
    pump.dispatchFiber = CreateFiberEx(kDispatchStackCommit, kDispatchStackReserve, FIBER_FLAG_FLOAT_SWITCH,
                                       DispatchFiberMain, nullptr);
  }
  pump.dispatchUnavailable = pump.dispatchFiber == nullptr;
  return !pump.dispatchUnavailable;
}

// A one-shot thread timer: every modal loop dispatches WM_TIMER, and a
// thread timer's procedure runs from DispatchMessage whatever the loop.
void CALLBACK ServeWaitingEvents(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  if (!EventQueue().Empty()) ServeProgram();
}

}  // namespace

void* ThreadFiber() {
  if (pump.programFiber == nullptr) {
    pump.programFiber = IsThreadAFiber() ? CurrentFiber() : ConvertThreadToFiberEx(nullptr, FIBER_FLAG_FLOAT_SWITCH);
  }
  return pump.programFiber;
}

bool PumpPending() {
  // Without a dispatch fiber, and when asked from inside a window procedure,
  // the message is dispatched right here.
  if (!StartDispatchFiber() || CurrentFiber() != pump.programFiber) return DispatchOnePending();
  pump.programWaiting = true;
  SwitchToFiber(pump.dispatchFiber);
  pump.programWaiting = false;
  return pump.dispatched;
}

void WaitForMessages() {
  if (MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_FAILED) {
    RaiseTerminate();
  }
}

void ServeProgram() {
  if (pump.holds > 0 || !pump.programWaiting || !OnDispatchFiber()) return;
  pump.dispatched = true;
  SwitchToFiber(pump.programFiber);
}

THoldEvents::THoldEvents() { ++pump.holds; }

// The events that waited are served from the next turn of the loop that
// runs now: if that is the dispatch fiber's own, it sees them at once; if it
// is a modal loop of the system's, it may not raise another event for a
// long time (a drag with the mouse held still), so a timer comes instead.
THoldEvents::~THoldEvents() {
  if (--pump.holds == 0 && OnDispatchFiber() && !EventQueue().Empty()) {
    SetTimer(nullptr, 0, USER_TIMER_MINIMUM, ServeWaitingEvents);
  }
}

void DragStarted(HWND target) { pump.drag = target; }

bool DragUnderWay() { return pump.drag != nullptr; }

void DragEnded(HWND target) {
  if (pump.drag == target) pump.drag = nullptr;
}

// NOTE: the system's tracking loops (a scroll bar's, moving and sizing)
// end on the WM_LBUTTONUP they take from the queue; a modal box that was open
// when the button went up dispatched that release to itself instead.
void EndInterruptedDrag() {
  const HWND target = pump.drag;
  if (target == nullptr) return;
  if (!IsWindow(target)) {
    pump.drag = nullptr;
    return;
  }
  const int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  if (GetAsyncKeyState(button) < 0) return;  // still held: the drag goes on
  POINT at;
  GetCursorPos(&at);
  ScreenToClient(target, &at);
  PostMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}
