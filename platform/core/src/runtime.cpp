// The runtime's outermost handler, the unbound-function placeholder's error,
// the application title and ending the process.
#include "platform/runtime.h"

#include <cstdio>
#include <cstdlib>

#include "platform/state.h"

namespace {

[[noreturn]] void EndWithRuntimeError(const std::string& text) {
  // 8-bit text as it stands, with no line end; a GUI process has no console,
  // so on Windows this reaches only a redirected standard error.
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  std::exit(-1);
}

}  // namespace

#if __cpp_exceptions

void RaiseRuntimeError(const std::string& text) { throw TRuntimeException(text); }
void RaiseNotStarted(const std::string& driver) { throw TNotStartedException(driver); }
void NullFunctionError() { throw TNullFunctionException(); }

int RunMain(void (*body)()) {
  try {
    body();
  } catch (const TRuntimeException& error) {
    EndWithRuntimeError(error.Text());
  }
  return 0;
}

#else

void RaiseRuntimeError(const std::string& text) { EndWithRuntimeError(text); }
void RaiseNotStarted(const std::string& driver) { EndWithRuntimeError(TNotStartedException::TextFor(driver)); }
void NullFunctionError() { EndWithRuntimeError(TNullFunctionException::kText); }

int RunMain(void (*body)()) {
  body();
  return 0;
}

#endif

void SetAppTitle(const std::string& title) { PlatformState().appTitle = title; }
const std::string& AppTitle() { return PlatformState().appTitle; }

void End(int status) { std::exit(status); }
