// Starting the runtime on Win32: the system driver and the report of a
// processor exception that nothing handles.
#include <windows.h>

#include "platform/win32/errors.h"
#include "platform/win32/system.h"

#include "message_pump.h"
#include "wide_text.h"
#include "win32_state.h"

namespace {

// The report runs on a stack of its own: a stack overflow leaves the handler
// only kOverflowStackGuarantee, far too little for a message box.
constexpr SIZE_T kReportStackCommit = 16 * 1024;
constexpr SIZE_T kReportStackReserve = 256 * 1024;

// Names the exception in a box owned by the active window and ends the
// process with the exception code as its status, so a crash never reads as
// success to whoever waits for the process.
[[noreturn]] void ShowReport(DWORD code, HWND owner) {
  MessageBoxW(owner, Wide(ExceptionName(code)).c_str(), L"Windows exception", MB_OK | MB_ICONERROR);
  ExitProcess(code);
}

void WINAPI ReportFiberMain(void*) { ShowReport(Win32State().reportCode, Win32State().reportOwner); }

// The last handler of the process. On the thread that started the runtime
// the report moves to its own fiber, with a fresh stack, so that it shows
// after a stack overflow too; the same thread, so the box can be owned by
// that thread's active window. Elsewhere (another thread, a crash in the
// report itself) it shows on the stack that is left, and where even that
// fails, the process still ends with the code.
LONG WINAPI ReportProcessorException(EXCEPTION_POINTERS* exception) {
  const DWORD code = exception->ExceptionRecord->ExceptionCode;
  const HWND owner = GetActiveWindow();
  TWin32State& state = Win32State();
  if (state.reportFiber != nullptr && GetCurrentThreadId() == state.reportThread &&
      GetCurrentFiber() != state.reportFiber) {
    state.reportCode = code;
    state.reportOwner = owner;
    SwitchToFiber(state.reportFiber);
  }
  if (code == EXCEPTION_STACK_OVERFLOW) ExitProcess(code);
  ShowReport(code, owner);
}

}  // namespace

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
  }
  SetSystemDriver(state.system);
}
