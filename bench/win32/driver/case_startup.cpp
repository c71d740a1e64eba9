#include "cases.h"

#include "options.h"
#include "program.h"
#include "table.h"

namespace bench {

namespace {

// From process creation until its first frame with a picture: the figure
// the goal is set for, which no moving of a DLL load between the system's
// loading and the program's own code can change. How it splits is detail:
// until the program's own code began (the system loading it and the DLLs it
// imports), then until that frame.
struct TStartUp {
  double total, loading, own;
};

TStartUp StartUp(const std::wstring& exe, const std::wstring& args = L"") {
  TProgram program;
  program.Start(exe, args);
  const TBenchStamp first = program.WaitFirstPicture();
  return {Elapsed(program.startedAt, first.firstPicture), Elapsed(program.startedAt, first.started),
          Elapsed(first.started, first.firstPicture)};
}

}  // namespace

void StartUpCase() {
  Progress("start-up to the first frame");
  struct TRows {
    const wchar_t* exe;
    const wchar_t* sameWork;
    TRow total, loading, own;
  };
  std::vector<TRows> programs;
  for (auto [exe, sameWork, name] :
       {std::tuple{L"killswitch_bench.exe", L"floor_killswitch.exe", "killswitch"},
        std::tuple{L"canvasscroll_bench.exe", L"floor_canvasscroll.exe", "canvasscroll"}}) {
    const std::string prefix = std::string("start-up, ") + name + ": ";
    const std::string floors = std::string("from process creation; floors: floor_") + name + ", floor_gl";
    programs.push_back({exe, sameWork,
                        {prefix + "process creation to first frame", TUnit::Seconds, {}, {}, floors},
                        {prefix + "detail: loading, until its own code runs", TUnit::Seconds, {}, {},
                         "the system maps it and the DLLs it imports"},
                        {prefix + "detail: its own code, until first frame", TUnit::Seconds, {}, {},
                         "windows, OpenGL context, picture, first paint"}});
  }
  // A first run of each outside the figures: the first OpenGL context of a
  // session, and the first start of an executable, cost far more.
  StartUp(L"floor_gl.exe");
  for (const TRows& rows : programs) {
    StartUp(rows.exe);
    StartUp(rows.sameWork);
  }
  for (int round = 0; round < options.startRounds; ++round) {
    for (TRows& rows : programs) {
      const TStartUp ours = StartUp(rows.exe);
      const TStartUp floor = StartUp(rows.sameWork);
      const TStartUp bare = StartUp(L"floor_gl.exe");
      rows.total.Add(ours.total, floor.total, bare.total);
      rows.loading.Add(ours.loading, floor.loading, bare.loading);
      rows.own.Add(ours.own, floor.own, bare.own);
    }
  }
  for (const TRows& rows : programs) {
    table.push_back(rows.total);
    table.push_back(rows.loading);
    table.push_back(rows.own);
  }
}

}  // namespace bench
