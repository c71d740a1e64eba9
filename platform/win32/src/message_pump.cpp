// The message pump on its dispatch fiber; see message_pump.h.
#include "message_pump.h"

#include "platform/event.h"
#include "platform/runtime.h"
#include "platform/win32/errors.h"
#include "platform/win32/reporting_timer.h"
#include "thread_block.h"

namespace {

// The dispatch fiber runs every window procedure and the system's modal
// loops, with the program's own boxes nested in them.
constexpr SIZE_T kDispatchStackCommit = 64 * 1024;
constexpr SIZE_T kDispatchStackReserve = 1024 * 1024;

// Each thread that waits for messages has its own pump, made at its first
// use and kept in a slot of the system's thread-local storage (the
// compiler's own thread-local variables are emulated on this target, with
// a runtime of their own linked into every executable). Never freed: the
// program's one thread waits until the process ends. Without a slot (the
// process has used all the system has) no thread could find its pump
// again, so the program ends there with the runtime's error, as at any
// other failure of its start.
DWORD AllocatePumpSlot() {
  const DWORD slot = TlsAlloc();
  if (slot == TLS_OUT_OF_INDEXES) {
    RaiseRuntimeError("cannot keep the message pump: TlsAlloc failed: " + SystemErrorText(GetLastError()));
  }
  return slot;
}

// Statics are made without a guard between threads here
// (-fno-threadsafe-statics): the slot is taken as the platform starts
// (TakePumpSlot), on the one thread there is then, and only read after.
DWORD PumpSlot() {
  static const DWORD slot = AllocatePumpSlot();
  return slot;
}

TMessagePump& ThisThreadsPump() {
  const DWORD slot = PumpSlot();
  auto* pump = static_cast<TMessagePump*>(TlsGetValue(slot));
  if (pump == nullptr) {
    pump = new TMessagePump();
    TlsSetValue(slot, pump);
  }
  return *pump;
}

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

// A one-shot thread timer: every modal loop dispatches WM_TIMER, and a
// thread timer's procedure runs from DispatchMessage whatever the loop.
void CALLBACK ServeWaitingEvents(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  if (!EventQueue().Empty()) ThisThreadsPump().ServeProgram();
}

}  // namespace

TMessagePump& MessagePump() { return ThisThreadsPump(); }

void TakePumpSlot() { PumpSlot(); }

TPumpState TMessagePump::State() const {
  if (holds_ > 0) return TPumpState::Held;
  if (drag_ != nullptr) return TPumpState::Dragging;
  if (programWaiting_) return TPumpState::Dispatching;
  return TPumpState::Idle;
}

void WINAPI TMessagePump::DispatchFiberMain(void*) {
  ULONG guarantee = kOverflowStackGuarantee;
  SetThreadStackGuarantee(&guarantee);
  TMessagePump& pump = ThisThreadsPump();
  for (;;) {
    pump.dispatched_ = DispatchOnePending();
    SwitchToFiber(pump.programFiber_);
  }
}

bool TMessagePump::OnDispatchFiber() const {
  return dispatchFiber_ != nullptr && CurrentFiber() == dispatchFiber_;
}

bool TMessagePump::StartDispatchFiber() {
  if (dispatchFiber_ != nullptr) return true;
  if (dispatchUnavailable_) return false;
  if (ThreadFiber() != nullptr) {
    dispatchFiber_ = CreateFiberEx(kDispatchStackCommit, kDispatchStackReserve, FIBER_FLAG_FLOAT_SWITCH,
                                   DispatchFiberMain, nullptr);
  }
  dispatchUnavailable_ = dispatchFiber_ == nullptr;
  return !dispatchUnavailable_;
}

void* ThreadFiber() {
  TMessagePump& pump = ThisThreadsPump();
  if (pump.programFiber_ == nullptr) {
    pump.programFiber_ =
        IsThreadAFiber() ? CurrentFiber() : ConvertThreadToFiberEx(nullptr, FIBER_FLAG_FLOAT_SWITCH);
  }
  return pump.programFiber_;
}

bool TMessagePump::PumpPending() {
  // Without a dispatch fiber, and when asked from inside a window procedure,
  // the message is dispatched right here.
  if (!StartDispatchFiber() || CurrentFiber() != programFiber_) return DispatchOnePending();
  programWaiting_ = true;
  SwitchToFiber(dispatchFiber_);
  programWaiting_ = false;
  return dispatched_;
}

void TMessagePump::WaitForMessages() { WaitForMessages(INFINITE); }

bool TMessagePump::WaitForMessages(DWORD timeoutMs) {
  const DWORD result = MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  if (result == WAIT_FAILED) RaiseTerminate();
  return result != WAIT_TIMEOUT;
}

void TMessagePump::ServeProgram() {
  if (State() == TPumpState::Held || !programWaiting_ || !OnDispatchFiber()) return;
  dispatched_ = true;
  SwitchToFiber(programFiber_);
}

TMessagePump::TBoxOpen::TBoxOpen() { ++ThisThreadsPump().holds_; }

// The events that waited are served from the next turn of the loop that
// runs now: if that is the dispatch fiber's own, it sees them at once; if it
// is a modal loop of the system's, it may not raise another event for a
// long time (a drag with the mouse held still), so a timer comes instead.
TMessagePump::TBoxOpen::~TBoxOpen() {
  TMessagePump& pump = ThisThreadsPump();
  pump.EndInterruptedDrag();
  if (--pump.holds_ == 0 && pump.OnDispatchFiber() && !EventQueue().Empty()) {
    SetTimer(nullptr, 0, USER_TIMER_MINIMUM, ReportingTimerProc<ServeWaitingEvents>);
  }
}

void TMessagePump::DragStarted(HWND target) { drag_ = target; }

void TMessagePump::DragEnded(HWND target) {
  if (drag_ == target) drag_ = nullptr;
}

// NOTE: the system's tracking loops (a scroll bar's, moving and sizing)
// end on the WM_LBUTTONUP they take from the queue; a modal box that was open
// when the button went up dispatched that release to itself instead.
void TMessagePump::EndInterruptedDrag() {
  const HWND target = drag_;
  if (target == nullptr) return;
  if (!IsWindow(target)) {
    drag_ = nullptr;
    return;
  }
  const int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  if (GetAsyncKeyState(button) < 0) return;  // still held: the drag goes on
  POINT at;
  GetCursorPos(&at);
  ScreenToClient(target, &at);
  PostMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}
