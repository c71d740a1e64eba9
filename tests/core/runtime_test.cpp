#include "platform/runtime.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// exit(-1) is seen as 255 by a POSIX parent and as 0xFFFFFFFF by a Windows one.
#ifdef _WIN32
constexpr int kRuntimeErrorStatus = -1;
#else
constexpr int kRuntimeErrorStatus = 255;
#endif

int (*unboundFunction)(int, const char*) = NullFunction<int, int, const char*>;

void CallUnbound() { unboundFunction(1, "x"); }
void ReturnAtOnce() {}
void ThrowRuntimeText() { throw TRuntimeException("Ünïcode stays 8-bit\tas is"); }

TEST(RuntimeDeathTest, UnboundFunctionEndsTheProgramWithItsMessage) {
  // The message is the whole of standard error: no line end after it.
  EXPECT_EXIT(RunMain(CallUnbound), ::testing::ExitedWithCode(kRuntimeErrorStatus),
              "^Attempt to call uninitialized function pointer$");
  EXPECT_EXIT(RunMain(ThrowRuntimeText), ::testing::ExitedWithCode(kRuntimeErrorStatus),
              "^Ünïcode stays 8-bit\tas is$");
}

TEST(RuntimeDeathTest, EndExitsWithTheStatus) {
  EXPECT_EXIT(End(0), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(End(3), ::testing::ExitedWithCode(3), "");
}

TEST(Runtime, RunMainReturnsZeroAndLetsOtherExceptionsPass) {
  EXPECT_EQ(RunMain(ReturnAtOnce), 0);
  EXPECT_THROW(RunMain([] { throw std::logic_error("not the runtime's"); }), std::logic_error);
  EXPECT_THROW(NullFunction<void>(), TNullFunctionException);
}

TEST(Runtime, AppTitle) {
  SetAppTitle("Corvane");
  EXPECT_EQ(AppTitle(), "Corvane");
}

}  // namespace
