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
  static constexpr const char* kText = "Attempt to call uninitialized function pointer";
  TNullFunctionException() : TRuntimeException(kText) {}
};

// A call that needs a driver no start-up has installed.
class TNotStartedException : public TRuntimeException {
 public:
  static std::string TextFor(const std::string& driver) { return "The platform is not started: no " + driver; }
  explicit TNotStartedException(const std::string& driver) : TRuntimeException(TextFor(driver)) {}
};

// Raising a runtime error. In a build with C++ exceptions (the native ones)
// these throw the exception named, for RunMain (or a test) to catch. A build
// without them (the Windows one) ends the process where the error is raised,
// exactly as RunMain would: the text on standard error as 8-bit text without
// a line end, exit status -1.
[[noreturn]] void RaiseRuntimeError(const std::string& text);  // TRuntimeException
[[noreturn]] void RaiseNotStarted(const std::string& driver);  // TNotStartedException
[[noreturn]] void NullFunctionError();                         // TNullFunctionException

// The placeholder a function pointer holds until it is bound: calling it
// raises TNullFunctionException. Backends make calling-convention variants
// of it where a system signature needs one.
template <typename R, typename... Args>
R NullFunction(Args...) {
  NullFunctionError();
}

// Runs body inside the runtime's outermost handler. A TRuntimeException that
// escapes is written to standard error as 8-bit text without a line end and
// the process ends with exit status -1 (without exceptions the error has
// ended the process that way already). Returns 0 when body returns.
int RunMain(void (*body)());

void SetAppTitle(const std::string& title);
const std::string& AppTitle();

// Ends the process at once with status; the runtime's exit handlers run.
[[noreturn]] void End(int status);
