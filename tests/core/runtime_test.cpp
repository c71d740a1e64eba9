/*
 * Checks how a raised error or an explicit end leaves the process: the text on standard error and
 * the exit status. The small functions below serve as bodies for RunMain, which turns a raised
 * error into both. Cases that end the process run in a child through EXPECT_EXIT, so the test
 * runner survives.
 */
#include "platform/runtime.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "fixtures.h"

namespace {

// Holds the address of a function with the pointer's own signature, so a call through it raises an
// error instead of jumping to null.
int (*unboundFunction)(int, const char*) = NullFunction<int, int, const char*>;

void CallUnbound() { unboundFunction(1, "x"); }
void ReturnAtOnce() {}
void RaiseRuntimeText() { RaiseRuntimeError("Ünïcode stays 8-bit\tas is"); }

TEST(RuntimeDeathTest, UnboundFunctionEndsTheProgramWithItsMessage) {
  // The message is the whole of standard error: no line end after it.
  EXPECT_EXIT(RunMain(CallUnbound), ::testing::ExitedWithCode(kRuntimeErrorStatus),
              "^Attempt to call uninitialized function pointer$");
  EXPECT_EXIT(RunMain(RaiseRuntimeText), ::testing::ExitedWithCode(kRuntimeErrorStatus),
              "^Ünïcode stays 8-bit\tas is$");
}

TEST(RuntimeDeathTest, EndExitsWithTheStatus) {
  EXPECT_EXIT(End(0), ::testing::ExitedWithCode(0), "");
  // A second, nonzero status shows that the argument is passed on.
  EXPECT_EXIT(End(3), ::testing::ExitedWithCode(3), "");
}

TEST(Runtime, RunMainReturnsZeroWhenTheBodyReturns) { EXPECT_EQ(RunMain(ReturnAtOnce), 0); }

#if __cpp_exceptions
TEST(Runtime, ErrorsAreExceptionsAndRunMainLetsOthersPass) {
  EXPECT_THROW(NullFunction<void>(), TNullFunctionException);
  EXPECT_THROW(RaiseNotStarted("GUI driver"), TNotStartedException);
  EXPECT_THROW(RaiseRuntimeText(), TRuntimeException);
  // RunMain must not swallow foreign exceptions: a std::logic_error reaches its caller unchanged.
  EXPECT_THROW(RunMain([] { throw std::logic_error("not the runtime's"); }), std::logic_error);
}
#else
TEST(RuntimeDeathTest, WithoutExceptionsAnErrorEndsTheProcessWhereItIsRaised) {
  // No RunMain around it: the same text, the same status.
  EXPECT_EXIT(NullFunction<void>(), ::testing::ExitedWithCode(kRuntimeErrorStatus),
              "^Attempt to call uninitialized function pointer$");
  EXPECT_EXIT(RaiseNotStarted("GUI driver"), ::testing::ExitedWithCode(kRuntimeErrorStatus),
              "^The platform is not started: no GUI driver$");
  EXPECT_EXIT(RaiseRuntimeText(), ::testing::ExitedWithCode(kRuntimeErrorStatus), "^Ünïcode stays 8-bit\tas is$");
}
#endif

TEST(Runtime, AppTitle) {
  SetAppTitle("Corvane");
  EXPECT_EQ(AppTitle(), "Corvane");
}

}  // namespace
