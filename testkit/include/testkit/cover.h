// Windows that lie over a program's window for a while and go, as a person
// drags or closes one over it: a window of the test's own process, of
// another program (cover_window.exe), or a native X window under Wine
// (x_cover, a host program), which no Windows program hears of.
#pragma once

#include <windows.h>

#include <ostream>
#include <string>

#include "testkit/process.h"

namespace testkit {

enum class ECoverOwner { kThisTest, kOtherProgram, kNativeX };

struct TCoverCase {
  const char* name;
  ECoverOwner owner;
  bool framed;      // an overlapped window with a frame; else a top-most popup
  bool activating;  // takes the activation; else WS_EX_NOACTIVATE, shown without it
  bool closed;      // goes by being destroyed; else by being moved off to the screen's right edge
};

// A case as the test's report names it.
inline void PrintTo(const TCoverCase& cover, std::ostream* out) { *out << cover.name; }

// Every way a window above a canvas comes and goes: each program's tests
// run the whole table.
inline constexpr TCoverCase kCoverCases[] = {
    {"OwnFramed", ECoverOwner::kThisTest, true, true, true},
    {"OwnFramedMovedAway", ECoverOwner::kThisTest, true, true, false},
    {"OwnTopMost", ECoverOwner::kThisTest, false, true, true},
    {"OwnNotActivated", ECoverOwner::kThisTest, false, false, true},
    {"OtherProgramClosed", ECoverOwner::kOtherProgram, false, true, true},
    {"OtherProgramMovedAway", ECoverOwner::kOtherProgram, false, true, false},
    {"OtherProgramNotActivatedClosed", ECoverOwner::kOtherProgram, false, false, true},
    {"OtherProgramNotActivatedMovedAway", ECoverOwner::kOtherProgram, false, false, false},
    {"NativeXClosed", ECoverOwner::kNativeX, false, false, true},
    {"NativeXMovedAway", ECoverOwner::kNativeX, false, false, false},
};

// A magenta window of this process over `over` (screen coordinates),
// shown, activated or not as the case says; null when it could not be made.
HWND CreateCoverWindow(const RECT& over, bool framed, bool activating);

// Moves a cover window off to the screen's right edge, keeping its size.
void MoveCoverAway(HWND window);

// One cover of a case: shown by Show, gone by Go; whatever is left of it
// (its process, its files) goes with the object.
class TCover {
 public:
  TCover() = default;
  TCover(const TCover&) = delete;
  TCover& operator=(const TCover&) = delete;
  ~TCover();

  // "" where a cover of this case can be made; else why not (a native X
  // window needs Wine and the host's tool, x_cover, beside the tests).
  static std::string Unavailable(const TCoverCase& cover);

  // Puts the cover over `over`: "" once it has been made and shown (the
  // screen may show it a little later), else what failed.
  std::string Show(const TCoverCase& cover, const RECT& over);

  // Closes it or moves it away and returns once that has been done: "" or
  // what failed.
  std::string Go();

 private:
  TCoverCase case_{};
  HWND window_ = nullptr;   // this test's
  TProcess process_;        // another program's
  HANDLE go_ = nullptr;
  HANDLE gone_ = nullptr;
  std::wstring folder_;     // x_cover's signal files
  std::wstring signal_;
};

}  // namespace testkit
