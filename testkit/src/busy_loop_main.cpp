// busy_loop.exe: other work on the machine, as a build or a game beside
// the program gives it: one thread spinning on each processor of the
// process's affinity mask (the processors the test may use), at normal
// priority, until the process is ended (or after ten minutes).
#include <windows.h>

namespace {

volatile LONG gSpins = 0;

DWORD WINAPI Spin(void*) {
  const ULONGLONG end = GetTickCount64() + 600000;
  while (GetTickCount64() < end) {
    for (int i = 0; i < 100000; ++i) InterlockedIncrement(&gSpins);
  }
  return 0;
}

}  // namespace

int main() {
  DWORD_PTR processMask = 0, systemMask = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask) || processMask == 0) processMask = 1;
  HANDLE threads[sizeof(DWORD_PTR) * 8];
  DWORD count = 0;
  for (unsigned bit = 0; bit < sizeof(DWORD_PTR) * 8; ++bit) {
    const DWORD_PTR processor = static_cast<DWORD_PTR>(1) << bit;
    if (!(processMask & processor)) continue;
    HANDLE thread = CreateThread(nullptr, 0, Spin, nullptr, CREATE_SUSPENDED, nullptr);
    if (!thread) continue;
    SetThreadAffinityMask(thread, processor);
    ResumeThread(thread);
    threads[count++] = thread;
  }
  // Until the last ends (WaitForMultipleObjects takes at most 64 handles).
  for (DWORD i = 0; i < count; ++i) WaitForSingleObject(threads[i], INFINITE);
  return 0;
}
