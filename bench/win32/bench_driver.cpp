// bench_driver: the programs' own work measured against its floor, on
// Windows or under Wine. Each case runs several rounds, ours and the floor
// alternating, and prints per case the median of ours, the median of the
// floor, their ratio and both ranges (min–max). The floors are minimal
// programs that do only what the case cannot do without (floor_gl,
// floor_kill), measured in the same run on the same machine.
//
//   bench_driver [--quick] [--tsv] [--only startup|kill|idle|scroll]
//
//   --quick  two rounds, a 1 s idle and a 100-move burst: proves the
//            benchmark works, says little
//   --tsv    no header; one line per row: case, ours, floor, ratio,
//            ours min–max, floor min–max, note, separated by tabs
//   --only   that case alone (idle includes the footprint)
//
// Cases: the kill (Alt+P until both stand-in games have ended), start-up to
// the first frame, idle cost, a burst of scroll-bar moves, and footprint.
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
#include <string>
#include <vector>

#include "bench_stamp.h"
#include "canvasscroll_driver.h"
#include "killswitch_driver.h"
#include "wintest.h"

namespace {

struct TOptions {
  bool tsv = false;
  int rounds = 7;           // start-up and kill
  int scrollRounds = 5;
  int idleRounds = 3;
  DWORD idleMs = 10000;
  int scrollMoves = 1000;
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

enum class TUnit { Seconds, Count, Bytes };

struct TRow {
  std::string name;
  TUnit unit;
  std::vector<double> ours;
  std::vector<double> floor;
  std::string note;

