// The runtime's outermost handler, the unbound-function placeholder's error,
// the application title and ending the process.
#include "platform/runtime.h"

#include <cstdio>
#include <cstdlib>

#include "platform/state.h"

void NullFunctionError() { throw TNullFunctionException(); }

int RunMain(void (*body)()) {
  try {
    body();
  } catch (const TRuntimeException& error) {
    // 8-bit text as it stands, with no line end; a GUI process has no console,
    // so on Windows this reaches only a redirected standard error.
    const std::string& text = error.Text();
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
    std::exit(-1);
  }
  return 0;
}

void SetAppTitle(const std::string& title) { PlatformState().appTitle = title; }
const std::string& AppTitle() { return PlatformState().appTitle; }

void End(int status) { std::exit(status); }
