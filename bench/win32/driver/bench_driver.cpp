// bench_driver: the programs' own work measured against two floors, on
// Windows or under Wine. Each case runs several rounds, ours and the floors
// alternating, and prints per case the median of ours, of the same-work
// floor and of the bare floor, the ratio of ours to each, and the three
// ranges (min–max). Both floors are measured in the same run on the same
// machine:
//   the same-work floor (floor_killswitch, floor_canvasscroll, floor_kill)
//     shows the same window with the same controls and does the same work
//     per event with plain Win32 and OpenGL calls, so ours over it is the
//     platform's own overhead;
//   the bare floor (floor_gl) is the least a program can do for the case.
//
//   bench_driver [--quick] [--tsv] [--rounds N] [--only <case>]
//
//   --quick  every case in a few short rounds (set in wmain): proves the
//            benchmark works, says little
//   --tsv    no header; one line per row, separated by tabs: case, ours,
//            same-work floor, ratio, bare floor, ratio, the three
//            min–max ranges, note
//   --only   the cases of that name alone, from the table below (idle
//            includes the footprint; scroll is the frame times and the burst)
//   --rounds N rounds of every case but idle (the kill, start-up, the
//            scrolling, the drags, the paints)
//
// Cases (cases.h, one file each): start-up to the first frame, the kill
// (Alt+P until both stand-in games have ended), idle cost and footprint, the
// time from one scroll-bar move to its present, a burst of moves, the
// presents while a thumb is dragged, and one paint of killswitch.
// The programs are their benchmark variants (killswitch_bench,
// canvasscroll_bench): the programs as shipped with present_stamp.cpp linked
// in, which records each present in a stamp block (bench_stamp.h).
//
// Under Wine, wake-ups are read from Linux's /proc for the Wine process:
// Wine counts no context switches.
#include <windows.h>

#include <cstdio>
#include <string>

#include "cases.h"
#include "options.h"
#include "program.h"
#include "table.h"

namespace bench {

TOptions options;

}  // namespace bench

namespace {

using namespace bench;

// Every case in the order it runs, under the name --only knows it by.
struct TCase {
  const wchar_t* name;
  void (*run)();
};
constexpr TCase kCases[] = {
    {L"startup", StartUpCase},    {L"kill", KillCase}, {L"idle", IdleAndFootprintCase}, {L"scroll", ScrollFrameCase},
    {L"scroll", ScrollBurstCase}, {L"drag", DragCase}, {L"paint", PaintCase},
};

bool Named(const std::wstring& name) {
  for (const TCase& entry : kCases) {
    if (name == entry.name) return true;
  }
  return false;
}

void Usage() {
  std::string names;
  for (const TCase& entry : kCases) {
    const std::wstring name = entry.name;
    const std::string narrow(name.begin(), name.end());
    if (("|" + names + "|").find("|" + narrow + "|") == std::string::npos) names += (names.empty() ? "" : "|") + narrow;
  }
  std::fprintf(stderr, "usage: bench_driver [--quick] [--tsv] [--rounds N] [--only %s]\n", names.c_str());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::wstring argument = argv[i];
    if (argument == L"--quick") {
      options.rounds = 2;
      options.startRounds = 2;
      options.scrollRounds = 2;
      options.idleRounds = 1;
      options.idleMs = 1000;
      options.scrollMoves = 100;
      options.frameMoves = 20;
      options.dragMs = 500;
      options.paints = 20;
    } else if (argument == L"--tsv") {
      options.tsv = true;
    } else if (argument == L"--only" && i + 1 < argc && Named(argv[i + 1])) {
      options.only = argv[++i];
    } else if (argument == L"--rounds" && i + 1 < argc && _wtoi(argv[i + 1]) > 0) {
      options.rounds = options.startRounds = options.scrollRounds = _wtoi(argv[++i]);
    } else {
      Usage();
      return 2;
    }
  }
  // Everything started from here ends with this process, however it ends:
  // a program left running would keep Alt+P, or the stand-ins, from the
  // next run.
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!job || !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits) ||
      !AssignProcessToJobObject(job, GetCurrentProcess())) {
    Progress("warning: no job object; programs of a failed run may be left running");
  }
  for (const TCase& entry : kCases) {
    if (options.only.empty() || options.only == entry.name) entry.run();
  }
  PrintTable(options.tsv);
  return 0;
}
