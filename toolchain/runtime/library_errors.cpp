// What the C++ library does when it finds a misuse it reports with a
// logic_error or a runtime_error (an index past the end, a container asked
// to grow past its largest size), and when an allocation fails.
//
// libstdc++ keeps its helpers that throw these in one object, and linking
// that object brings every one of the standard exception classes with their
// copy-on-write string. Nothing in the programs catches these errors: a
// misuse ends the process here, at the point of the error, with the
// library's own text, as the terminate handler would (terminate_handler.cpp).
// A failed allocation ends it as every runtime error of the platform does
// (platform/core/src/runtime.cpp): its text on standard error and status -1.
// Where the build has C++ exceptions the helpers without text throw their
// exception as the library's do. These definitions are linked as objects
// (toolchain/toolchain.cmake), so the linker never needs the library's.
//
// The same holds for operator new, whose library version throws
// std::bad_alloc itself (which would bring the C++ runtime's exception
// support and unwinder into a build without exceptions), and for the
// handler a call of a pure virtual function ends in, whose library version
// goes through std::terminate's exception handling.
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <typeinfo>

namespace {

void WriteText(const char* text) { std::fputs(text != nullptr ? text : "", stderr); }

// The library's formats have %s, %zu and %% only.
void WriteFormatted(const char* format, std::va_list arguments) {
  for (const char* at = format; *at != '\0'; ++at) {
    if (at[0] == '%' && at[1] == 's') {
      WriteText(va_arg(arguments, const char*));
      ++at;
    } else if (at[0] == '%' && at[1] == 'z' && at[2] == 'u') {
      char digits[24];
      char* first = digits + sizeof digits;
      *--first = '\0';
      std::size_t value = va_arg(arguments, std::size_t);
      do {
        *--first = static_cast<char>('0' + value % 10);
        value /= 10;
      } while (value != 0);
      WriteText(first);
      at += 2;
    } else if (at[0] == '%' && at[1] == '%') {
      std::fputc('%', stderr);
      ++at;
    } else {
      std::fputc(*at, stderr);
    }
  }
}

[[noreturn]] void EndWithLibraryError(const char* kind, const char* text = nullptr) {
  WriteText("terminate called after ");
  WriteText(kind);
  if (text != nullptr) {
    WriteText(": ");
    WriteText(text);
  }
  WriteText("\n");
  std::abort();
}

// Ends as the runtime's errors end; writes without allocating, as the heap
// has just refused.
[[noreturn]] void EndWithAllocationFailure(const char* kind) {
  WriteText("Out of memory (");
  WriteText(kind);
  WriteText(")");
  std::fflush(stderr);
  std::exit(-1);
}

}  // namespace

namespace std {

#if __cpp_exceptions
void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_bad_cast() { throw bad_cast(); }
void __throw_bad_typeid() { throw bad_typeid(); }
void __throw_bad_exception() { throw bad_exception(); }
#else
void __throw_bad_alloc() { EndWithAllocationFailure("std::bad_alloc"); }
void __throw_bad_array_new_length() { EndWithAllocationFailure("std::bad_array_new_length"); }
void __throw_bad_cast() { EndWithLibraryError("std::bad_cast"); }
void __throw_bad_typeid() { EndWithLibraryError("std::bad_typeid"); }
void __throw_bad_exception() { EndWithLibraryError("std::bad_exception"); }
#endif

void __throw_logic_error(const char* text) { EndWithLibraryError("std::logic_error", text); }
void __throw_domain_error(const char* text) { EndWithLibraryError("std::domain_error", text); }
void __throw_invalid_argument(const char* text) { EndWithLibraryError("std::invalid_argument", text); }
void __throw_length_error(const char* text) { EndWithLibraryError("std::length_error", text); }
void __throw_out_of_range(const char* text) { EndWithLibraryError("std::out_of_range", text); }
void __throw_out_of_range_fmt(const char* format, ...) {
  WriteText("terminate called after std::out_of_range: ");
  std::va_list arguments;
  va_start(arguments, format);
  WriteFormatted(format, arguments);
  va_end(arguments);
  WriteText("\n");
  std::abort();
}
void __throw_runtime_error(const char* text) { EndWithLibraryError("std::runtime_error", text); }
void __throw_range_error(const char* text) { EndWithLibraryError("std::range_error", text); }
void __throw_overflow_error(const char* text) { EndWithLibraryError("std::overflow_error", text); }
void __throw_underflow_error(const char* text) { EndWithLibraryError("std::underflow_error", text); }

}  // namespace std

// What the library's operator new does, with the failure going through the
// helper above.
void* operator new(std::size_t size) {
  if (size == 0) size = 1;
  for (;;) {
    if (void* memory = std::malloc(size)) return memory;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) std::__throw_bad_alloc();
    handler();
  }
}

extern "C" [[noreturn]] void __cxa_pure_virtual() {
  WriteText("pure virtual method called\n");
  std::abort();
}
