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
//   bench_driver [--quick] [--tsv] [--rounds N] [--only startup|kill|idle|scroll|drag|paint]
//
//   --quick  two rounds, a 1 s idle, 40 timed moves, a 100-move burst, a
//            0.5 s drag and 20 paints: proves the benchmark works, says little
//   --tsv    no header; one line per row, separated by tabs: case, ours,
//            same-work floor, ratio, bare floor, ratio, the three
//            min–max ranges, note
//   --only   that case alone (idle includes the footprint)
//   --rounds N rounds of every case but idle (the kill, start-up, the
//            scrolling, the drags, the paints)
//
// Cases: the kill (Alt+P until both stand-in games have ended), start-up to
// the first frame, idle cost, footprint, the time from one scroll-bar move to
// its present, a burst of moves, the presents while a thumb is dragged, and
// one paint of killswitch.
// The programs are their benchmark variants (killswitch_bench,
// canvasscroll_bench): the programs as shipped with present_stamp.cpp linked
// in, which records each present in a stamp block (bench_stamp.h).
//
// Under Wine, wake-ups are read from Linux's /proc for the Wine process:
// Wine counts no context switches.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <tuple>
#include <string>
#include <vector>

#include "bench_stamp.h"
#include "canvasscroll_driver.h"
#include "killswitch_driver.h"
#include "wintest.h"

namespace {

struct TOptions {
  bool tsv = false;
  int rounds = 15;          // the kill: each taskkill run's own spread is wide
  int startRounds = 15;     // start-up: a shared machine's spread needs more
  int scrollRounds = 5;
  int idleRounds = 3;
  DWORD idleMs = 10000;
  int scrollMoves = 1000;   // the burst
  int frameMoves = 100;     // timed single moves per round and program
  DWORD dragMs = 2000;      // the button held per drag
  int paints = 200;         // killswitch's paints, over all rounds
  std::wstring only;  // one case, or empty for all
} options;

constexpr DWORD kStartMs = 30000;
constexpr DWORD kKillMs = 30000;

double TickSeconds() {
  static const double seconds = [] {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1.0 / static_cast<double>(frequency.QuadPart);
  }();
  return seconds;
}

double Elapsed(LONGLONG from, LONGLONG to) { return static_cast<double>(to - from) * TickSeconds(); }

std::wstring Beside(const std::wstring& name) { return wintest::ExeDirectory() + L"\\" + name; }

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "bench_driver: %s\n", what.c_str());
  std::fflush(stderr);
  ExitProcess(1);
}

// --- programs with a stamp block ------------------------------------------------------

class TProgram {
 public:
  TProgram() = default;
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;
  ~TProgram() { Stop(); }

