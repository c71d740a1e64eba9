#include "cases.h"

#include "options.h"
#include "program.h"
#include "scroll_bars.h"
#include "table.h"
#include "testkit/input.h"

namespace bench {

namespace {

// How often the mouse moves while the button is held: at a common mouse's
// report rate (125 a second), and slowly enough that the tracking loop's
// queue runs empty between moves. The system hands out WM_PAINT only when
// no input waits, so a program that presents from its paints and one that
// presents from WM_HSCROLL part ways as the mouse gets faster.
constexpr DWORD kDragStepsMs[] = {8, 20};
constexpr int kDragStepPx = 3;

struct TDrag {
  double seconds;  // the button held
  LONG presents;
  LONG newPositions;
  LONG kept;  // frames kept in the window's pixels while the button was held
};

// One drag of the horizontal thumb, made as the user makes it: the thumb
// brought to the left end, where it stands right after the arrow, then
// pressed, moved back and forth along the bar in small steps with SendInput
// every stepMs for options.dragMs, and let go. Counts what the program
// presented while the button was held.
TDrag DragThumb(TProgram& program, const TBars& bars, DWORD stepMs) {
  canvasscroll_driver::Send(bars.window, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0),
                          reinterpret_cast<LPARAM>(bars.horizontal));
  if (bars.vertical) SendScroll(bars, {false, 0});
  program.WaitFor(CanvasAt(0, 0), kStartMs, "the canvas back at 0, 0");
  if (!WaitUntilTrue([&] { return canvasscroll_driver::ScrollState(bars.horizontal).position == 0; }, kStartMs)) {
    Fail("the horizontal thumb did not go back to the left end");
  }
  Sleep(200);

  RECT bar{};
  GetWindowRect(bars.horizontal, &bar);
  const canvasscroll_driver::TScrollState state = canvasscroll_driver::ScrollState(bars.horizontal);
  const int arrow = GetSystemMetrics(SM_CXHSCROLL);
  const int track = (bar.right - bar.left) - 2 * arrow;
  const int thumb = track * state.page / std::max(1, state.max - state.min + 1);
  const int travel = track - thumb;  // the thumb's way from one end to the other
  const POINT press = {bar.left + arrow + std::min(10, thumb / 2), (bar.top + bar.bottom) / 2};

  testkit::SendOne(testkit::Mouse(press, 0));
  Sleep(50);
  const TBenchStamp before = program.Stamp();
  const LONGLONG down = BenchNow();
  testkit::SendOne(testkit::Mouse(press, MOUSEEVENTF_LEFTDOWN));
  const LONGLONG stepTicks = static_cast<LONGLONG>(stepMs / 1000.0 / TickSeconds());
  int offset = 0, direction = 1;
  for (LONGLONG due = down + stepTicks; Elapsed(down, due) < options.dragMs / 1000.0; due += stepTicks) {
    while (BenchNow() < due) Sleep(1);
    offset += direction * kDragStepPx;
    if (offset >= travel) {
      offset = travel;
      direction = -1;
    } else if (offset <= 0) {
      offset = 0;
      direction = 1;
    }
    testkit::SendOne(testkit::Mouse({press.x + offset, press.y}, 0));
  }
  const TBenchStamp held = program.Stamp();
  const LONGLONG up = BenchNow();
  testkit::SendOne(testkit::Mouse({press.x + offset, press.y}, MOUSEEVENTF_LEFTUP));
  ParkPointer();
  const TDrag drag{Elapsed(down, up), held.presents - before.presents, held.newPositions - before.newPositions,
                   held.kept - before.kept};
  if (drag.newPositions == 0) {
    Fail("dragging the thumb of " + TProgram::Narrow(program.Exe()) +
         " moved its canvas nowhere (did the press miss the thumb?)");
  }
  // Whatever the program still has queued is done before the next drag.
  Sleep(300);
  return drag;
}

}  // namespace

// The presents per second while a thumb is dragged: the system's tracking
// loop has the messages all that time, and sends the window each new thumb
// position. Ours, the same-work floor and floor_gl drag take turns, each
// window placed apart from the others so the pointer reaches only its bar.
void DragCase() {
  const std::string held = options.dragMs % 1000 ? std::to_string(options.dragMs) + " ms" :
                                                   std::to_string(options.dragMs / 1000) + " s";
  Progress(("a thumb dragged with SendInput, " + held + " held").c_str());
  struct TRate {
    DWORD stepMs;
    TRow presents, positions, kept;
  };
  std::vector<TRate> rates;
  for (DWORD stepMs : kDragStepsMs) {
    const std::string name =
        "thumb drag, " + held + " held, the mouse moved every " + std::to_string(stepMs) + " ms: ";
    rates.push_back({stepMs,
                     {name + "presents per second", TUnit::PerSecond, {}, {},
                      "SendInput; floors: floor_canvasscroll, floor_gl drag"},
                     {name + "new canvas positions per second", TUnit::PerSecond, {}, {},
                      "presents with the canvas moved since the present before"},
                     {name + "frames kept in the window's pixels", TUnit::Count, {}, {},
                      "copied once the frame stays; none while the thumb moves"}});
  }

  ParkPointer();
  TProgram ours, floor, bare;
  ours.Start(L"canvasscroll_bench.exe");
  floor.Start(L"floor_canvasscroll.exe");
  bare.Start(L"floor_gl.exe", L"drag");
  for (TProgram* program : {&ours, &floor, &bare}) program->WaitFirstPicture();
  const TBars barsOf[3] = {FindBars(ours.process.pid), FindBars(floor.process.pid),
                           FindBars(bare.process.pid, L"Floor", false)};
  // Side by side on a 1280-pixel screen; they all open at the same place.
  for (int which = 0; which < 3; ++which) {
    SetWindowPos(barsOf[which].window, nullptr, 20 + 420 * which, 10, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const auto perSecond = [](double count, const TDrag& drag) { return count / drag.seconds; };
  for (int round = 0; round < options.scrollRounds; ++round) {
    for (TRate& rate : rates) {
      TDrag drags[3];
      for (int which = 0; which < 3; ++which) {
        drags[which] = DragThumb(which == 0 ? ours : which == 1 ? floor : bare, barsOf[which], rate.stepMs);
      }
      rate.presents.Add(perSecond(drags[0].presents, drags[0]), perSecond(drags[1].presents, drags[1]),
                        perSecond(drags[2].presents, drags[2]));
      rate.positions.Add(perSecond(drags[0].newPositions, drags[0]), perSecond(drags[1].newPositions, drags[1]),
                         perSecond(drags[2].newPositions, drags[2]));
      rate.kept.ours.push_back(drags[0].kept);
    }
  }
  for (const TRate& rate : rates) {
    table.push_back(rate.presents);
    table.push_back(rate.positions);
    table.push_back(rate.kept);
  }
}

}  // namespace bench
