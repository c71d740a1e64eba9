// The C++ library's misuse errors in the Windows build (library_errors.cpp):
// the ones with a text end the process with it, a failed allocation stays an
// exception that TPixmap::Create can catch.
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

TEST(LibraryErrors, FailedAllocationIsStillBadAlloc) {
  // More than the allocator's largest size but not an overflowing length.
  volatile std::size_t count = std::allocator_traits<std::allocator<int>>::max_size(std::allocator<int>()) + 1;
  EXPECT_THROW(static_cast<void>(std::allocator<int>().allocate(count)), std::bad_alloc);
}

}  // namespace