  // Starts exe (beside this program) in folder with a fresh stamp block.
  void Start(const std::wstring& exe, const std::wstring& args = L"", const std::wstring& folder = L"") {
    static unsigned serial = 0;
    stampName_ = L"Local\\corvane-bench-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                 std::to_wstring(++serial);
    mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(TBenchStamp),
                                  stampName_.c_str());
    if (!mapping_) Fail("cannot make a stamp block: error " + std::to_string(GetLastError()));
    stamp_ = static_cast<TBenchStamp*>(MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, sizeof(TBenchStamp)));
    startedAt = BenchNow();
    process = wintest::StartProgram(Beside(exe), args, folder.empty() ? wintest::ExeDirectory() : folder,
                                    {{kBenchStampVariable, stampName_}});
    if (!process) Fail("cannot start " + Narrow(exe) + ": error " + std::to_string(process.error));
    exe_ = exe;
  }

  TBenchStamp Stamp() const { return ReadStamp(stamp_); }
  const std::wstring& StampName() const { return stampName_; }
  const std::wstring& Exe() const { return exe_; }
  // Under Wine: its Linux process's /proc folder, found once (see WineProcFolder).
  std::wstring procFolder;
  bool Running() const { return process && WaitForSingleObject(process.handle, 0) == WAIT_TIMEOUT; }

  // Waits until the stamp satisfies done; fails the run after timeoutMs.
  TBenchStamp WaitFor(const std::function<bool(const TBenchStamp&)>& done, DWORD timeoutMs, const char* what) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
      const TBenchStamp now = Stamp();
      if (done(now)) return now;
      if (!Running()) Fail(std::string("the program ended while waiting for ") + what);
      if (GetTickCount64() > deadline) {
        Fail(std::string("timed out waiting for ") + what + " (" + std::to_string(now.presents) +
             " presents, the last with the canvas at " + std::to_string(now.canvasX) + ", " +
             std::to_string(now.canvasY) + ")");
      }
      Sleep(1);
    }
  }

  TBenchStamp WaitFirstPicture() {
    return WaitFor([](const TBenchStamp& s) { return s.firstPicture != 0; }, kStartMs, "the first frame");
  }

  // Asks every top-level window of the process to close, then waits; ends
  // the process should it not go.
  void Stop() {
    if (process) {
      if (Running()) {
        EnumWindows(CloseIfOwned, static_cast<LPARAM>(process.pid));
        if (WaitForSingleObject(process.handle, 10000) != WAIT_OBJECT_0) {
          TerminateProcess(process.handle, 0xDEAD);
          WaitForSingleObject(process.handle, 5000);
        }
      }
      CloseHandle(process.handle);
      process = {};
    }
    if (stamp_) UnmapViewOfFile(stamp_);
    if (mapping_) CloseHandle(mapping_);
    stamp_ = nullptr;
    mapping_ = nullptr;
  }

  static BOOL CALLBACK CloseIfOwned(HWND hwnd, LPARAM pid) {
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner == static_cast<DWORD>(pid)) PostMessageW(hwnd, WM_CLOSE, 0, 0);
    return TRUE;
  }

  static std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

  wintest::TProcess process;
  LONGLONG startedAt = 0;

 private:
  std::wstring stampName_;
  std::wstring exe_;
  HANDLE mapping_ = nullptr;
  TBenchStamp* stamp_ = nullptr;
};

// --- what a process has used --------------------------------------------------------

struct TUsage {
  double cpuSeconds = 0;
  double wakeups = -1;  // context switches of all its threads; -1: unknown
  double peakWorkingSet = -1;
};

std::string ReadWholeFile(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "";
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  CloseHandle(file);
  return text;
}

