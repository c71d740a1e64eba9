// The runtime: errors that end the program, the placeholder for a function
// pointer that was never bound, the application title and ending the process.
#pragma once

#include <exception>
#include <string>

// An error of the runtime that nothing in the program is expected to catch.
class TRuntimeException : public std::exception {
 public:
  explicit TRuntimeException(std::string text) : text_(std::move(text)) {}
  const char* what() const noexcept override { return text_.c_str(); }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

class TNullFunctionException : public TRuntimeException {
 public:
  TNullFunctionException() : TRuntimeException("Attempt to call uninitialized function pointer") {}
};

// A call that needs a driver no start-up has installed.
class TNotStartedException : public TRuntimeException {
 public:
  explicit TNotStartedException(const std::string& driver)
      : TRuntimeException("The platform is not started: no " + driver) {}
};

// Raises TNullFunctionException.
[[noreturn]] void NullFunctionError();

// The placeholder a function pointer holds until it is bound: calling it
// raises TNullFunctionException. Backends make calling-convention variants
// of it where a system signature needs one.
template <typename R, typename... Args>
R NullFunction(Args...) {
  NullFunctionError();
}

// Runs body inside the runtime's outermost handler. A TRuntimeException that
// escapes is written to standard error as 8-bit text without a line end and
// the process ends with exit status -1. Returns 0 when body returns.
int RunMain(void (*body)());

void SetAppTitle(const std::string& title);
const std::string& AppTitle();

// Ends the process at once with status; the runtime's exit handlers run.
[[noreturn]] void End(int status);
