// The kill notification's wording for each combination of taskkill results.
#include "kill_report.h"

#include <gtest/gtest.h>

namespace {

// The code is unsigned 32-bit, so a crash status such as 0xC0000005 fits as it is; the tables
// expect it back in hexadecimal, but small codes such as 1 in decimal.
TCommandResult Exited(std::uint32_t code) {
  TCommandResult result;
  result.started = true;
  result.code = code;
  return result;
}

// Here code holds the system's error number, not an exit code, and started keeps the value
// TCommandResult gives it. With an empty text the report falls back to the number: 1234 gives
// "error 1234".
TCommandResult NotStarted(std::uint32_t error, const std::string& text) {
  TCommandResult result;
  result.code = error;
  result.error = text;
  return result;
}

// One row of either table. The two results are told apart by position alone: Attempts pairs first
// and second with their image names.
struct TReportCase {
  const char* name;
  TCommandResult first;   // EliteDangerous32.exe
  TCommandResult second;  // EliteDangerous64.exe
  // The whole report, compared letter for letter: lines are joined by a line feed, with none after
  // the last.
  const char* text;
  // A process of the name runs that killswitch may not end.
  bool firstOutOfReach = false;
  // Both flags stand last and have defaults, so a row may leave them out. A row that needs only
  // this one must still spell out the other: false, true.
  bool secondOutOfReach = false;
};

// Cases without a process out of reach: the same text whatever killswitch's
// own elevation.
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
    {"taskkill not started: its rights played no part", NotStarted(2, "The system cannot find the file specified"),
     Exited(128),
     "Could not end EliteDangerous32.exe: taskkill could not be started (The system cannot find the file "
     "specified).",
     true, false},
};

// Listed by hand: a value added to TOwnElevation is not tried until it is added here too.
const TOwnElevation kElevations[] = {TOwnElevation::kNotElevated, TOwnElevation::kElevated,
                                     TOwnElevation::kUnknown};

// The order here is the order of the lines expected in the report, 32-bit before 64-bit.
std::vector<TKillAttempt> Attempts(const TReportCase& c) {
  return {{"EliteDangerous32.exe", c.first, c.firstOutOfReach}, {"EliteDangerous64.exe", c.second, c.secondOutOfReach}};
}

TEST(KillReport, SaysWhatCameOfBothCommands) {
  for (const TReportCase& c : kCases) {
    // The last row belongs here although its flag is set: a command that never started is reported
    // as such, with neither reason nor advice, under each elevation.
    for (TOwnElevation elevation : kElevations) {
      EXPECT_EQ(KillReport(Attempts(c), elevation), c.text) << c.name << ", elevation " << static_cast<int>(elevation);
    }
  }
}

// A process out of reach, by killswitch's own elevation: why it was refused
// and what to do, the advice once at the end. In the texts below, "WHY"
// stands for the reason and "ADVICE" for the advice of the elevation.
struct TElevationCase {
  TOwnElevation elevation;
  // Set between "EliteDangerous64.exe: " and " (taskkill failed", so it starts in lower case and
  // has no full stop.
  const char* why;
  // Stands on a line of its own after the failures, so it is made of full sentences with their own
  // full stops.
  const char* advice;
};

const TElevationCase kElevationCases[] = {
    {TOwnElevation::kNotElevated, "the game runs with higher rights than killswitch",
     "Start killswitch as administrator too (right-click killswitch.exe, \"Run as administrator\"), then press "
     "Alt+P again."},
    {TOwnElevation::kElevated, "Windows refuses to let killswitch end it, though killswitch runs as administrator",
     "Running as administrator does not reach a game that runs for another user or is protected (as some "
     "anti-cheat software protects a game): end it from the account that started it, or restart the computer."},
    {TOwnElevation::kUnknown, "Windows refuses to let killswitch end it",
     "If killswitch does not run as administrator, start it as administrator (right-click killswitch.exe, \"Run "
     "as administrator\") and press Alt+P again. If it does, the game runs for another user or is protected: end "
     "it from the account that started it, or restart the computer."},
};

// The flag outweighs the exit code: 128 alone means not running and adds no line, but with the
// flag set it is reported as a refusal. Only the flagged process gets the reason, while the advice
// comes last even when the line before it is about the other process.
const TReportCase kOutOfReachCases[] = {
    {"one out of reach, the other not running", Exited(128), Exited(1),
     "Could not end EliteDangerous64.exe: WHY (taskkill failed with exit code 1).\nADVICE", false, true},
    {"one ended, the other out of reach", Exited(0), Exited(1),
     "Elite Dangerous Process killed!\n"
     "Could not end EliteDangerous64.exe: WHY (taskkill failed with exit code 1).\nADVICE",
     false, true},
    {"both out of reach: the advice once", Exited(1), Exited(1),
     "Could not end EliteDangerous32.exe: WHY (taskkill failed with exit code 1).\n"
     "Could not end EliteDangerous64.exe: WHY (taskkill failed with exit code 1).\nADVICE",
     true, true},
    {"one out of reach, the other refused for another reason", Exited(1), Exited(0xC0000005),
     "Could not end EliteDangerous32.exe: WHY (taskkill failed with exit code 1).\n"
     "Could not end EliteDangerous64.exe: taskkill failed with exit code 0xC0000005.\nADVICE",
     true, false},
    {"taskkill found none it could end, and one runs out of reach", Exited(0), Exited(128),
     "Elite Dangerous Process killed!\n"
     "Could not end EliteDangerous64.exe: WHY (taskkill failed with exit code 128).\nADVICE",
     false, true},
};

// Works on its own copy of text, so the table's rows stay as they are for the next elevation. The
// word must not be empty: an empty one is found at every position and the loop would not end.
std::string Replaced(std::string text, const std::string& word, const std::string& by) {
  // The search goes on behind the inserted text, so a replacement that held the word itself would
  // not be replaced again. With "WHY" at 36 and a reason of 48 characters, it resumes at 84.
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + by.size())) {
    text.replace(at, word.size(), by);
  }
  return text;
}

TEST(KillReport, SaysWhyAProcessIsOutOfReachAndWhatToDoByItsOwnElevation) {
  for (const TElevationCase& e : kElevationCases) {
    for (const TReportCase& c : kOutOfReachCases) {
      // The reason goes in first and is then searched for "ADVICE" as well, so no reason may
      // contain that word in capitals. Where both processes are out of reach, "WHY" is filled in
      // twice and "ADVICE" once, so a report that repeated the advice would fail.
      const std::string expected = Replaced(Replaced(c.text, "WHY", e.why), "ADVICE", e.advice);
      EXPECT_EQ(KillReport(Attempts(c), e.elevation), expected)
          << c.name << ", elevation " << static_cast<int>(e.elevation);
    }
  }
}

}  // namespace
