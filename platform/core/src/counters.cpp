#include "platform/counters.h"

TWorkCounters& WorkCounters() {
  static TWorkCounters counters;
  return counters;
}
