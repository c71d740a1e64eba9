// Linked into a program's benchmark variant: when BENCH_STAMP names a stamp
// block, every present of the drawing layer is recorded there with the
// platform's work counters (see bench_stamp.h), and when the program's own
// code began (this initialiser runs before main). Installed by a static
// initialiser, so the program itself is unchanged; so is each frame the
// platform keeps in the window's pixels. A frame holds a picture
// when a pixmap was copied into it since the present before.
#include "bench_stamp.h"
#include "platform/counters.h"
#include "platform/win32/instruments.h"

namespace {

TBenchStamp* stamp = nullptr;
std::uint32_t blitsAtLastPresent = 0;

void RecordPresent(HWND canvas) {
  const TWorkCounters& work = WorkCounters();
  const LONG counters[5] = {static_cast<LONG>(work.decodes), static_cast<LONG>(work.draws),
                            static_cast<LONG>(work.blits), static_cast<LONG>(work.conversions),
                            static_cast<LONG>(work.uploads)};
  StampPresent(stamp, canvas, work.blits != blitsAtLastPresent, counters);
  blitsAtLastPresent = work.blits;
}

void RecordKept(HWND, bool done) { StampKept(stamp, done); }

struct TInstallPresentStamp {
  TInstallPresentStamp() {
    stamp = OpenBenchStamp();
    if (!stamp) return;
    stamp->started = BenchNow();
    SetPresentObserver(RecordPresent);
    SetKeptObserver(RecordKept);
  }
} installPresentStamp;

}  // namespace
