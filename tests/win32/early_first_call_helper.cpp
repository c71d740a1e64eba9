// Test helper for delay_load_test: a static object whose constructor runs
// before every one of default priority (whose order among themselves is the
// link's), after only the processor-exception report's, and makes the
// program's first calls of opengl32 and comctl32, their slots read-only as
// Debian 13's linker leaves them. Ends with status 0 when both calls came
// back and their slots hold the DLLs' functions; 1 when not. A fault shows
// the report.
#include <windows.h>

#include <commctrl.h>

#include <GL/gl.h>

#include <string>

#include "delay_slots.h"

namespace {

bool SlotsHoldTheirFunctions(const char* dll) {
  const delayslots::TDelayedDll found = delayslots::FindDelayedDll(dll);
  if (found.descriptor == nullptr) return false;
  HMODULE module = delayslots::LoadedModule(found);
  if (module == nullptr) return false;
  for (std::size_t i = 0; i < found.slots.size(); ++i) {
    if (std::string(found.functions[i]) == "wglGetCurrentContext" ||
        std::string(found.functions[i]) == "InitCommonControlsEx") {
      if (*found.slots[i] != GetProcAddress(module, found.functions[i])) return false;
    }
  }
  return true;
}

struct TEarlyFirstCalls {
  TEarlyFirstCalls() {
    for (const char* dll : {"opengl32.dll", "comctl32.dll"}) {
      delayslots::MakeReadOnly(delayslots::FindDelayedDll(dll).slots);
    }
    wglGetCurrentContext();
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    done = SlotsHoldTheirFunctions("opengl32.dll") && SlotsHoldTheirFunctions("comctl32.dll");
  }
  bool done = false;
};

__attribute__((init_priority(102))) TEarlyFirstCalls earlyFirstCalls;

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return earlyFirstCalls.done ? 0 : 1; }
