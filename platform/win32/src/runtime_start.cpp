// Starting the runtime on Win32: the system driver and the report of a
// processor exception that nothing handles.
#include <windows.h>

#include "platform/utf.h"
#include "platform/win32/errors.h"
#include "platform/win32/start.h"
#include "platform/win32/system.h"

namespace {

TWin32SystemDriver systemDriver;

// The last handler of the process: names the exception in a box owned by the
// active window and ends the process with the exception code as its status,
// so a crash never reads as success to whoever waits for the process.
// NOTE: a stack overflow reaches this filter on the little stack that is
// left, where the box may fail to show; the process still ends.
LONG WINAPI ReportProcessorException(EXCEPTION_POINTERS* exception) {
  const DWORD code = exception->ExceptionRecord->ExceptionCode;
  const std::u16string name = Utf8ToUtf16(ExceptionName(code));
  MessageBoxW(GetActiveWindow(), reinterpret_cast<const wchar_t*>(name.c_str()), L"Windows exception",
              MB_OK | MB_ICONERROR);
  ExitProcess(code);
}

}  // namespace

// The error mode is left as the process inherited it: the system's own
// error boxes stay as the user has them.
void StartWin32Runtime() {
  SetSystemDriver(&systemDriver);
  SetUnhandledExceptionFilter(ReportProcessorException);
}
