// The C++ library's misuse errors in the Windows build
// (toolchain/runtime/library_errors.cpp): the ones with a text end the
// process with it; a failed allocation is std::bad_alloc where the build has
// exceptions, and where it has none ends the process as a runtime error
// does, its text on standard error and status -1 (TPixmap::Create asks the
// heap first there).
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

TEST(LibraryErrorsDeathTest, EndTheProcessWithTheLibrarysText) {
  // Volatile, so the compiler cannot see the misuse and warn about it instead.
  volatile std::size_t past = 3;
  const std::string two = "ab";
  EXPECT_DEATH(static_cast<void>(two.substr(past)), "std::out_of_range: basic_string::substr: __pos \\(which is 3\\) > this->size\\(\\) \\(which is 2\\)");
  volatile std::size_t tooMany = std::vector<int>().max_size() + 1;
  EXPECT_DEATH({ std::vector<int> many(tooMany); }, "std::length_error: cannot create std::vector larger than max_size");
}

#if __cpp_exceptions
TEST(LibraryErrors, FailedAllocationIsStillBadAlloc) {
  // More than the allocator's largest size but not an overflowing length.
  volatile std::size_t count = std::allocator_traits<std::allocator<int>>::max_size(std::allocator<int>()) + 1;
  EXPECT_THROW(static_cast<void>(std::allocator<int>().allocate(count)), std::bad_alloc);
}
#else
TEST(LibraryErrorsDeathTest, FailedAllocationEndsTheProcessAsARuntimeError) {
  // A count past the allocator's largest size is the library's
  // bad_array_new_length (a bad_alloc).
  volatile std::size_t count = std::allocator_traits<std::allocator<int>>::max_size(std::allocator<int>()) + 1;
  EXPECT_EXIT(static_cast<void>(std::allocator<int>().allocate(count)), ::testing::ExitedWithCode(-1),
              "^Out of memory \\(std::bad_array_new_length\\)$");
  // The heap's refusal, through operator new: all but 64 bytes of a 32-bit
  // address space.
  volatile std::size_t bytes = static_cast<std::size_t>(-64);
  EXPECT_EXIT(static_cast<void>(::operator new(bytes)), ::testing::ExitedWithCode(-1),
              "^Out of memory \\(std::bad_alloc\\)$");
}
#endif

}  // namespace
