// How much each case does: the full run's rounds, or --quick's few.
#pragma once

#include <windows.h>

#include <string>

namespace bench {

struct TOptions {
  bool tsv = false;
  int rounds = 15;          // the kill: each taskkill run's own spread is wide
  int startRounds = 15;     // start-up: a shared machine's spread needs more
  int scrollRounds = 5;
  int idleRounds = 3;
  DWORD idleMs = 10000;
  int scrollMoves = 1000;   // the burst
  int frameMoves = 100;     // timed single moves per round and program
  DWORD dragMs = 2000;      // the button held per drag
  int paints = 200;         // killswitch's paints, over all rounds
  std::wstring only;  // the cases of one name, or empty for all
};

extern TOptions options;

}  // namespace bench
