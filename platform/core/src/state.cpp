// The platform's one process-wide state.
#include "platform/state.h"

#include <new>

TPlatformState& PlatformState() {
  // Made in storage of its own and never destroyed. NOTE: a static
  // TPlatformState is initialised by the compiler, and an empty std::string
  // points into itself, so the whole state, the event queue's 256 entries
  // included, would be initialised data of the executable (zeros written into
  // the file) instead of memory the system zeroes.
  alignas(TPlatformState) static unsigned char storage[sizeof(TPlatformState)];
  static TPlatformState* const state = new (storage) TPlatformState();
  return *state;
}

void ResetPlatformState() {
  TPlatformState& state = PlatformState();
  state.system = nullptr;
  state.graphics = nullptr;
  state.gui = nullptr;
  state.events.Clear();
  state.currentEvent = TEvent();
  state.counters = TWorkCounters();
  state.loaders.clear();
  state.appTitle.clear();
}
