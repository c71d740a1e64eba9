/*
 * Returns the shared counters by reference, so callers increment them in place.
 */
#include "platform/counters.h"

#include "platform/state.h"

TWorkCounters& WorkCounters() { return PlatformState().counters; }
