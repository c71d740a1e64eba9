// The system's own texts for error codes and the names of processor
// exceptions.
#include "platform/win32/errors.h"

#include <delayimp.h>

#include <string>

#include "platform/hex_text.h"

#include "wide_text.h"

std::string SystemErrorText(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::size_t kept = length > 0 && buffer ? length : 0;
  // The system's messages end in a full stop and CR LF, which would sit
  // badly inside a sentence of ours.
  while (kept > 0 && (buffer[kept - 1] == L'\r' || buffer[kept - 1] == L'\n' || buffer[kept - 1] == L' ' ||
                      buffer[kept - 1] == L'.')) {
    --kept;
  }
  const std::string text = kept > 0 ? Narrow(buffer, kept) : "error " + std::to_string(code);
  if (buffer) LocalFree(buffer);
  return text;
}

std::string ExceptionName(DWORD code) {
  struct TExceptionName {
    DWORD code;
    const char* name;
  };
  static const TExceptionName names[] = {
      {EXCEPTION_ACCESS_VIOLATION, "EXCEPTION_ACCESS_VIOLATION"},
      {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED"},
      {EXCEPTION_BREAKPOINT, "EXCEPTION_BREAKPOINT"},
      {EXCEPTION_DATATYPE_MISALIGNMENT, "EXCEPTION_DATATYPE_MISALIGNMENT"},
      {EXCEPTION_FLT_DENORMAL_OPERAND, "EXCEPTION_FLT_DENORMAL_OPERAND"},
      {EXCEPTION_FLT_DIVIDE_BY_ZERO, "EXCEPTION_FLT_DIVIDE_BY_ZERO"},
      {EXCEPTION_FLT_INEXACT_RESULT, "EXCEPTION_FLT_INEXACT_RESULT"},
      {EXCEPTION_FLT_INVALID_OPERATION, "EXCEPTION_FLT_INVALID_OPERATION"},
      {EXCEPTION_FLT_OVERFLOW, "EXCEPTION_FLT_OVERFLOW"},
      {EXCEPTION_FLT_STACK_CHECK, "EXCEPTION_FLT_STACK_CHECK"},
      {EXCEPTION_FLT_UNDERFLOW, "EXCEPTION_FLT_UNDERFLOW"},
      {EXCEPTION_GUARD_PAGE, "EXCEPTION_GUARD_PAGE"},
      {EXCEPTION_ILLEGAL_INSTRUCTION, "EXCEPTION_ILLEGAL_INSTRUCTION"},
      {EXCEPTION_IN_PAGE_ERROR, "EXCEPTION_IN_PAGE_ERROR"},
      {EXCEPTION_INT_DIVIDE_BY_ZERO, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
      {EXCEPTION_INT_OVERFLOW, "EXCEPTION_INT_OVERFLOW"},
      {EXCEPTION_INVALID_DISPOSITION, "EXCEPTION_INVALID_DISPOSITION"},
      {EXCEPTION_INVALID_HANDLE, "EXCEPTION_INVALID_HANDLE"},
      {EXCEPTION_NONCONTINUABLE_EXCEPTION, "EXCEPTION_NONCONTINUABLE_EXCEPTION"},
      {EXCEPTION_PRIV_INSTRUCTION, "EXCEPTION_PRIV_INSTRUCTION"},
      {EXCEPTION_SINGLE_STEP, "EXCEPTION_SINGLE_STEP"},
      {EXCEPTION_STACK_OVERFLOW, "EXCEPTION_STACK_OVERFLOW"},
  };
  for (const TExceptionName& entry : names) {
    if (entry.code == code) return entry.name;
  }
  return "exception " + HexText(code);
}

namespace {

// The delay-load helper's own exceptions for a DLL it could not load and
// for a function it could not find; their one argument is its record of
// the load.
constexpr DWORD kDelayLoadNoModule = VcppException(ERROR_SEVERITY_ERROR, ERROR_MOD_NOT_FOUND);
constexpr DWORD kDelayLoadNoFunction = VcppException(ERROR_SEVERITY_ERROR, ERROR_PROC_NOT_FOUND);

// Built in the one string, appended to in place.
std::string DelayLoadFailureText(DWORD code, const DelayLoadInfo& load) {
  // The system's error of the failed call; the helper's own meaning when
  // none was kept.
  const DWORD error =
      load.dwLastError != 0 ? load.dwLastError : code == kDelayLoadNoModule ? ERROR_MOD_NOT_FOUND : ERROR_PROC_NOT_FOUND;
  std::string text;
  if (code == kDelayLoadNoModule) {
    text = "Cannot load ";
  } else {
    text = "Cannot find ";
    if (load.dlp.fImportByName) {
      text += std::string(load.dlp.szProcName);
    } else {
      text += "function number ";
      text += std::to_string(load.dlp.dwOrdinal);
    }
    text += " in ";
  }
  text += load.szDll != nullptr ? load.szDll : "a DLL";
  text += ": ";
  text += SystemErrorText(error);
  text += '.';
  return text;
}

}  // namespace

std::string ProcessorExceptionText(const EXCEPTION_RECORD& record) {
  const DWORD code = record.ExceptionCode;
  if ((code == kDelayLoadNoModule || code == kDelayLoadNoFunction) && record.NumberParameters >= 1 &&
      record.ExceptionInformation[0] != 0) {
    return DelayLoadFailureText(code, *reinterpret_cast<const DelayLoadInfo*>(record.ExceptionInformation[0]));
  }
  return ExceptionName(code);
}
