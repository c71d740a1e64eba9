// What ends the process when an exception leaves a destructor, a noexcept
// function or a thread (the runtime catches its own errors before that).
//
// libstdc++'s default handler names the exception's type, demangled; its
// demangler is 45 KiB of every statically linked executable, and a GUI
// process has no console to print the name to. This one takes its place
// (the linker is told to look for it first, platform/win32/CMakeLists.txt):
// the same line without the type's name, then abort.
#include <cstdio>
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
  std::fputs("terminate called after an exception that nothing caught\n", stderr);
  std::abort();
}

}  // namespace __gnu_cxx
