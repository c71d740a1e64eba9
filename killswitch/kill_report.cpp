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

std::string FailureLine(const TKillAttempt& attempt, TOwnElevation elevation) {
  const TCommandResult& result = attempt.result;
  std::string why;
  if (!result.started) {
    const std::string error = result.error.empty() ? "error " + std::to_string(result.code) : result.error;
    why = "taskkill could not be started (" + error + ")";
  } else if (result.code == kUnreadableExitCode) {
    why = "taskkill's exit code could not be read";
  } else {
    why = "taskkill failed with exit code " + ExitCodeText(result.code);
  }
  if (RefusedForRights(attempt)) {
    return "Could not end " + attempt.image + ": " + RefusedWhy(elevation) + " (" + why + ").";
  }
  return "Could not end " + attempt.image + ": " + why + ".";
}

}  // namespace

std::string KillReport(const std::vector<TKillAttempt>& attempts, TOwnElevation elevation) {
  bool killed = false;
  bool refusedForRights = false;
  std::string failures;
  for (const TKillAttempt& attempt : attempts) {
    const TCommandResult& result = attempt.result;
    if (result.started && result.code == 0) {
      killed = true;
    } else if (!(result.started && result.code == kTaskkillNoSuchProcess) || RefusedForRights(attempt)) {
      if (!failures.empty()) failures += "\n";
      failures += FailureLine(attempt, elevation);
      refusedForRights = refusedForRights || RefusedForRights(attempt);
    }
  }
  if (failures.empty()) return killed ? kGameKilledText : kGameNotRunningText;
  if (refusedForRights) failures += std::string("\n") + RefusedAdvice(elevation);
  return killed ? std::string(kGameKilledText) + "\n" + failures : failures;
}
