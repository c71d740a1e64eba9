// Test helper for system_exception_test: a program whose start faults
// before it has a window, the way its command line says:
//   in-constructor   a static object's constructor writes through a null
//                    pointer, before WinMain
//   in-winmain       the first statement of WinMain does, before the
//                    program has started the platform
//   (nothing)        no fault: starts the platform and ends with status 0
#include <windows.h>

#include <cwchar>

#include "platform/win32/dll_search.h"
#include "platform/win32/start.h"

namespace {

bool Asked(const wchar_t* mode) { return std::wcsstr(GetCommandLineW(), mode) != nullptr; }

// The null address comes from the system at run time: a store through a
// pointer the compiler knows to be null is undefined, and is deleted.
void WriteThroughNull() {
  volatile int* nowhere = reinterpret_cast<volatile int*>(GetModuleHandleW(L"no-such-module.dll"));
  *nowhere = 1;
}

struct TFaultingConstructor {
  TFaultingConstructor() {
    if (Asked(L"in-constructor")) WriteThroughNull();
  }
} faultingConstructor;

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (Asked(L"in-winmain")) WriteThroughNull();
  LoadDllsFromSystemFolderOnly();
  StartWin32Platform();
  return 0;
}
