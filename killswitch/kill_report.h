// What the kill hotkey tells the user once both taskkill runs are over:
// killed, not running, or which one could not be ended and why. Portable, so
// its table is tested without a window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system.h"

// taskkill's exit status when no process has the name, on Windows and under
// Wine alike; 0 means the process was ended.
constexpr std::uint32_t kTaskkillNoSuchProcess = 128;

// What GetExitCodeProcess could not read (TCommandResult's "unreadable").
constexpr std::uint32_t kUnreadableExitCode = 0xFFFFFFFF;

inline constexpr char kGameKilledText[] = "Elite Dangerous Process killed!";
inline constexpr char kGameNotRunningText[] = "No Elite Dangerous process was running.";

// What to do about a process that killswitch may not end, by killswitch's
// own rights: not elevated, administrator's rights would reach a game run as
// administrator; elevated already, what still refuses is another user's
// process or a protected one, which they do not reach.
inline constexpr char kHigherRightsAdvice[] =
    "Start killswitch as administrator too (right-click killswitch.exe, \"Run as administrator\"), then "
    "press Alt+P again.";
inline constexpr char kBeyondAdministratorAdvice[] =
    "Running as administrator does not reach a game that runs for another user or is protected (as some "
    "anti-cheat software protects a game): end it from the account that started it, or restart the computer.";
inline constexpr char kUnknownRightsAdvice[] =
    "If killswitch does not run as administrator, start it as administrator (right-click killswitch.exe, \"Run "
    "as administrator\") and press Alt+P again. If it does, the game runs for another user or is protected: end "
    "it from the account that started it, or restart the computer.";

// Whether this program runs elevated (as administrator), as its token says;
// unknown where the token cannot be read.
enum class TOwnElevation { kUnknown, kNotElevated, kElevated };

struct TKillAttempt {
  std::string image;      // the executable's name, e.g. "EliteDangerous32.exe"
  TCommandResult result;  // of "taskkill /f /im <image>"
  // After a failure: a process of that name runs that this program may not
  // end (see out_of_reach.h). Also when taskkill said there was none: a
  // taskkill that cannot open a process may take it for none (Wine's does).
  bool outOfReach = false;
};

// The text of the one notification after all attempts:
//   one or more ended, none failed:  "Elite Dangerous Process killed!"
//   every one "no such process":     "No Elite Dangerous process was running."
//   any failure: one line per failure, after the first line above when
//   something was ended as well, e.g.
//     "Could not end EliteDangerous64.exe: taskkill failed with exit code 1."
//     "Could not end EliteDangerous64.exe: taskkill could not be started (<system text>)."
//   a failure of a process out of reach says so, and why as far as
//   elevation tells it: not elevated, the game runs with higher rights;
//   elevated, Windows refuses even so; unknown, Windows refuses. The report
//   then ends with what to do about it (kHigherRightsAdvice,
//   kBeyondAdministratorAdvice, kUnknownRightsAdvice).
// elevation is that of this program; it plays a part only where a process
// is out of reach.
std::string KillReport(const std::vector<TKillAttempt>& attempts, TOwnElevation elevation);