// The Wine process behind a program: the Linux process whose command line
// starts with the program's path ("Z:\\...\\killswitch_bench.exe"), the
// newest should there be more (the driver runs one of each at a time).
// Wine does not hand the Windows environment to the Linux process, so that
// cannot mark it. Returns its /proc folder as a Windows path, or empty.
std::wstring WineProcFolder(const TProgram& program) {
  const std::string suffix = "\\" + TProgram::Narrow(program.Exe());
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(L"Z:\\proc\\*", &entry);
  if (search == INVALID_HANDLE_VALUE) return L"";
  std::wstring found;
  unsigned long long newest = 0;
  do {
    if (entry.cFileName[0] < L'0' || entry.cFileName[0] > L'9') continue;
    const std::wstring folder = std::wstring(L"Z:\\proc\\") + entry.cFileName;
    const std::string commandLine = ReadWholeFile(folder + L"\\cmdline");
    const std::string first = commandLine.substr(0, commandLine.find('\0'));
    if (first.size() < suffix.size() || first.compare(first.size() - suffix.size(), suffix.size(), suffix) != 0) {
      continue;
    }
    // Field 22 of stat, after the name in parentheses: the start time.
    const std::string stat = ReadWholeFile(folder + L"\\stat");
    const std::size_t close = stat.rfind(')');
    unsigned long long started = 0;
    if (close != std::string::npos) {
      std::sscanf(stat.c_str() + close + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                  &started);
    }
    if (found.empty() || started >= newest) {
      found = folder;
      newest = started;
    }
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return found;
}

// The number after "name:" in a /proc status file; -1 when absent.
double StatusField(const std::string& status, const char* name) {
  const std::string key = std::string("\n") + name + ":";
  const std::size_t at = ("\n" + status).find(key);
  if (at == std::string::npos) return -1;
  return std::atof(status.c_str() + at + key.size() - 1);
}

// Wine keeps no count of context switches (its process list says 0), so
// they are read from Linux: the sum over the Wine process's threads.
double WineContextSwitches(TProgram& program) {
  if (program.procFolder.empty()) program.procFolder = WineProcFolder(program);
  const std::wstring& folder = program.procFolder;
  if (folder.empty()) return -1;
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((folder + L"\\task\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return -1;
  double switches = 0;
  do {
    if (entry.cFileName[0] < L'0' || entry.cFileName[0] > L'9') continue;
    const std::string status = ReadWholeFile(folder + L"\\task\\" + entry.cFileName + L"\\status");
    const double voluntary = StatusField(status, "voluntary_ctxt_switches");
    const double involuntary = StatusField(status, "nonvoluntary_ctxt_switches");
    if (voluntary >= 0) switches += voluntary;
    if (involuntary >= 0) switches += involuntary;
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return switches;
}

// The system's process list, 32-bit layout (SystemProcessInformation).
struct TSystemThread {
  LARGE_INTEGER kernelTime, userTime, createTime;
  ULONG waitTime;
  PVOID startAddress;
  HANDLE process, thread;
  LONG priority, basePriority;
  ULONG contextSwitches, state, waitReason;
};
struct TSystemProcess {
  ULONG next, threads;
  LARGE_INTEGER workingSetPrivate;
  ULONG hardFaults, threadsHighWatermark;
  ULONGLONG cycleTime;
  LARGE_INTEGER createTime, userTime, kernelTime;
  USHORT nameLength, nameCapacity;
  PWSTR name;
  LONG basePriority;
  HANDLE pid, parentPid;
  ULONG handles, session;
  ULONG_PTR key;
  SIZE_T sizes[12];  // virtual, fault and working-set sizes, pools, page file
  LARGE_INTEGER io[6];
};
#ifndef _WIN64
static_assert(sizeof(TSystemThread) == 64 && sizeof(TSystemProcess) == 184, "32-bit process list layout");
#endif

double WindowsContextSwitches(DWORD pid) {
  using TQuery = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
  static const auto query =
      reinterpret_cast<TQuery>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation"));
  if (!query) return -1;
  std::vector<unsigned char> buffer(1 << 20);
  ULONG needed = 0;
  LONG status;
  while ((status = query(5, buffer.data(), static_cast<ULONG>(buffer.size()), &needed)) ==
         static_cast<LONG>(0xC0000004)) {  // STATUS_INFO_LENGTH_MISMATCH
    buffer.resize(std::max<std::size_t>(buffer.size() * 2, needed + 65536));
  }
  if (status < 0) return -1;
  for (std::size_t at = 0;;) {
    const auto* entry = reinterpret_cast<const TSystemProcess*>(buffer.data() + at);
    if (reinterpret_cast<ULONG_PTR>(entry->pid) == pid) {
      const auto* threads = reinterpret_cast<const TSystemThread*>(entry + 1);
      double switches = 0;
      for (ULONG i = 0; i < entry->threads; ++i) switches += threads[i].contextSwitches;
      return switches;
    }
    if (entry->next == 0) return -1;
    at += entry->next;
  }
}

TUsage Usage(TProgram& program) {
  TUsage usage;
  FILETIME created, exited, kernel, user;
  if (GetProcessTimes(program.process.handle, &created, &exited, &kernel, &user)) {
    const auto seconds = [](FILETIME time) {
      return static_cast<double>((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 1e7;
    };
    usage.cpuSeconds = seconds(kernel) + seconds(user);
  }
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(program.process.handle, &memory, sizeof memory)) {
    usage.peakWorkingSet = static_cast<double>(memory.PeakWorkingSetSize);
  }
  usage.wakeups = wintest::IsWine() ? WineContextSwitches(program) : WindowsContextSwitches(program.process.pid);
  return usage;
}

// --- figures and the table ----------------------------------------------------------

enum class TUnit { Seconds, Count, Bytes, PerSecond };

struct TRow {
  std::string name;
  TUnit unit;
  std::vector<double> ours;
  std::vector<double> floor;  // the same-work floor
  std::string note;
  std::vector<double> bare;   // the bare floor; empty where the case has none
  double percentile = 50;     // the figure printed for each column

  void Add(double oursValue, double floorValue) {
    ours.push_back(oursValue);
    floor.push_back(floorValue);
  }
  void Add(double oursValue, double floorValue, double bareValue) {
    Add(oursValue, floorValue);
    bare.push_back(bareValue);
  }
};

std::vector<TRow> table;

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The p-th percentile, the nearest rank (50: the median).
double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  if (p == 50) return Median(std::move(values));
  std::sort(values.begin(), values.end());
  std::size_t rank = static_cast<std::size_t>(p / 100.0 * static_cast<double>(values.size()) + 0.999999);
  rank = std::min(std::max<std::size_t>(rank, 1), values.size());
  return values[rank - 1];
}

std::string Format(double value, TUnit unit) {
  char text[48];
  if (value < 0) return "n/a";
  switch (unit) {
    case TUnit::Seconds:
      if (value >= 1) {
        std::snprintf(text, sizeof text, "%.3f s", value);
      } else if (value >= 1e-3) {
        std::snprintf(text, sizeof text, "%.2f ms", value * 1e3);
      } else {
        std::snprintf(text, sizeof text, "%.1f us", value * 1e6);
      }
      break;
    case TUnit::Count:
      std::snprintf(text, sizeof text, value == static_cast<long long>(value) ? "%.0f" : "%.2f", value);
      break;
    case TUnit::PerSecond:
      std::snprintf(text, sizeof text, "%.1f /s", value);
      break;
    case TUnit::Bytes:
      if (value >= 1024.0 * 1024.0) {
        std::snprintf(text, sizeof text, "%.2f MiB", value / (1024.0 * 1024.0));
      } else {
        std::snprintf(text, sizeof text, "%.1f KiB", value / 1024.0);
      }
      break;
  }
  return text;
}

std::string Range(const std::vector<double>& values, TUnit unit) {
  if (values.empty()) return "-";
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  return Format(*low, unit) + " - " + Format(*high, unit);
}

void PrintTable() {
  std::vector<std::vector<std::string>> lines;
  const auto ratio = [](double ours, double floor) -> std::string {
    if (ours < 0 || floor <= 0) return "n/a";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", ours / floor);
    return text;
  };
  for (const TRow& row : table) {
    const bool known = std::none_of(row.ours.begin(), row.ours.end(), [](double v) { return v < 0; });
    const double ours = known ? Percentile(row.ours, row.percentile) : -1;
    const double floor = row.floor.empty() ? -1 : Percentile(row.floor, row.percentile);
    const double bare = row.bare.empty() ? -1 : Percentile(row.bare, row.percentile);
    lines.push_back({row.name, Format(ours, row.unit), row.floor.empty() ? "-" : Format(floor, row.unit),
                     row.floor.empty() ? "-" : ratio(ours, floor), row.bare.empty() ? "-" : Format(bare, row.unit),
                     row.bare.empty() ? "-" : ratio(ours, bare), known ? Range(row.ours, row.unit) : "n/a",
                     Range(row.floor, row.unit), Range(row.bare, row.unit), row.note});
  }
  if (options.tsv) {
    for (const auto& line : lines) {
      for (std::size_t i = 0; i < line.size(); ++i) std::printf("%s%s", i ? "\t" : "", line[i].c_str());
      std::printf("\n");
    }
  } else {
    lines.insert(lines.begin(), {"case", "ours", "same-work", "ratio", "bare", "ratio", "ours min-max",
                                 "same-work min-max", "bare min-max", "note"});
    std::vector<std::size_t> widths(lines.front().size(), 0);
    for (const auto& line : lines) {
      for (std::size_t i = 0; i < line.size(); ++i) widths[i] = std::max(widths[i], line[i].size());
    }
    for (const auto& line : lines) {
      for (std::size_t i = 0; i < line.size(); ++i) {
        std::printf("%-*s%s", static_cast<int>(i + 1 < line.size() ? widths[i] : 0), line[i].c_str(),
                    i + 1 < line.size() ? "  " : "\n");
      }
    }
  }
  std::fflush(stdout);
}

void Progress(const char* what) {
  std::fprintf(stderr, "bench_driver: %s\n", what);
  std::fflush(stderr);
}

// --- the kill -------------------------------------------------------------------------

// The two stand-in games, started afresh for every round.
class TGames {
 public:
  // Starts both and waits until each has made its window and waits for
  // input. A game that has just made its window is still showing it; ours
  // is pressed at once, where the floor's own start would give the game
  // that time, so without the wait ours would also pay for it.
  void Start() {
    for (const wchar_t* name : {L"EliteDangerous32.exe", L"EliteDangerous64.exe"}) {
      wintest::TProcess game;
      if (!folder_.Start(name, &game)) Fail("a stand-in game did not start");
      running_.push_back(game.handle);
    }
    for (HANDLE game : running_) WaitForInputIdle(game, kStartMs);
  }

  // Waits until both have ended; the moment the last one went.
  LONGLONG WaitEnded() {
    if (WaitForMultipleObjects(static_cast<DWORD>(running_.size()), running_.data(), TRUE, kKillMs) ==
        WAIT_TIMEOUT) {
      Fail("the stand-in games were not ended");
    }
    const LONGLONG now = BenchNow();
    running_.clear();  // the folder closes the handles
    return now;
  }

 private:
  killswitch_test::TGameFolder folder_;
  std::vector<HANDLE> running_;
};

void KillCase() {
  Progress("kill: Alt+P until both games have ended");
  TGames games;
  TRow row{"kill: Alt+P to both games ended", TUnit::Seconds, {}, {}, "floor: the two taskkill runs alone"};
  TProgram killswitch;
  killswitch.Start(L"killswitch_bench.exe");
  killswitch.WaitFirstPicture();
  if (WaitForInputIdle(killswitch.process.handle, kStartMs) != 0) Fail("killswitch never waited for input");
  const std::wstring ready = L"Local\\corvane-bench-ready-" + std::to_wstring(GetCurrentProcessId());
  const std::wstring go = L"Local\\corvane-bench-go-" + std::to_wstring(GetCurrentProcessId());
  for (int round = 0; round < options.rounds; ++round) {
    // Ours: the hotkey pressed as the user presses it, then the box it shows
    // dismissed.
    games.Start();
    const LONGLONG pressed = BenchNow();
    killswitch_test::PressWithAlt('P');
    row.ours.push_back(Elapsed(pressed, games.WaitEnded()));
    HWND box = wintest::FindMessageBox(killswitch_test::kTitle, killswitch.process.pid, kKillMs);
    if (!box || !wintest::CloseMessageBox(box, 10000)) Fail("killswitch showed no box after the kill");

    // The floor: the same two commands, started the moment it is told to.
    games.Start();
    HANDLE readyEvent = CreateEventW(nullptr, TRUE, FALSE, ready.c_str());
    HANDLE goEvent = CreateEventW(nullptr, TRUE, FALSE, go.c_str());
    wintest::TProcess floor = wintest::StartProgram(Beside(L"floor_kill.exe"), ready + L" " + go, L"");
    if (!floor || WaitForSingleObject(readyEvent, kStartMs) != WAIT_OBJECT_0) Fail("floor_kill did not start");
    const LONGLONG told = BenchNow();
    SetEvent(goEvent);
    row.floor.push_back(Elapsed(told, games.WaitEnded()));
    WaitForSingleObject(floor.handle, kKillMs);
    CloseHandle(floor.handle);
    CloseHandle(readyEvent);
    CloseHandle(goEvent);
  }
  table.push_back(row);
}

// --- start-up -------------------------------------------------------------------------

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

// --- idle cost and footprint ----------------------------------------------------------

struct TIdle {
  double cpu, wakeups, presents, peakWorkingSet;
};

BOOL CALLBACK NoteLargestWindow(HWND hwnd, LPARAM parameter) {
  auto& search = *reinterpret_cast<std::pair<DWORD, HWND>*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  if (owner != search.first || !IsWindowVisible(hwnd)) return TRUE;
  RECT rect, best;
  GetWindowRect(hwnd, &rect);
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
  Sleep(500);
  const TUsage before = Usage(program);
  const TBenchStamp stampBefore = program.Stamp();
  Sleep(options.idleMs);
  const TUsage after = Usage(program);
  const TBenchStamp stampAfter = program.Stamp();
  SetCursorPos(0, GetSystemMetrics(SM_CYSCREEN) - 1);
  const bool wakeupsKnown = before.wakeups >= 0 && after.wakeups >= 0;
  return {after.cpuSeconds - before.cpuSeconds, wakeupsKnown ? after.wakeups - before.wakeups : -1,
          static_cast<double>(stampAfter.presents - stampBefore.presents), after.peakWorkingSet};
}

double FileSize(const std::wstring& name) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(Beside(name).c_str(), GetFileExInfoStandard, &data)) return -1;
  return static_cast<double>((static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

void IdleAndFootprintCases() {
  const std::string seconds = std::to_string(options.idleMs / 1000) + " s";
  Progress(("idle cost over " + seconds).c_str());
  const char* source = wintest::IsWine() ? "; from Linux's /proc under Wine" : "";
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
      const TIdle ours = Idle(rows.exe);
      const TIdle floor = Idle(rows.sameWork);
      const TIdle bare = Idle(L"floor_gl.exe");
      rows.cpu.Add(ours.cpu, floor.cpu, bare.cpu);
      rows.wakeups.Add(ours.wakeups, floor.wakeups, bare.wakeups);
      rows.presents.Add(ours.presents, floor.presents, bare.presents);
      rows.memory.Add(ours.peakWorkingSet, floor.peakWorkingSet, bare.peakWorkingSet);
    }
  }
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

// --- scrolling ------------------------------------------------------------------------

struct TBars {
  HWND window = nullptr, horizontal = nullptr, vertical = nullptr;
};

BOOL CALLBACK NoteBar(HWND child, LPARAM parameter) {
  auto& found = *reinterpret_cast<TBars*>(parameter);
  if (lstrcmpiW(wintest::ClassName(child).c_str(), L"ScrollBar") == 0) {
    (canvasscroll_test::Vertical(child) ? found.vertical : found.horizontal) = child;
  }
  return TRUE;
}

// The window titled title of process pid and its scroll bars; floor_gl's
// drag mode has only the horizontal one.
TBars FindBars(DWORD pid, const wchar_t* title = canvasscroll_test::kTitle, bool vertical = true) {
  TBars bars;
  bars.window = wintest::FindProcessWindow(pid, title, kStartMs);
  if (!bars.window) Fail("no window titled " + TProgram::Narrow(title));
  EnumChildWindows(bars.window, NoteBar, reinterpret_cast<LPARAM>(&bars));
  if (!bars.horizontal || (vertical && !bars.vertical)) Fail("the scroll bars were not found");
  return bars;
}

// The burst: moves alternate between the bars, each to a new position, and
// the last two go to the far ends (480, 360). Ends the same way every time.
struct TMove {
  bool horizontal;
  int position;
};

std::vector<TMove> Burst(int moves) {
  std::vector<TMove> burst;
  for (int i = 0; i < moves; ++i) {
    const bool horizontal = i % 2 == 0;
    const int k = i / 2 + 1;
    burst.push_back({horizontal, horizontal ? (k * 37) % 480 : (k * 23) % 360});
  }
  burst[moves - 2] = {true, 480};
  burst[moves - 1] = {false, 360};
  return burst;
}

// One move of a scroll bar, sent as the system sends it during a drag.
void SendScroll(const TBars& bars, const TMove& move) {
  const HWND bar = move.horizontal ? bars.horizontal : bars.vertical;
  canvasscroll_test::Send(bars.window, move.horizontal ? WM_HSCROLL : WM_VSCROLL,
                          MAKEWPARAM(SB_THUMBTRACK, move.position), reinterpret_cast<LPARAM>(bar));
}

std::function<bool(const TBenchStamp&)> CanvasAt(int x, int y) {
  return [x, y](const TBenchStamp& s) { return s.canvasX == x && s.canvasY == y; };
}

// Frame times: single moves, each waited for until it is presented, and the
// program then left a moment to settle (its scroll bar is drawn after the
// present), so that no frame overlaps the next. Ours and the same-work
// floor take the same scroll-bar messages; the bare floor (floor_gl scroll)
// takes its moves directly.
void FrameTimeCase() {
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
  const HWND bareWindow = wintest::FindProcessWindow(bare.process.pid, L"Floor", kStartMs);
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
          canvasscroll_test::Send(bareWindow, WM_APP + 1, MAKEWPARAM(x, y), 1);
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
      const HWND window = wintest::FindProcessWindow(program->process.pid, L"Floor", kStartMs);
      if (!window) Fail("floor_gl showed no window");
      int x = 0, y = 0;
      for (const TMove& move : sequence) {
        (move.horizontal ? x : y) = move.position;
        const LONG presents = program->Stamp().presents;
        const LONGLONG sent = BenchNow();
        canvasscroll_test::Send(window, WM_APP + 1, MAKEWPARAM(x, y), 1);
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

// --- a thumb drag ---------------------------------------------------------------------

// How often the mouse moves while the button is held: at a common mouse's
// report rate (125 a second), and slowly enough that the tracking loop's
// queue runs empty between moves. The system hands out WM_PAINT only when
// no input waits, so a program that presents from its paints and one that
// presents from WM_HSCROLL part ways as the mouse gets faster.
constexpr DWORD kDragStepsMs[] = {8, 20};
constexpr int kDragStepPx = 3;

// Waits (without pumping: the driver has no windows) until pred holds; false
// after timeoutMs.
bool WaitUntilTrue(const std::function<bool()>& pred, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  while (!pred()) {
    if (GetTickCount64() > deadline) return false;
    Sleep(1);
  }
  return true;
}

void ParkPointer() { SetCursorPos(0, GetSystemMetrics(SM_CYSCREEN) - 1); }

struct TDrag {
  double seconds;  // the button held
  LONG presents;
  LONG newPositions;
};

// One drag of the horizontal thumb, made as the user makes it: the thumb
// brought to the left end, where it stands right after the arrow, then
// pressed, moved back and forth along the bar in small steps with SendInput
// every stepMs for options.dragMs, and let go. Counts what the program
// presented while the button was held.
TDrag DragThumb(TProgram& program, const TBars& bars, DWORD stepMs) {
  canvasscroll_test::Send(bars.window, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0),
                          reinterpret_cast<LPARAM>(bars.horizontal));
  if (bars.vertical) SendScroll(bars, {false, 0});
  program.WaitFor(CanvasAt(0, 0), kStartMs, "the canvas back at 0, 0");
  if (!WaitUntilTrue([&] { return canvasscroll_test::ScrollState(bars.horizontal).position == 0; }, kStartMs)) {
    Fail("the horizontal thumb did not go back to the left end");
  }
  Sleep(200);

  RECT bar{};
  GetWindowRect(bars.horizontal, &bar);
  const canvasscroll_test::TScrollState state = canvasscroll_test::ScrollState(bars.horizontal);
  const int arrow = GetSystemMetrics(SM_CXHSCROLL);
  const int track = (bar.right - bar.left) - 2 * arrow;
  const int thumb = track * state.page / std::max(1, state.max - state.min + 1);
  const int travel = track - thumb;  // the thumb's way from one end to the other
  const POINT press = {bar.left + arrow + std::min(10, thumb / 2), (bar.top + bar.bottom) / 2};

  wintest::SendOne(wintest::Mouse(press, 0));
  Sleep(50);
  const TBenchStamp before = program.Stamp();
  const LONGLONG down = BenchNow();
  wintest::SendOne(wintest::Mouse(press, MOUSEEVENTF_LEFTDOWN));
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
    wintest::SendOne(wintest::Mouse({press.x + offset, press.y}, 0));
  }
  const TBenchStamp held = program.Stamp();
  const LONGLONG up = BenchNow();
  wintest::SendOne(wintest::Mouse({press.x + offset, press.y}, MOUSEEVENTF_LEFTUP));
  ParkPointer();
  const TDrag drag{Elapsed(down, up), held.presents - before.presents, held.newPositions - before.newPositions};
  if (drag.newPositions == 0) {
    Fail("dragging the thumb of " + TProgram::Narrow(program.Exe()) +
         " moved its canvas nowhere (did the press miss the thumb?)");
  }
  // Whatever the program still has queued is done before the next drag.
  Sleep(300);
  return drag;
}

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
    TRow presents, positions;
  };
  std::vector<TRate> rates;
  for (DWORD stepMs : kDragStepsMs) {
    const std::string name =
        "thumb drag, " + held + " held, the mouse moved every " + std::to_string(stepMs) + " ms: ";
    rates.push_back({stepMs,
                     {name + "presents per second", TUnit::PerSecond, {}, {},
                      "SendInput; floors: floor_canvasscroll, floor_gl drag"},
                     {name + "new canvas positions per second", TUnit::PerSecond, {}, {},
                      "presents with the canvas moved since the present before"}});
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
    }
  }
  for (const TRate& rate : rates) {
    table.push_back(rate.presents);
    table.push_back(rate.positions);
  }
}

void ScrollCase() {
  FrameTimeCase();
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
  const HWND floorCopyWindow = wintest::FindProcessWindow(floorCopy.process.pid, L"Floor", kStartMs);
  if (!floorCopyWindow) Fail("floor_gl showed no window");

  const auto perMove = [&](double count) { return count / static_cast<double>(burst.size()); };
  // The same messages to ours and to the same-work floor, from the top-left
  // corner; the time until the last position is presented, and the presents.
  const auto sendBurst = [&](TProgram& program, const TBars& to, const char* what) {
    SendScroll(to, {true, 0});
    SendScroll(to, {false, 0});
    program.WaitFor(CanvasAt(0, 0), kStartMs, (std::string(what) + " back at 0, 0").c_str());
    Sleep(100);
    const TBenchStamp before = program.Stamp();
    const LONGLONG start = BenchNow();
    for (const TMove& move : burst) SendScroll(to, move);
    const TBenchStamp after =
        program.WaitFor(CanvasAt(-480, -360), kStartMs, (std::string(what) + "'s last position").c_str());
    return std::tuple{Elapsed(start, after.lastPresent), before, after};
  };
  for (int round = 0; round < options.scrollRounds; ++round) {
    const auto [seconds, before, after] = sendBurst(canvasscroll, bars, "canvasscroll");
    time.ours.push_back(seconds);
    const LONG framed = after.presents - before.presents;
    presents.ours.push_back(perMove(framed));
    copies.ours.push_back(framed ? static_cast<double>(after.blits - before.blits) / framed : 0);
    draws.ours.push_back(framed ? static_cast<double>(after.draws - before.draws) / framed : 0);
    decodes.ours.push_back(after.decodes);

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
    int x = 0, y = 0;
    const long long count = static_cast<long long>(burst.size());
    for (long long i = 0; i < count; ++i) {
      (burst[i].horizontal ? x : y) = burst[i].position;
      const bool present = (i + 1) * framed / count > i * framed / count;
      canvasscroll_test::Send(floorCopyWindow, WM_APP + 1, MAKEWPARAM(x, y), present ? 1 : 0);
    }
    const TBenchStamp bareAfter = floorCopy.WaitFor(CanvasAt(-480, -360), kStartMs, "floor_gl's last position");
    time.bare.push_back(Elapsed(bareStart, bareAfter.lastPresent));
  }
  table.push_back(time);
  table.push_back(presents);
  table.push_back(copies);
  table.push_back(draws);
  table.push_back(decodes);
}

// --- a paint of killswitch ------------------------------------------------------------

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
    const HWND frame = wintest::FindProcessWindow(programs[which]->process.pid, killswitch_test::kTitle, kStartMs);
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
    } else if (argument == L"--only" && i + 1 < argc) {
      options.only = argv[++i];
    } else if (argument == L"--rounds" && i + 1 < argc && _wtoi(argv[i + 1]) > 0) {
      options.rounds = options.startRounds = options.scrollRounds = _wtoi(argv[++i]);
    } else {
      std::fprintf(stderr,
                   "usage: bench_driver [--quick] [--tsv] [--rounds N] [--only startup|kill|idle|scroll|drag|paint]\n");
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
  const auto wanted = [](const wchar_t* name) { return options.only.empty() || options.only == name; };
  if (wanted(L"startup")) StartUpCase();
  if (wanted(L"kill")) KillCase();
  if (wanted(L"idle")) IdleAndFootprintCases();
  if (wanted(L"scroll")) ScrollCase();
  if (wanted(L"drag")) DragCase();
  if (wanted(L"paint")) PaintCase();
  PrintTable();
  return 0;
}
