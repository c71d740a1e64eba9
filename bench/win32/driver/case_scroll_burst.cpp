/*
 * Times how fast a burst of scroll-bar moves reaches the screen, and counts the work done on the
 * way. Burst makes one fixed list of moves, which every round sends to canvasscroll_bench.exe and
 * then to floor_canvasscroll.exe through sendBurst. floor_gl.exe comes last in a round, because it
 * has to present as often as the first program just did. All three are started once and stay up
 * for all rounds, so each burst must first bring the canvas back to 0, 0.
 */
#include "cases.h"

#include "options.h"
#include "program.h"
#include "scroll_bars.h"
#include "table.h"
#include "testkit/window.h"

namespace bench {

namespace {

// The burst: moves alternate between the bars, each to a new position, and
// the last two go to the far ends (480, 360). Ends the same way every time.
std::vector<TMove> Burst(int moves) {
  std::vector<TMove> burst;
  // Both bars share one k per pair of moves: the list begins 37 across, 23 down, 74 across, 46
  // down. The remainders stay below 480 and 360, so the far corner is not reached before the last
  // two moves, and waiting for it means waiting for the end of the burst.
  for (int i = 0; i < moves; ++i) {
    const bool horizontal = i % 2 == 0;
    const int k = i / 2 + 1;
    burst.push_back({horizontal, horizontal ? (k * 37) % 480 : (k * 23) % 360});
  }
  // Overwrites the last two entries rather than adding to them, so the list keeps its length;
  // moves must be at least 2.
  burst[moves - 2] = {true, 480};
  burst[moves - 1] = {false, 360};
  return burst;
}

}  // namespace

void ScrollBurstCase() {
  Progress(("scrolling: a burst of " + std::to_string(options.scrollMoves) + " scroll-bar moves").c_str());
  const std::vector<TMove> burst = Burst(options.scrollMoves);
  const std::string moves = std::to_string(options.scrollMoves);
  TRow time{"scroll burst, " + moves + " moves: until the last is presented", TUnit::Seconds, {}, {},
            "floors: floor_canvasscroll (same messages), floor_gl scroll copy (presenting as often as ours)"};
  TRow presents{"scroll burst, " + moves + " moves: presents per move", TUnit::Count, {}, {},
                "moves coalesce between presents; floor_canvasscroll presents at every move"};
  TRow copies{"scroll: picture copies per present", TUnit::Count, {}, {}, "the retained frame's replay"};
  TRow draws{"scroll: DrawPixmap calls per paint", TUnit::Count, {}, {}, ""};
  TRow decodes{"scroll: picture decodes, whole run", TUnit::Count, {}, {}, "all at start-up"};
  TRow kept{"scroll burst, " + moves + " moves: frames kept in the window's pixels", TUnit::Count, {}, {},
            "copied once the frame stays; none while moves come"};

  TProgram canvasscroll;
  canvasscroll.Start(L"canvasscroll_bench.exe");
  canvasscroll.WaitFirstPicture();
  const TBars bars = FindBars(canvasscroll.process.pid);
  TProgram sameWork;
  sameWork.Start(L"floor_canvasscroll.exe");
  sameWork.WaitFirstPicture();
  const TBars sameWorkBars = FindBars(sameWork.process.pid);
  TProgram floorCopy;
  floorCopy.Start(L"floor_gl.exe", L"scroll copy");
  floorCopy.WaitFirstPicture();
  const HWND floorCopyWindow = testkit::FindProcessWindow(floorCopy.process.pid, L"Floor", kStartMs);
  if (!floorCopyWindow) Fail("floor_gl showed no window");

  const auto perMove = [&](double count) { return count / static_cast<double>(burst.size()); };
  // The same messages to ours and to the same-work floor, from the top-left
  // corner; the time until the last position is presented, and the presents.
  const auto sendBurst = [&](TProgram& program, const TBars& to, const char* what) {
    // The round before left the canvas at the far corner. Without going back, the wait for the
    // last position could be met by that old state.
    SendScroll(to, {true, 0});
    SendScroll(to, {false, 0});
    program.WaitFor(CanvasAt(0, 0), kStartMs, (std::string(what) + " back at 0, 0").c_str());
    Sleep(100);
    // Read after the pause, so that the presents of the way back are not counted in the burst.
    const TBenchStamp before = program.Stamp();
    const LONGLONG start = BenchNow();
    for (const TMove& move : burst) SendScroll(to, move);
    const TBenchStamp after =
        program.WaitFor(CanvasAt(-480, -360), kStartMs, (std::string(what) + "'s last position").c_str());
    // The time ends at the present recorded in the stamp, not at the moment this process noticed
    // it.
    return std::tuple{Elapsed(start, after.lastPresent), before, after};
  };
  for (int round = 0; round < options.scrollRounds; ++round) {
    const auto [seconds, before, after] = sendBurst(canvasscroll, bars, "canvasscroll");
    time.ours.push_back(seconds);
    // The presents of this burst: the divisor for the per-present figures, and the number of
    // presents asked of floor_gl.exe further down.
    const LONG framed = after.presents - before.presents;
    presents.ours.push_back(perMove(framed));
    // With no present counted the ratio is entered as 0 instead of dividing by zero.
    copies.ours.push_back(framed ? static_cast<double>(after.blits - before.blits) / framed : 0);
    draws.ours.push_back(framed ? static_cast<double>(after.draws - before.draws) / framed : 0);
    // The counter as it stands, not a difference, because the row covers the whole run.
    decodes.ours.push_back(after.decodes);
    kept.ours.push_back(after.kept - before.kept);

    const auto [floorSeconds, floorBefore, floorAfter] = sendBurst(sameWork, sameWorkBars, "floor_canvasscroll");
    time.floor.push_back(floorSeconds);
    presents.floor.push_back(perMove(floorAfter.presents - floorBefore.presents));

    // The bare floor: the same moves, presenting as many times as ours
    // did, spread evenly and always after the last, each present copying
    // the picture into the frame as ours does.
    SendMessageW(floorCopyWindow, WM_APP + 1, 0, 1);
    floorCopy.WaitFor(CanvasAt(0, 0), kStartMs, "floor_gl back at 0, 0");
    Sleep(100);
    const LONGLONG bareStart = BenchNow();
    // Each message to floor_gl.exe carries both coordinates, so the one that does not change has
    // to be remembered between moves.
    int x = 0, y = 0;
    const long long count = static_cast<long long>(burst.size());
    for (long long i = 0; i < count; ++i) {
      (burst[i].horizontal ? x : y) = burst[i].position;
      // Whole-number division steps up framed times over the burst, provided framed is no more
      // than count. With 200 moves and 3 presents it does so at i = 66, 133 and 199; the last move
      // is thus among them.
      const bool present = (i + 1) * framed / count > i * framed / count;
      canvasscroll_driver::Send(floorCopyWindow, WM_APP + 1, MAKEWPARAM(x, y), present ? 1 : 0);
    }
    const TBenchStamp bareAfter = floorCopy.WaitFor(CanvasAt(-480, -360), kStartMs, "floor_gl's last position");
    time.bare.push_back(Elapsed(bareStart, bareAfter.lastPresent));
  }
  table.push_back(time);
  table.push_back(presents);
  table.push_back(copies);
  table.push_back(draws);
  table.push_back(decodes);
  table.push_back(kept);
}

}  // namespace bench
