// The backend's one state.
#include "win32_state.h"

TWin32State& Win32State() {
  // Never destroyed: the drivers must outlive every static destructor that
  // runs at the process's end.
  static TWin32State* state = new TWin32State();
  return *state;
}
