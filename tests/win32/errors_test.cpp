// How the processor-exception report words an exception: its name, and for
// the delay-load helper's exceptions the DLL or function that failed with
// the system's reason, also where the helper kept no error of its own.
#include "platform/win32/errors.h"

#include <windows.h>

#include <delayimp.h>

#include <gtest/gtest.h>

#include <string>

namespace {

EXCEPTION_RECORD DelayLoadRecord(DWORD code, DelayLoadInfo* load) {
  EXCEPTION_RECORD record{};
  record.ExceptionCode = code;
  record.NumberParameters = 1;
  record.ExceptionInformation[0] = reinterpret_cast<ULONG_PTR>(load);
  return record;
}

TEST(ProcessorExceptionText, NamesTheExceptionOrWhatTheDelayLoadMissed) {
  EXCEPTION_RECORD plain{};
  plain.ExceptionCode = EXCEPTION_INT_DIVIDE_BY_ZERO;
  EXPECT_EQ(ProcessorExceptionText(plain), "EXCEPTION_INT_DIVIDE_BY_ZERO");

  const DWORD noModule = VcppException(ERROR_SEVERITY_ERROR, ERROR_MOD_NOT_FOUND);
  const DWORD noFunction = VcppException(ERROR_SEVERITY_ERROR, ERROR_PROC_NOT_FOUND);
  DelayLoadInfo load{};
  load.cb = sizeof load;
  load.szDll = "opengl32.dll";
  load.dlp.fImportByName = TRUE;
  load.dlp.szProcName = "wglMakeCurrent";

  struct TCase {
    const char* what;
    DWORD code;
    DWORD lastError;
    BOOL byName;
    std::string text;
  } cases[] = {
      {"DLL refused", noModule, ERROR_ACCESS_DENIED, TRUE,
       "Cannot load opengl32.dll: " + SystemErrorText(ERROR_ACCESS_DENIED) + "."},
      {"DLL without an error kept", noModule, 0, TRUE,
       "Cannot load opengl32.dll: " + SystemErrorText(ERROR_MOD_NOT_FOUND) + "."},
      {"function by name", noFunction, ERROR_PROC_NOT_FOUND, TRUE,
       "Cannot find wglMakeCurrent in opengl32.dll: " + SystemErrorText(ERROR_PROC_NOT_FOUND) + "."},
      {"function by number", noFunction, 0, FALSE,
       "Cannot find function number 12 in opengl32.dll: " + SystemErrorText(ERROR_PROC_NOT_FOUND) + "."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    load.dwLastError = c.lastError;
    load.dlp.fImportByName = c.byName;
    if (c.byName) {
      load.dlp.szProcName = "wglMakeCurrent";
    } else {
      load.dlp.dwOrdinal = 12;
    }
    EXPECT_EQ(ProcessorExceptionText(DelayLoadRecord(c.code, &load)), c.text);
  }

  // Without its record the code is all there is.
  EXCEPTION_RECORD bare{};
  bare.ExceptionCode = noModule;
  EXPECT_EQ(ProcessorExceptionText(bare), "exception 0xC06D007E");
}

}  // namespace
