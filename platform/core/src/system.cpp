// The installed system driver.
#include "platform/system.h"

namespace {
TSystemDriver* installedSystemDriver = nullptr;
}

void SetSystemDriver(TSystemDriver* driver) { installedSystemDriver = driver; }
TSystemDriver* SystemDriver() { return installedSystemDriver; }
