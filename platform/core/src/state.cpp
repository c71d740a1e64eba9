// The platform's one process-wide state.
#include "platform/state.h"

TPlatformState& PlatformState() {
  static TPlatformState state;
  return state;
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
