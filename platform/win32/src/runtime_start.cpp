// Starting the runtime on Win32: the system driver and the report of a
// processor exception that nothing handles.
#include "runtime_start.h"

#include "platform/win32/errors.h"
#include "platform/win32/function_lookup.h"
#include "system_driver.h"

#include "message_pump.h"
#include "thread_block.h"
#include "wide_text.h"
#include "win32_state.h"

namespace {

// The report runs on a stack of its own: a stack overflow leaves the handler
// only kOverflowStackGuarantee, far too little for a message box.
constexpr SIZE_T kReportStackCommit = 16 * 1024;
constexpr SIZE_T kReportStackReserve = 256 * 1024;

// Says what happened in a box owned by the active window and ends the
// process with the exception code as its status, so a crash never reads as
// success to whoever waits for the process.
[[noreturn]] void ShowReport(const EXCEPTION_RECORD& record, HWND owner) {
  MessageBoxW(owner, Wide(ProcessorExceptionText(record)).c_str(), L"Windows exception", MB_OK | MB_ICONERROR);
  ExitProcess(record.ExceptionCode);
}

void WINAPI ReportFiberMain(void*) { ShowReport(*Win32State().reportRecord, Win32State().reportOwner); }

// The last handler of the process. On the thread that started the runtime
// the report moves to its own fiber, with a fresh stack, so that it shows
// after a stack overflow too; the same thread, so the box can be owned by
// that thread's active window. The record stays where the exception put it,
// on the stack it left, which the fiber does not touch. Elsewhere (another
// thread, a crash in the report itself) it shows on the stack that is left,
// and where even that fails, the process still ends with the code.
LONG WINAPI ReportProcessorException(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  const HWND owner = GetActiveWindow();
  TWin32State& state = Win32State();
  if (state.reportFiber != nullptr && GetCurrentThreadId() == state.reportThread &&
      CurrentFiber() != state.reportFiber) {
    state.reportRecord = &record;
    state.reportOwner = owner;
    SwitchToFiber(state.reportFiber);
  }
  if (record.ExceptionCode == EXCEPTION_STACK_OVERFLOW) ExitProcess(record.ExceptionCode);
  ShowReport(record, owner);
}

// NOTE: 64-bit Windows runs a 32-bit process's window procedures that the
// system calls back from kernel mode (WM_SIZE, WM_PAINT, those inside the
// loops of moving and sizing, of menus and of scroll bars) under a filter
// that swallows an exception raised in them: the report would never show,
// the process would not end with the code, and the program would run on in
// whatever state the exception left. Without that filter the exception goes
// on to the report like any other. The two calls came with an update of
// Windows 7 (and of Vista and Server 2008); a Windows 7 without it, and
// Wine, do not export them.
using TGetProcessUserModeExceptionPolicy = BOOL WINAPI(LPDWORD);
using TSetProcessUserModeExceptionPolicy = BOOL WINAPI(DWORD);
constexpr DWORD kProcessCallbackFilterEnabled = 0x1;  // PROCESS_CALLBACK_FILTER_ENABLED

void LetCallbackExceptionsThrough() {
  auto* getPolicy =
      LookUpFunction<TGetProcessUserModeExceptionPolicy>(L"kernel32.dll", "GetProcessUserModeExceptionPolicy");
  auto* setPolicy =
      LookUpFunction<TSetProcessUserModeExceptionPolicy>(L"kernel32.dll", "SetProcessUserModeExceptionPolicy");
  DWORD flags = 0;
  if (getPolicy == nullptr || setPolicy == nullptr || !getPolicy(&flags)) return;
  if (flags & kProcessCallbackFilterEnabled) setPolicy(flags & ~kProcessCallbackFilterEnabled);
}

// NOTE: DispatchMessage calls a thread timer's procedure inside a handler
// that swallows its exceptions: Windows unless the process turns
// UOI_TIMERPROC_EXCEPTION_SUPPRESSION off (SetUserObjectInformation on its
// own handle, on the systems that know the setting), and Wine whatever is
// set (seen with 8.0: the process ran on without a report). Turning it off
// lets a timer's exception through on Windows; the kit's own timers run
// under the report's handler besides (platform/win32/reporting_timer.h),
// which Wine needs.
void LetTimerExceptionsThrough() {
  BOOL suppress = FALSE;
  SetUserObjectInformationW(GetCurrentProcess(), UOI_TIMERPROC_EXCEPTION_SUPPRESSION, &suppress, sizeof suppress);
}

#if defined(__i386__)
// Asked only when no handler inside the callback took the exception; the
// unwinds that pass by afterwards go on.
EXCEPTION_DISPOSITION __cdecl ReportFromCallback(EXCEPTION_RECORD* record, void* establisher, CONTEXT* context,
                                                 void*) {
  if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
  const TReportingFrame& frame = *static_cast<TReportingFrame*>(establisher);
  if (frame.timer != 0) KillTimer(frame.timerWindow, frame.timer);
  EXCEPTION_POINTERS pointers = {record, context};
  ReportProcessorException(&pointers);
  return ExceptionContinueSearch;
}
#endif

// A fault before the program starts the runtime (in a static object's
// constructor, or before WinMain's first call of the platform) reaches
// this filter too: it is set before any static object of default priority
// is made. Without it such a fault goes to the system's default handling,
// which under Wine starts its debugger and ends with that debugger's status,
// and on Windows shows no report of ours. The file is linked into every
// executable as an object (platform/win32/CMakeLists.txt), so this runs
// whether or not the program starts the runtime.
struct TReportFromTheStart {
  TReportFromTheStart() { SetUnhandledExceptionFilter(ReportProcessorException); }
};
__attribute__((init_priority(101))) TReportFromTheStart reportFromTheStart;

}  // namespace

