// The instruments: each installs its hook in the backend's state, where the
// drawing driver calls it.
#include "platform/win32/instruments.h"

#include "win32_state.h"

void SetFrameObserver(TFrameObserver observer) { Win32State().frameObserver = observer; }
void SetPresentObserver(TPresentObserver observer) { Win32State().presentObserver = observer; }
void SetKeptObserver(TKeptObserver observer) { Win32State().keptObserver = observer; }

void SetTextureLimits(const TTextureLimits& limits) { Win32State().textureLimits = limits; }
