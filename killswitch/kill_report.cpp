// The wording of the kill notification, decided from the taskkill results.
#include "kill_report.h"

#include "platform/hex_text.h"

namespace {

// Exit codes of 0x80000000 and above are status codes (a crash of taskkill
// itself, for instance), which are read in hexadecimal.
std::string ExitCodeText(std::uint32_t code) {
  if (code < 0x80000000u) return std::to_string(code);
  return HexText(code);
}

// taskkill ran and did not end the process; only then can it have been
// refused for the process's rights.
bool RefusedForRights(const TKillAttempt& attempt) {
  return attempt.result.started && attempt.result.code != 0 && attempt.outOfReach;
}

const char* RefusedWhy(TOwnElevation elevation) {
  switch (elevation) {
    case TOwnElevation::kNotElevated:
      return "the game runs with higher rights than killswitch";
    case TOwnElevation::kElevated:
      return "Windows refuses to let killswitch end it, though killswitch runs as administrator";
    case TOwnElevation::kUnknown:
      break;
  }
  return "Windows refuses to let killswitch end it";
}

const char* RefusedAdvice(TOwnElevation elevation) {
  switch (elevation) {
    case TOwnElevation::kNotElevated:
      return kHigherRightsAdvice;
    case TOwnElevation::kElevated:
      return kBeyondAdministratorAdvice;
    case TOwnElevation::kUnknown:
      break;
  }
  return kUnknownRightsAdvice;
}

// The report is built in one string, appended to in place: the texts are
// fixed but for the image's name and a number or the system's error text.
void AppendFailureLine(std::string& report, const TKillAttempt& attempt, TOwnElevation elevation) {
  const TCommandResult& result = attempt.result;
  const bool refused = RefusedForRights(attempt);
  report += "Could not end ";
  report += attempt.image;
  report += ": ";
  if (refused) {
    report += RefusedWhy(elevation);
    report += " (";
  }
  if (!result.started) {
    report += "taskkill could not be started (";
    if (result.error.empty()) {
      report += "error ";
      report += std::to_string(result.code);
    } else {
      report += result.error;
    }
    report += ')';
  } else if (result.code == kUnreadableExitCode) {
    report += "taskkill's exit code could not be read";
  } else {
    report += "taskkill failed with exit code ";
    report += ExitCodeText(result.code);
  }
  report += refused ? ")." : ".";
}

bool Ended(const TKillAttempt& attempt) { return attempt.result.started && attempt.result.code == 0; }

bool Failed(const TKillAttempt& attempt) {
  const TCommandResult& result = attempt.result;
  return !Ended(attempt) && (!(result.started && result.code == kTaskkillNoSuchProcess) || RefusedForRights(attempt));
}

}  // namespace

std::string KillReport(const std::vector<TKillAttempt>& attempts, TOwnElevation elevation) {
  bool killed = false;
  for (const TKillAttempt& attempt : attempts) killed = killed || Ended(attempt);
  std::string report = killed ? kGameKilledText : "";
  bool failed = false;
  bool refusedForRights = false;
  for (const TKillAttempt& attempt : attempts) {
    if (!Failed(attempt)) continue;
    if (!report.empty()) report += '\n';
    AppendFailureLine(report, attempt, elevation);
    failed = true;
    refusedForRights = refusedForRights || RefusedForRights(attempt);
  }
  if (!failed) return killed ? report : kGameNotRunningText;
  if (refusedForRights) {
    report += '\n';
    report += RefusedAdvice(elevation);
  }
  return report;
}
