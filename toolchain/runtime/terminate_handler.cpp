// What ends the process when an exception leaves a destructor, a noexcept
// function or a thread (the runtime catches its own errors before that).
//
// libstdc++'s default handler names the exception's type, demangled, and
// its demangler comes with it into every statically linked executable; a GUI
// process has no console to print the name to. This one takes its place
// (linked as an object, toolchain/toolchain.cmake, so it is found before the
// library's): the same line without the type's name, then abort.
#include <cstdio>
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
  std::fputs("terminate called after an exception that nothing caught\n", stderr);
  std::abort();
}

}  // namespace __gnu_cxx
