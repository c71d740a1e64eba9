#include "cases.h"

#include "options.h"
#include "program.h"
#include "scroll_bars.h"
#include "table.h"
#include "testkit/window.h"

namespace bench {

// Frame times: single moves, each waited for until it is presented, and the
// program then left a moment to settle (its scroll bar is drawn after the
// present), so that no frame overlaps the next. Ours and the same-work
// floor take the same scroll-bar messages; the bare floor (floor_gl scroll)
// takes its moves directly.
void ScrollFrameCase() {
  const int moves = options.frameMoves * options.scrollRounds;
  Progress(("scrolling: " + std::to_string(moves) + " single moves, each until presented").c_str());
  const std::string name = "scroll frame, one move to its present (" + std::to_string(moves) + " moves)";
  TRow median{name + ": median", TUnit::Seconds, {}, {},
              "floors: floor_canvasscroll (same messages), floor_gl scroll"};
  TRow tail{name + ": 99th percentile", TUnit::Seconds, {}, {}, "the nearest rank"};
  tail.percentile = 99;

  TProgram ours, floor, bare;
  ours.Start(L"canvasscroll_bench.exe");
  floor.Start(L"floor_canvasscroll.exe");
  bare.Start(L"floor_gl.exe", L"scroll");
  for (TProgram* program : {&ours, &floor, &bare}) program->WaitFirstPicture();
  const TBars oursBars = FindBars(ours.process.pid);
  const TBars floorBars = FindBars(floor.process.pid);
  const HWND bareWindow = testkit::FindProcessWindow(bare.process.pid, L"Floor", kStartMs);
  if (!bareWindow) Fail("floor_gl showed no window");

  // Alternately horizontal and vertical, each to a position the bar is not at.
  std::vector<TMove> sequence;
  for (int i = 0; i < options.frameMoves; ++i) {
    const bool horizontal = i % 2 == 0;
    const int k = i / 2 + 1;
    sequence.push_back({horizontal, horizontal ? 1 + (k * 37) % 479 : 1 + (k * 23) % 359});
  }
  const DWORD settleMs = options.frameMoves < 100 ? 5 : 10;
  std::vector<double>* samples[3] = {&median.ours, &median.floor, &median.bare};
  for (int round = 0; round < options.scrollRounds; ++round) {
    for (int which = 0; which < 3; ++which) {
      TProgram& program = which == 0 ? ours : which == 1 ? floor : bare;
      const TBars& bars = which == 0 ? oursBars : floorBars;
      int x = 0, y = 0;
      const auto send = [&](const TMove& move) {
        (move.horizontal ? x : y) = move.position;
        if (which == 2) {
          canvasscroll_driver::Send(bareWindow, WM_APP + 1, MAKEWPARAM(x, y), 1);
        } else {
          SendScroll(bars, move);
        }
      };
      send({true, 0});
      send({false, 0});
      program.WaitFor(CanvasAt(0, 0), kStartMs, "the canvas back at 0, 0");
      Sleep(100);
      for (const TMove& move : sequence) {
        const LONG presents = program.Stamp().presents;
        const LONGLONG sent = BenchNow();
        send(move);
        const int wantX = -x, wantY = -y;
        const TBenchStamp shown = program.WaitFor(
            [&](const TBenchStamp& s) { return s.presents > presents && s.canvasX == wantX && s.canvasY == wantY; },
            kStartMs, "a move's present");
        samples[which]->push_back(Elapsed(sent, shown.lastPresent));
        Sleep(settleMs);
      }
    }
  }
  tail.ours = median.ours;
  tail.floor = median.floor;
  tail.bare = median.bare;
  table.push_back(median);
  table.push_back(tail);

  // What the picture's copy costs in a frame, two ways: glDrawPixels from
  // memory at every present, and a texture uploaded once drawn as a quad.
  TRow copyWays{"scroll frame, floor_gl: textured quad (ours column) against glDrawPixels", TUnit::Seconds, {}, {},
                "an 800x600 picture per present, both in floor_gl; a comparison, not a floor"};
  TProgram drawPixels, quad;
  drawPixels.Start(L"floor_gl.exe", L"scroll copy");
  quad.Start(L"floor_gl.exe", L"scroll texture");
  for (TProgram* program : {&drawPixels, &quad}) program->WaitFirstPicture();
  for (int round = 0; round < options.scrollRounds; ++round) {
    for (TProgram* program : {&quad, &drawPixels}) {
      const HWND window = testkit::FindProcessWindow(program->process.pid, L"Floor", kStartMs);
      if (!window) Fail("floor_gl showed no window");
      int x = 0, y = 0;
      for (const TMove& move : sequence) {
        (move.horizontal ? x : y) = move.position;
        const LONG presents = program->Stamp().presents;
        const LONGLONG sent = BenchNow();
        canvasscroll_driver::Send(window, WM_APP + 1, MAKEWPARAM(x, y), 1);
        const TBenchStamp shown = program->WaitFor(
            [&](const TBenchStamp& s) { return s.presents > presents && s.canvasX == -x && s.canvasY == -y; },
            kStartMs, "a move's present");
        (program == &quad ? copyWays.ours : copyWays.floor).push_back(Elapsed(sent, shown.lastPresent));
        Sleep(settleMs);
      }
    }
  }
  table.push_back(copyWays);
}

}  // namespace bench