  void Add(double oursValue, double floorValue) {
    ours.push_back(oursValue);
    floor.push_back(floorValue);
  }
};

std::vector<TRow> table;

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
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
  for (const TRow& row : table) {
    const bool known = std::none_of(row.ours.begin(), row.ours.end(), [](double v) { return v < 0; });
    const double ours = known ? Median(row.ours) : -1;
    const double floor = row.floor.empty() ? -1 : Median(row.floor);
    std::string ratio = "n/a";
    if (ours >= 0 && floor > 0) {
      char text[32];
      std::snprintf(text, sizeof text, "%.2f", ours / floor);
      ratio = text;
    }
    lines.push_back({row.name, Format(ours, row.unit), row.floor.empty() ? "-" : Format(floor, row.unit), ratio,
                     known ? Range(row.ours, row.unit) : "n/a", Range(row.floor, row.unit), row.note});
  }
  if (options.tsv) {
    for (const auto& line : lines) {
      for (std::size_t i = 0; i < line.size(); ++i) std::printf("%s%s", i ? "\t" : "", line[i].c_str());
      std::printf("\n");
    }
  } else {
    lines.insert(lines.begin(), {"case", "ours", "floor", "ratio", "ours min-max", "floor min-max", "note"});
    std::vector<std::size_t> widths(7, 0);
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
  // Starts both and waits until each has its window.
  void Start() {
    for (const wchar_t* name : {L"EliteDangerous32.exe", L"EliteDangerous64.exe"}) {
      wintest::TProcess game;
      if (!folder_.Start(name, &game)) Fail("a stand-in game did not start");
      running_.push_back(game.handle);
    }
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

// From process creation until its first frame with a picture, and how that
// splits: until the program's own code began (the system loading it and
// the DLLs it imports), then until that frame.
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
    TRow total, loading, own;
  };
  std::vector<TRows> programs;
  for (auto [exe, name] : {std::pair{L"killswitch_bench.exe", "killswitch"},
                           std::pair{L"canvasscroll_bench.exe", "canvasscroll"}}) {
    const std::string prefix = std::string("start-up, ") + name + ": ";
    programs.push_back({exe,
                        {prefix + "to first frame", TUnit::Seconds, {}, {}, "floor: floor_gl"},
                        {prefix + "loading, until its own code runs", TUnit::Seconds, {}, {},
                         "the system maps it and the DLLs it imports"},
                        {prefix + "its own code, until first frame", TUnit::Seconds, {}, {},
                         "windows, OpenGL context, picture, first paint"}});
  }
  // A first run of each outside the figures: the first OpenGL context of a
  // session, and the first start of an executable, cost far more.
  StartUp(L"floor_gl.exe");
  for (const TRows& rows : programs) StartUp(rows.exe);
  for (int round = 0; round < options.rounds; ++round) {
    for (TRows& rows : programs) {
      const TStartUp ours = StartUp(rows.exe);
      const TStartUp floor = StartUp(L"floor_gl.exe");
      rows.total.Add(ours.total, floor.total);
      rows.loading.Add(ours.loading, floor.loading);
      rows.own.Add(ours.own, floor.own);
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

// Where the pointer rests while a program idles. Under Wine a window that
// asked to hear when the pointer leaves it is woken again and again while
// the pointer is over it (Wine polls the pointer for that; Windows does
// not), so the pointer is kept off every window, and one case puts it on
// the program's canvas on purpose.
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
    const char* name;
    TRow cpu, wakeups, presents, memory, pointed;
  };
  std::vector<TProgramRows> programs;
  for (auto [exe, name] : {std::pair{L"killswitch_bench.exe", "killswitch"},
                           std::pair{L"canvasscroll_bench.exe", "canvasscroll"}}) {
    const std::string prefix = "idle " + seconds + ": ";
    programs.push_back({exe, name,
                        {prefix + "CPU time, " + name, TUnit::Seconds, {}, {}, "floor: floor_gl"},
                        {prefix + "wake-ups, " + name, TUnit::Count, {}, {},
                         std::string("context switches of all its threads") + source},
                        {prefix + "presents, " + name, TUnit::Count, {}, {}, "frames presented while idle"},
                        {std::string("peak working set after start-up: ") + name, TUnit::Bytes, {}, {},
                         "floor: floor_gl"},
                        {prefix + "wake-ups, " + name + ", the pointer resting on it", TUnit::Count, {}, {},
                         std::string("one run; the pointer on its canvas (and on the floor's)") + source}});
  }
  for (int round = 0; round < options.idleRounds; ++round) {
    for (TProgramRows& rows : programs) {
      const TIdle ours = Idle(rows.exe);
      const TIdle floor = Idle(L"floor_gl.exe");
      rows.cpu.Add(ours.cpu, floor.cpu);
      rows.wakeups.Add(ours.wakeups, floor.wakeups);
      rows.presents.Add(ours.presents, floor.presents);
      rows.memory.Add(ours.peakWorkingSet, floor.peakWorkingSet);
    }
  }
  for (TProgramRows& rows : programs) {
    const double ours = Idle(rows.exe, TPointer::OnCanvas).wakeups;
    rows.pointed.Add(ours, Idle(L"floor_gl.exe", TPointer::OnCanvas).wakeups);
  }
  for (TProgramRows& rows : programs) {
    table.push_back(rows.cpu);
    table.push_back(rows.wakeups);
    table.push_back(rows.presents);
    table.push_back(rows.pointed);
  }
  for (const auto& [exe, name] : {std::pair{L"killswitch.exe", "killswitch.exe"},
                                  std::pair{L"canvasscroll.exe", "canvasscroll.exe"}}) {
    table.push_back({std::string("file size: ") + name, TUnit::Bytes, {FileSize(exe)}, {FileSize(L"floor_gl.exe")},
                     "floor: floor_gl.exe; all statically linked"});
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

TBars FindBars(DWORD pid) {
  TBars bars;
  bars.window = wintest::FindProcessWindow(pid, canvasscroll_test::kTitle, kStartMs);
  if (!bars.window) Fail("canvasscroll showed no window");
  EnumChildWindows(bars.window, NoteBar, reinterpret_cast<LPARAM>(&bars));
  if (!bars.horizontal || !bars.vertical) Fail("canvasscroll's scroll bars were not found");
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

void ScrollCase() {
  Progress(("scrolling: a burst of " + std::to_string(options.scrollMoves) + " scroll-bar moves").c_str());
  const std::vector<TMove> burst = Burst(options.scrollMoves);
  const std::string moves = std::to_string(options.scrollMoves);
  TRow time{"scroll " + moves + " moves: until the last is presented", TUnit::Seconds, {}, {},
            "floor: floor_gl moves its GL child, presents as often"};
  TRow copyTime{"scroll " + moves + " moves: floor_gl copying a picture per present", TUnit::Seconds, {}, {},
                "ours here: floor_gl scroll copy; what one 800x600 copy per present costs"};
  TRow presents{"scroll " + moves + " moves: presents", TUnit::Count, {}, {}, "moves coalesce between presents"};
  TRow copies{"scroll: picture copies per present", TUnit::Count, {}, {}, "the retained frame's replay"};
  TRow draws{"scroll: DrawPixmap calls per paint", TUnit::Count, {}, {}, ""};
  TRow decodes{"scroll: picture decodes, whole run", TUnit::Count, {}, {}, "all at start-up"};

  TProgram canvasscroll;
  canvasscroll.Start(L"canvasscroll_bench.exe");
  canvasscroll.WaitFirstPicture();
  const TBars bars = FindBars(canvasscroll.process.pid);
  TProgram floor;
  floor.Start(L"floor_gl.exe", L"scroll");
  floor.WaitFirstPicture();
  const HWND floorWindow = wintest::FindProcessWindow(floor.process.pid, L"Floor", kStartMs);
  TProgram floorCopy;
  floorCopy.Start(L"floor_gl.exe", L"scroll copy");
  floorCopy.WaitFirstPicture();
  const HWND floorCopyWindow = wintest::FindProcessWindow(floorCopy.process.pid, L"Floor", kStartMs);
  if (!floorWindow || !floorCopyWindow) Fail("floor_gl showed no window");

  const auto scroll = [&](const TMove& move) {
    const HWND bar = move.horizontal ? bars.horizontal : bars.vertical;
    canvasscroll_test::Send(bars.window, move.horizontal ? WM_HSCROLL : WM_VSCROLL,
                            MAKEWPARAM(SB_THUMBTRACK, move.position), reinterpret_cast<LPARAM>(bar));
  };
  const auto at = [](int x, int y) {
    return [x, y](const TBenchStamp& s) { return s.canvasX == x && s.canvasY == y; };
  };

  for (int round = 0; round < options.scrollRounds; ++round) {
    // Ours, from the top-left corner.
    scroll({true, 0});
    scroll({false, 0});
    canvasscroll.WaitFor(at(0, 0), kStartMs, "canvasscroll back at 0, 0");
    Sleep(100);
    const TBenchStamp before = canvasscroll.Stamp();
    const LONGLONG start = BenchNow();
    for (const TMove& move : burst) scroll(move);
    const TBenchStamp after = canvasscroll.WaitFor(at(-480, -360), kStartMs, "canvasscroll's last position");
    time.ours.push_back(Elapsed(start, after.lastPresent));
    const LONG framed = after.presents - before.presents;
    presents.ours.push_back(framed);
    copies.ours.push_back(framed ? static_cast<double>(after.blits - before.blits) / framed : 0);
    draws.ours.push_back(framed ? static_cast<double>(after.draws - before.draws) / framed : 0);
    decodes.ours.push_back(after.decodes);

    // The floors: the same moves, presenting as many times as ours did,
    // spread evenly and always after the last; once without a picture and
    // once copying one into each frame as ours does.
    for (TProgram* program : {&floor, &floorCopy}) {
      const HWND window = program == &floor ? floorWindow : floorCopyWindow;
      SendMessageW(window, WM_APP + 1, 0, 1);
      program->WaitFor(at(0, 0), kStartMs, "floor_gl back at 0, 0");
      Sleep(100);
      const TBenchStamp floorBefore = program->Stamp();
      const LONGLONG floorStart = BenchNow();
      int x = 0, y = 0;
      const long long count = static_cast<long long>(burst.size());
      for (long long i = 0; i < count; ++i) {
        (burst[i].horizontal ? x : y) = burst[i].position;
        const bool present = (i + 1) * framed / count > i * framed / count;
        canvasscroll_test::Send(window, WM_APP + 1, MAKEWPARAM(x, y), present ? 1 : 0);
      }
      const TBenchStamp floorAfter = program->WaitFor(at(-480, -360), kStartMs, "floor_gl's last position");
      const double seconds = Elapsed(floorStart, floorAfter.lastPresent);
      if (program == &floor) {
        time.floor.push_back(seconds);
        copyTime.floor.push_back(seconds);
        presents.floor.push_back(floorAfter.presents - floorBefore.presents);
        copies.floor.push_back(0);
        draws.floor.push_back(0);
      } else {
        copyTime.ours.push_back(seconds);
      }
    }
  }
  table.push_back(time);
  table.push_back(copyTime);
  table.push_back(presents);
  table.push_back(copies);
  table.push_back(draws);
  table.push_back(decodes);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::wstring argument = argv[i];
    if (argument == L"--quick") {
      options.rounds = 2;
      options.scrollRounds = 2;
      options.idleRounds = 1;
      options.idleMs = 1000;
      options.scrollMoves = 100;
    } else if (argument == L"--tsv") {
      options.tsv = true;
    } else if (argument == L"--only" && i + 1 < argc) {
      options.only = argv[++i];
    } else {
      std::fprintf(stderr, "usage: bench_driver [--quick] [--tsv] [--only startup|kill|idle|scroll]\n");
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
  PrintTable();
  return 0;
}
