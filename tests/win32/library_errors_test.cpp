// The C++ library's misuse errors in the Windows build (library_errors.cpp):
// the ones with a text end the process with it; a failed allocation is
// std::bad_alloc where the build has exceptions, and ends the process with
// that name where it has none (TPixmap::Create asks the heap first there).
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
  EXPECT_DEATH(two.substr(past), "std::out_of_range: basic_string::substr: __pos \\(which is 3\\) > this->size\\(\\) \\(which is 2\\)");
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
TEST(LibraryErrorsDeathTest, FailedAllocationEndsTheProcessAsBadAlloc) {
  // A count past the allocator's largest size is the library's
  // bad_array_new_length (a bad_alloc).
  volatile std::size_t count = std::allocator_traits<std::allocator<int>>::max_size(std::allocator<int>()) + 1;
  EXPECT_DEATH(static_cast<void>(std::allocator<int>().allocate(count)),
               "^terminate called after std::bad_array_new_length\n$");
  // The heap's refusal, through operator new: all but 64 bytes of a 32-bit
  // address space.
  volatile std::size_t bytes = static_cast<std::size_t>(-64);
  EXPECT_DEATH(static_cast<void>(::operator new(bytes)), "^terminate called after std::bad_alloc\n$");
}
#endif

}  // namespace
