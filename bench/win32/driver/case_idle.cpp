/*
 * Measures what the programs cost while nothing happens, and how much room they take in memory and
 * on disk. Idle starts one program afresh, lets it settle and reads its counters before and after
 * a sleep. IdleAndFootprintCase runs it for each program, its same-work floor and floor_gl.exe:
 * options.idleRounds rounds with the pointer away, then one run with the pointer on the canvas.
 * Samples gather in rows of its own, which are copied into the shared table only once the runs are
 * over.
 */
#include "cases.h"

#include "options.h"
#include "program.h"
#include "table.h"
#include "usage.h"

namespace bench {

namespace {

// The figures of one run. cpu (in seconds), wakeups and presents are differences over the idle
// time, with wakeups -1 where the count is not known; peakWorkingSet is the peak as read at the
// end.
struct TIdle {
  double cpu, wakeups, presents, peakWorkingSet;
};

// Called by EnumWindows for the top-level windows in turn. The parameter points to a pair on the
// caller's stack: the process id wanted, and the best window so far, null until one is found. It
// returns TRUE in every case, because a larger window may still come.
BOOL CALLBACK NoteLargestWindow(HWND hwnd, LPARAM parameter) {
  auto& search = *reinterpret_cast<std::pair<DWORD, HWND>*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  if (owner != search.first || !IsWindowVisible(hwnd)) return TRUE;
  RECT rect, best;
  GetWindowRect(hwnd, &rect);
  // The first visible window is taken whatever its size; a later one must be strictly larger, so
  // of two equal ones the earlier stays. 640 by 480 (307200) replaces 200 by 100 (20000).
  if (!search.second || (GetWindowRect(search.second, &best) &&
                         (rect.right - rect.left) * (rect.bottom - rect.top) >
                             (best.right - best.left) * (best.bottom - best.top))) {
    search.second = hwnd;
  }
  return TRUE;
}

// Where the pointer rests while a program idles: off every window, and in
// one case on the program's canvas. Under Wine a window that asked to hear
// when the pointer leaves it is woken again and again while the pointer is
// over it (Wine polls the pointer for that; Windows does not); the
// programs ask for nothing of the kind, so both cases should cost nothing.
enum class TPointer { Away, OnCanvas };

// Starts the program, lets it settle after its first frame, then measures
// what it uses over the idle time, with nothing happening.
TIdle Idle(const std::wstring& exe, TPointer pointer = TPointer::Away) {
  SetCursorPos(0, GetSystemMetrics(SM_CYSCREEN) - 1);
  TProgram program;
  program.Start(exe);
  program.WaitFirstPicture();
  WaitForInputIdle(program.process.handle, kStartMs);
  if (pointer == TPointer::OnCanvas) {
    // 100 pixels in from the window's top-left corner: on the canvas in
    // each program (and in the floor).
    std::pair<DWORD, HWND> search{program.process.pid, nullptr};
    EnumWindows(NoteLargestWindow, reinterpret_cast<LPARAM>(&search));
    RECT rect{};
    if (!search.second || !GetWindowRect(search.second, &rect)) Fail("the program's window was not found");
    SetCursorPos(rect.left + 100, rect.top + 100);
  }
  // Keeps the tail of the start-up, and whatever the pointer's move set off, out of the measured
  // interval.
  Sleep(500);
  // Usage and stamp are read in the same order on both sides of the sleep, so each pair spans
  // about options.idleMs.
  const TUsage before = Usage(program);
  const TBenchStamp stampBefore = program.Stamp();
  Sleep(options.idleMs);
  const TUsage after = Usage(program);
  const TBenchStamp stampAfter = program.Stamp();
  SetCursorPos(0, GetSystemMetrics(SM_CYSCREEN) - 1);
  // A negative count means it could not be had. Without this check -1 minus -1 would give 0, which
  // reads as a program that never woke.
  const bool wakeupsKnown = before.wakeups >= 0 && after.wakeups >= 0;
  return {after.cpuSeconds - before.cpuSeconds, wakeupsKnown ? after.wakeups - before.wakeups : -1,
          static_cast<double>(stampAfter.presents - stampBefore.presents), after.peakWorkingSet};
}

double FileSize(const std::wstring& name) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(Beside(name).c_str(), GetFileExInfoStandard, &data)) return -1;
  // The high half is widened before the shift, since a 32-bit value cannot be shifted by 32. High
  // 1 and low 5 give 4294967301.
  return static_cast<double>((static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

}  // namespace

void IdleAndFootprintCase() {
  const std::string seconds = std::to_string(options.idleMs / 1000) + " s";
  Progress(("idle cost over " + seconds).c_str());
  const char* source = testkit::IsWine() ? "; from Linux's /proc under Wine" : "";
  // Filled by position below, so the order of the rows here must match the order of the
  // initialisers.
  struct TProgramRows {
    const wchar_t* exe;
    const wchar_t* sameWork;
    const char* name;
    TRow cpu, wakeups, presents, memory, pointed, pointedPresents;
  };
  std::vector<TProgramRows> programs;
  for (auto [exe, sameWork, name] :
       {std::tuple{L"killswitch_bench.exe", L"floor_killswitch.exe", "killswitch"},
        std::tuple{L"canvasscroll_bench.exe", L"floor_canvasscroll.exe", "canvasscroll"}}) {
    const std::string prefix = "idle " + seconds + ": ";
    const std::string floors = std::string("floors: floor_") + name + ", floor_gl";
    programs.push_back({exe, sameWork, name,
                        {prefix + "CPU time, " + name, TUnit::Seconds, {}, {}, floors},
                        {prefix + "wake-ups, " + name, TUnit::Count, {}, {},
                         std::string("context switches of all its threads") + source},
                        {prefix + "presents, " + name, TUnit::Count, {}, {}, "frames presented while idle"},
                        {std::string("peak working set after start-up: ") + name, TUnit::Bytes, {}, {},
                         floors},
                        {prefix + "wake-ups, " + name + ", the pointer resting on it", TUnit::Count, {}, {},
                         std::string("one run; the pointer on its canvas (and on the floors')") + source},
                        {prefix + "presents, " + name + ", the pointer resting on it", TUnit::Count, {}, {},
                         "the same run"}});
  }
  for (int round = 0; round < options.idleRounds; ++round) {
    for (TProgramRows& rows : programs) {
      // The three run one after another within a round, so a slow change in the machine's load
      // touches them about alike. floor_gl.exe is run again for each program, which gives each its
      // own bare samples.
      const TIdle ours = Idle(rows.exe);
      const TIdle floor = Idle(rows.sameWork);
      const TIdle bare = Idle(L"floor_gl.exe");
      rows.cpu.Add(ours.cpu, floor.cpu, bare.cpu);
      rows.wakeups.Add(ours.wakeups, floor.wakeups, bare.wakeups);
      rows.presents.Add(ours.presents, floor.presents, bare.presents);
      rows.memory.Add(ours.peakWorkingSet, floor.peakWorkingSet, bare.peakWorkingSet);
    }
  }
  // A single run each, of which only the wake-ups and presents are kept.
  for (TProgramRows& rows : programs) {
    const TIdle ours = Idle(rows.exe, TPointer::OnCanvas);
    const TIdle floor = Idle(rows.sameWork, TPointer::OnCanvas);
    const TIdle bare = Idle(L"floor_gl.exe", TPointer::OnCanvas);
    rows.pointed.Add(ours.wakeups, floor.wakeups, bare.wakeups);
    rows.pointedPresents.Add(ours.presents, floor.presents, bare.presents);
  }
  for (TProgramRows& rows : programs) {
    table.push_back(rows.cpu);
    table.push_back(rows.wakeups);
    table.push_back(rows.presents);
    table.push_back(rows.pointed);
    table.push_back(rows.pointedPresents);
  }
  // The files measured here are killswitch.exe and canvasscroll.exe, not the _bench programs run
  // above. A file that cannot be read puts -1 into the row.
  for (const auto& [exe, sameWork, name] :
       {std::tuple{L"killswitch.exe", L"floor_killswitch.exe", "killswitch.exe"},
        std::tuple{L"canvasscroll.exe", L"floor_canvasscroll.exe", "canvasscroll.exe"}}) {
    TRow row{std::string("file size: ") + name, TUnit::Bytes, {}, {},
             "floors: floor_" + std::string(name) + ", floor_gl.exe; all statically linked"};
    row.Add(FileSize(exe), FileSize(sameWork), FileSize(L"floor_gl.exe"));
    table.push_back(row);
  }
  for (TProgramRows& rows : programs) table.push_back(rows.memory);
}

}  // namespace bench