// NOTE: Wine (seen with 8.0) catches every exception of a window procedure
// that win32u calls back, SendMessage's, WM_SIZE from SetWindowPos and the
// like, and goes on ("err:seh:KiUserCallbackDispatcher ignoring
// exception"), as 64-bit Windows does under its filter, and a Windows 7
// without the policy calls has no way to turn that off. So the kit's window
// procedure has a handler of its own, inside the system's. The fibers of the
// message pump each keep their own chain of handlers (SwitchToFiber swaps
// it), so the record stays valid while the program's fiber runs.
LRESULT CallReportingExceptions(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  TReportingScope scope;
  return procedure(hwnd, message, wParam, lParam);
}

#if defined(__i386__)
TReportingScope::TReportingScope(HWND timerWindow, UINT_PTR timer) : thread_(CurrentThreadBlock()) {
  frame_ = {reinterpret_cast<TReportingFrame*>(thread_->ExceptionList), ReportFromCallback, timerWindow, timer};
  thread_->ExceptionList = reinterpret_cast<EXCEPTION_REGISTRATION_RECORD*>(&frame_);
}

TReportingScope::~TReportingScope() {
  thread_->ExceptionList = reinterpret_cast<EXCEPTION_REGISTRATION_RECORD*>(frame_.next);
}
#else
TReportingScope::TReportingScope(HWND, UINT_PTR) {}
TReportingScope::~TReportingScope() = default;
#endif

// The error mode is left as the process inherited it: the system's own
// error boxes stay as the user has them.
void StartWin32Runtime() {
  TWin32State& state = Win32State();
  if (state.system == nullptr) {
    state.system = new TWin32SystemDriver();
    ULONG guarantee = kOverflowStackGuarantee;
    SetThreadStackGuarantee(&guarantee);
    if (ThreadFiber() != nullptr) {
      state.reportFiber = CreateFiberEx(kReportStackCommit, kReportStackReserve, 0, ReportFiberMain, nullptr);
      state.reportThread = GetCurrentThreadId();
    }
    SetUnhandledExceptionFilter(ReportProcessorException);
    LetCallbackExceptionsThrough();
    LetTimerExceptionsThrough();
  }
  SetSystemDriver(state.system);
}
