// The installed system driver.
#include "platform/system.h"

#include "platform/runtime.h"
#include "platform/state.h"

// Stores the driver pointer in the shared platform state; SystemDriver calls RaiseNotStarted when
// that pointer is null.
void SetSystemDriver(TSystemDriver* driver) { PlatformState().system = driver; }

TSystemDriver* SystemDriver() {
  TSystemDriver* driver = PlatformState().system;
  if (driver == nullptr) RaiseNotStarted("system driver");
  return driver;
}
