// StartWin32Platform.
#include "platform/win32/start.h"

#include <algorithm>

#include "platform/loader.h"
#include "platform/state.h"

#include "message_pump.h"
#include "win32_state.h"

void StartWin32Platform(std::initializer_list<TPixmapLoader*> loaders) {
  StartWin32Runtime();
  TakePumpSlot();
  StartGLDriver();
  // The event queue is the core's and needs no start.
  std::vector<TPixmapLoader*>& registered = PlatformState().loaders;
  for (TPixmapLoader* loader : loaders) {
    if (std::find(registered.begin(), registered.end(), loader) == registered.end()) RegisterPixmapLoader(loader);
  }
  StartWin32GUI();
  // The streams (files, the embedded store) are built in and need no start.
}
