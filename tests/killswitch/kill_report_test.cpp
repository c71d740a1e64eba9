// The kill notification's wording for each combination of taskkill results.
#include "kill_report.h"

#include <gtest/gtest.h>

namespace {

// A run that started and ended with this exit code; error keeps its default. The code is unsigned
// 32-bit so that values such as 0xC0000005 and 0xFFFFFFFF pass through unchanged.
TCommandResult Exited(std::uint32_t code) {
  TCommandResult result;
  result.started = true;
  result.code = code;
  return result;
}

// Sets no started flag, so the rows built from this rely on its default being false. Here code
// holds a system error, not an exit code: with text given, the report quotes the text, and with an
// empty one it falls back to the number, as in "(error 1234)".
TCommandResult NotStarted(std::uint32_t error, const std::string& text) {
  TCommandResult result;
  result.code = error;
  result.error = text;
  return result;
}

// The rows below fill this by position, so the order of the fields matters. The two flags come
// last and default to false, which lets a row leave them out.
struct TReportCase {
  const char* name;
  TCommandResult first;   // EliteDangerous32.exe
  TCommandResult second;  // EliteDangerous64.exe
  // The whole report, compared exactly: lines are joined by a newline and none follows the last.
  const char* text;
  // A process of the name runs that killswitch may not end.
  bool firstOutOfReach = false;
  // Set beside exit code 128, this turns "not running" into a failure line; beside a command that
  // never started, the flag changes nothing.
  bool secondOutOfReach = false;
};

// A macro because the rows join it to their own text as adjacent string literals, which a constant
// would not allow.
#define HIGHER_RIGHTS_ADVICE \
  "Start killswitch as administrator too (right-click killswitch.exe, \"Run as administrator\"), then press " \
  "Alt+P again."

// Code 0 gives the killed line once, 128 alone adds nothing, and other codes add a failure line
// for their process. Exited(0) with Exited(1) thus gives the killed line, then the one for
// EliteDangerous64.exe. The advice comes last.
const TReportCase kCases[] = {
    {"both ended", Exited(0), Exited(0), "Elite Dangerous Process killed!"},
    {"only the 32-bit one ran", Exited(0), Exited(128), "Elite Dangerous Process killed!"},
    {"only the 64-bit one ran", Exited(128), Exited(0), "Elite Dangerous Process killed!"},
    {"neither ran", Exited(128), Exited(128), "No Elite Dangerous process was running."},
    {"access denied on one, the other not running", Exited(128), Exited(1),
     "Could not end EliteDangerous64.exe: taskkill failed with exit code 1."},
    {"one ended, the other refused", Exited(0), Exited(1),
     "Elite Dangerous Process killed!\n"
     "Could not end EliteDangerous64.exe: taskkill failed with exit code 1."},
    {"taskkill missing", NotStarted(2, "The system cannot find the file specified"),
     NotStarted(2, "The system cannot find the file specified"),
     "Could not end EliteDangerous32.exe: taskkill could not be started (The system cannot find the file "
     "specified).\n"
     "Could not end EliteDangerous64.exe: taskkill could not be started (The system cannot find the file "
     "specified)."},
    {"no system text for the error", NotStarted(1234, ""), Exited(128),
     "Could not end EliteDangerous32.exe: taskkill could not be started (error 1234)."},
    {"taskkill crashed", Exited(0xC0000005), Exited(0),
     "Elite Dangerous Process killed!\n"
     "Could not end EliteDangerous32.exe: taskkill failed with exit code 0xC0000005."},
    {"exit code unreadable", Exited(128), Exited(0xFFFFFFFF),
     "Could not end EliteDangerous64.exe: taskkill's exit code could not be read."},
    {"the game runs with higher rights", Exited(128), Exited(1),
     "Could not end EliteDangerous64.exe: the game runs with higher rights than killswitch (taskkill failed with "
     "exit code 1).\n" HIGHER_RIGHTS_ADVICE,
     false, true},
    {"one ended, the other with higher rights", Exited(0), Exited(1),
     "Elite Dangerous Process killed!\n"
     "Could not end EliteDangerous64.exe: the game runs with higher rights than killswitch (taskkill failed with "
     "exit code 1).\n" HIGHER_RIGHTS_ADVICE,
     false, true},
    {"both with higher rights: the advice once", Exited(1), Exited(1),
     "Could not end EliteDangerous32.exe: the game runs with higher rights than killswitch (taskkill failed with "
     "exit code 1).\n"
     "Could not end EliteDangerous64.exe: the game runs with higher rights than killswitch (taskkill failed with "
     "exit code 1).\n" HIGHER_RIGHTS_ADVICE,
     true, true},
    {"one with higher rights, the other refused for another reason", Exited(1), Exited(0xC0000005),
     "Could not end EliteDangerous32.exe: the game runs with higher rights than killswitch (taskkill failed with "
     "exit code 1).\n"
     "Could not end EliteDangerous64.exe: taskkill failed with exit code 0xC0000005.\n" HIGHER_RIGHTS_ADVICE,
     true, false},
    {"taskkill found none it could end, and one runs out of reach", Exited(0), Exited(128),
     "Elite Dangerous Process killed!\n"
     "Could not end EliteDangerous64.exe: the game runs with higher rights than killswitch (taskkill failed with "
     "exit code 128).\n" HIGHER_RIGHTS_ADVICE,
     false, true},
    {"taskkill not started: its rights played no part", NotStarted(2, "The system cannot find the file specified"),
     Exited(128),
     "Could not end EliteDangerous32.exe: taskkill could not be started (The system cannot find the file "
     "specified).",
     true, false},
};

TEST(KillReport, SaysWhatCameOfBothCommands) {
  // EXPECT_EQ lets the remaining rows run after a mismatch, and the row's name tells which one
  // failed.
  for (const TReportCase& c : kCases) {
    // The 32-bit attempt goes first, as the failure lines are expected in that order.
    const std::vector<TKillAttempt> attempts = {{"EliteDangerous32.exe", c.first, c.firstOutOfReach},
                                                {"EliteDangerous64.exe", c.second, c.secondOutOfReach}};
    EXPECT_EQ(KillReport(attempts), c.text) << c.name;
  }
}

}  // namespace
