// Test helper for message_pump_slot_test: takes every thread-local slot the
// system has, then starts the platform and waits for an event, as a
// program's loop does; the message pump that the wait needs can have no
// slot.
#include <windows.h>

#include "platform/event.h"
#include "platform/runtime.h"
#include "platform/win32/dll_search.h"
#include "platform/win32/start.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  LoadDllsFromSystemFolderOnly();
  return RunMain([] {
    for (int taken = 0; taken < 100000 && TlsAlloc() != TLS_OUT_OF_INDEXES; ++taken) {
    }
    StartWin32Platform();
    WaitEvent();
  });
}
