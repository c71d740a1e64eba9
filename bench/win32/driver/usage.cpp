#include "usage.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/function_lookup.h"

namespace bench {

namespace {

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
  static const auto query =
      LookUpFunction<LONG WINAPI(ULONG, PVOID, ULONG, PULONG)>(L"ntdll.dll", "NtQuerySystemInformation");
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

}  // namespace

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
  usage.wakeups = testkit::IsWine() ? WineContextSwitches(program) : WindowsContextSwitches(program.process.pid);
  return usage;
}

}  // namespace bench
