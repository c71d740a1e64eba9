#include "cases.h"

#include "options.h"
#include "program.h"
#include "table.h"
#include "testkit/killswitch_driver.h"
#include "testkit/window.h"

namespace bench {

namespace {

// The canvas of a killswitch window: the largest child of its frame.
HWND LargestChild(HWND frame) {
  HWND best = nullptr;
  LONG bestArea = -1;
  for (HWND child = GetWindow(frame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT rect{};
    GetWindowRect(child, &rect);
    const LONG area = (rect.right - rect.left) * (rect.bottom - rect.top);
    if (area > bestArea) {
      best = child;
      bestArea = area;
    }
  }
  return best;
}

}  // namespace

// What one paint of killswitch costs: its canvas invalidated from here, as
// a window uncovering it would, until the frame is presented. killswitch
// draws its splash and presents at every paint; floor_killswitch draws the
// texture it uploaded once. Each waited for, the two windows side by side.
void PaintCase() {
  const int perRound = std::max(1, options.paints / options.scrollRounds);
  const std::string paints = std::to_string(perRound * options.scrollRounds);
  Progress(("killswitch: " + paints + " paints, each until presented").c_str());
  TRow time{"killswitch paint, WM_PAINT to its present (" + paints + " paints): median", TUnit::Seconds, {}, {},
            "the canvas invalidated from outside; floor: floor_killswitch"};
  TRow conversions{"killswitch paint: picture conversions per paint", TUnit::Count, {}, {},
                   "the splash converted to RGBA again"};
  TRow uploads{"killswitch paint: texture uploads per paint", TUnit::Count, {}, {},
               "the splash put into a texture again"};

  ParkPointer();
  TProgram ours, floor;
  ours.Start(L"killswitch_bench.exe");
  floor.Start(L"floor_killswitch.exe");
  HWND canvases[2] = {};
  TProgram* programs[2] = {&ours, &floor};
  for (int which = 0; which < 2; ++which) {
    programs[which]->WaitFirstPicture();
    const HWND frame = testkit::FindProcessWindow(programs[which]->process.pid, killswitch_driver::kTitle, kStartMs);
    if (!frame) Fail("no window titled Corvane");
    SetWindowPos(frame, nullptr, 10 + 620 * which, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    canvases[which] = LargestChild(frame);
    if (!canvases[which]) Fail("the canvas was not found");
  }
  Sleep(300);
  for (int round = 0; round < options.scrollRounds; ++round) {
    for (int which = 0; which < 2; ++which) {
      TProgram& program = *programs[which];
      const TBenchStamp before = program.Stamp();
      for (int paint = 0; paint < perRound; ++paint) {
        const LONG presents = program.Stamp().presents;
        const LONGLONG asked = BenchNow();
        InvalidateRect(canvases[which], nullptr, FALSE);
        const TBenchStamp shown =
            program.WaitFor([&](const TBenchStamp& s) { return s.presents > presents; }, kStartMs, "a paint's present");
        (which == 0 ? time.ours : time.floor).push_back(Elapsed(asked, shown.lastPresent));
        Sleep(2);
      }
      if (which == 0) {
        const TBenchStamp after = program.Stamp();
        const double framed = std::max<LONG>(1, after.presents - before.presents);
        conversions.ours.push_back((after.conversions - before.conversions) / framed);
        uploads.ours.push_back((after.uploads - before.uploads) / framed);
      }
    }
  }
  table.push_back(time);
  table.push_back(conversions);
  table.push_back(uploads);

  // The copy of a frame that stays: each paint's frame left alone until the
  // platform has kept it in the window's pixels.
  TRow keptAfter{"killswitch frame kept: its present to the copy done", TUnit::Seconds, {}, {},
                 "the wait for a frame to stay (no input for a moment) and the copy"};
  TRow keptCpu{"killswitch frame kept: the copy's own time", TUnit::Seconds, {}, {},
               "read back and put into the window with GDI by the one thread, which does nothing else meanwhile"};
  for (int round = 0; round < options.scrollRounds; ++round) {
    const TBenchStamp before = ours.Stamp();
    InvalidateRect(canvases[0], nullptr, FALSE);
    const TBenchStamp kept =
        ours.WaitFor([&](const TBenchStamp& s) { return s.presents > before.presents && s.kept > before.kept; },
                     kStartMs, "the frame kept");
    keptAfter.ours.push_back(Elapsed(kept.lastPresent, kept.lastKept));
    keptCpu.ours.push_back(Elapsed(kept.keptStarted, kept.lastKept));
  }
  table.push_back(keptAfter);
  table.push_back(keptCpu);
}

}  // namespace bench
