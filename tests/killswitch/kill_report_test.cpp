// The kill notification's wording for each combination of taskkill results.
#include "kill_report.h"

#include <gtest/gtest.h>

namespace {

TCommandResult Exited(std::uint32_t code) {
  TCommandResult result;
  result.started = true;
  result.code = code;
  return result;
}

TCommandResult NotStarted(std::uint32_t error, const std::string& text) {
  TCommandResult result;
  result.code = error;
  result.error = text;
  return result;
}

struct TReportCase {
  const char* name;
  TCommandResult first;   // EliteDangerous32.exe
  TCommandResult second;  // EliteDangerous64.exe
  const char* text;
};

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
};

TEST(KillReport, SaysWhatCameOfBothCommands) {
  for (const TReportCase& c : kCases) {
    const std::vector<TKillAttempt> attempts = {{"EliteDangerous32.exe", c.first},
                                                {"EliteDangerous64.exe", c.second}};
    EXPECT_EQ(KillReport(attempts), c.text) << c.name;
  }
}

}  // namespace
