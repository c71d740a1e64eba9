// The stamp: a small block of shared memory in which a program under
// benchmark records each frame it presents, for the benchmark driver in
// another process to read. The driver creates the block and names it in the
// environment variable BENCH_STAMP; a program started without it records
// nothing.
//
// Times are QueryPerformanceCounter readings, which are the same clock in
// every process of the machine. The writer is the program's one thread; the
// reader takes a consistent copy with ReadStamp (the sequence number is odd
// while a record is being written).
#pragma once

#include <windows.h>

#include <cstring>

struct TBenchStamp {
  volatile LONG sequence;
  LONG presents;           // frames presented so far
  LONG decodes;            // the platform's work counters at the last present
  LONG draws;              //   (the minimal programs leave them 0)
  LONG blits;
  LONG conversions;
  LONG uploads;
  LONG canvasX;            // the presenting canvas window's top-left corner in
  LONG canvasY;            //   its parent's client area, at the last present
  LONG newPositions;       // presents that showed the canvas elsewhere than the present before
  LONGLONG started;        // QPC when the program's own code began (its static initialisers)
  LONGLONG firstPresent;   // QPC of the first present; 0 before it
  LONGLONG firstPicture;   // QPC of the first present whose frame holds a picture
  LONGLONG lastPresent;    // QPC of the last present
  LONG kept;               // frames the platform kept in the window's pixels (platform/win32/src/gl_driver.h)
  LONGLONG lastKept;       // QPC when the last of them was done
  LONGLONG keptStarted;    // QPC when the last of them began (the read-back)
};

constexpr wchar_t kBenchStampVariable[] = L"BENCH_STAMP";

// The block named by BENCH_STAMP, mapped; null when there is none. Kept
// mapped until the process ends.
inline TBenchStamp* OpenBenchStamp() {
  wchar_t name[128];
  const DWORD length = GetEnvironmentVariableW(kBenchStampVariable, name, 128);
  if (length == 0 || length >= 128) return nullptr;
  HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, name);
  if (!mapping) return nullptr;
  return static_cast<TBenchStamp*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(TBenchStamp)));
}

inline LONGLONG BenchNow() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

// Records one present of canvas (a child window). picture: whether the
// frame holds a picture; counters: the platform's (decodes, draws, blits,
// conversions, uploads), or null.
inline void StampPresent(TBenchStamp* stamp, HWND canvas, bool picture, const LONG* counters) {
  const LONGLONG now = BenchNow();
  RECT rect{};
  GetWindowRect(canvas, &rect);
  MapWindowPoints(HWND_DESKTOP, GetParent(canvas), reinterpret_cast<POINT*>(&rect), 2);
  InterlockedIncrement(&stamp->sequence);
  if (rect.left != stamp->canvasX || rect.top != stamp->canvasY) ++stamp->newPositions;
  ++stamp->presents;
  if (counters) {
    stamp->decodes = counters[0];
    stamp->draws = counters[1];
    stamp->blits = counters[2];
    stamp->conversions = counters[3];
    stamp->uploads = counters[4];
  }
  stamp->canvasX = rect.left;
  stamp->canvasY = rect.top;
  if (stamp->firstPresent == 0) stamp->firstPresent = now;
  if (picture && stamp->firstPicture == 0) stamp->firstPicture = now;
  stamp->lastPresent = now;
  InterlockedIncrement(&stamp->sequence);
}

// Records the beginning (done false) or the end of a kept frame's copy.
inline void StampKept(TBenchStamp* stamp, bool done) {
  const LONGLONG now = BenchNow();
  InterlockedIncrement(&stamp->sequence);
  if (done) {
    ++stamp->kept;
    stamp->lastKept = now;
  } else {
    stamp->keptStarted = now;
  }
  InterlockedIncrement(&stamp->sequence);
}

// A consistent copy of the block as it stands.
inline TBenchStamp ReadStamp(const TBenchStamp* stamp) {
  TBenchStamp copy;
  for (;;) {
    const LONG before = stamp->sequence;
    MemoryBarrier();
    std::memcpy(static_cast<void*>(&copy), const_cast<const TBenchStamp*>(stamp), sizeof copy);
    MemoryBarrier();
    if ((before & 1) == 0 && stamp->sequence == before) return copy;
    YieldProcessor();
  }
}
