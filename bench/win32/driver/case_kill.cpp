#include "cases.h"

#include "options.h"
#include "program.h"
#include "table.h"
#include "testkit/killswitch_driver.h"
#include "testkit/window.h"

namespace bench {

namespace {

constexpr DWORD kKillMs = 30000;

// The two stand-in games, started afresh for every round.
class TGames {
 public:
  // Starts both and waits until each has made its window and waits for
  // input. A game that has just made its window is still showing it; ours
  // is pressed at once, where the floor's own start would give the game
  // that time, so without the wait ours would also pay for it.
  void Start() {
    for (const wchar_t* name : {L"EliteDangerous32.exe", L"EliteDangerous64.exe"}) {
      testkit::TProcess game;
      if (!folder_.Start(name, &game)) Fail("a stand-in game did not start");
      running_.push_back(game.handle);
    }
    for (HANDLE game : running_) WaitForInputIdle(game, kStartMs);
  }

  // Waits until both have ended; the moment the last one went.
  LONGLONG WaitEnded() {
    if (WaitForMultipleObjects(static_cast<DWORD>(running_.size()), running_.data(), TRUE, kKillMs) ==
        WAIT_TIMEOUT) {
      Fail("the stand-in games were not ended");
    }
    const LONGLONG now = BenchNow();
    running_.clear();  // the folder closes the handles
    return now;
  }

 private:
  killswitch_driver::TGameFolder folder_;
  std::vector<HANDLE> running_;
};

}  // namespace

void KillCase() {
  Progress("kill: Alt+P until both games have ended");
  TGames games;
  TRow row{"kill: Alt+P to both games ended", TUnit::Seconds, {}, {}, "floor: the two taskkill runs alone"};
  TProgram killswitch;
  killswitch.Start(L"killswitch_bench.exe");
  killswitch.WaitFirstPicture();
  if (WaitForInputIdle(killswitch.process.handle, kStartMs) != 0) Fail("killswitch never waited for input");
  const std::wstring ready = L"Local\\corvane-bench-ready-" + std::to_wstring(GetCurrentProcessId());
  const std::wstring go = L"Local\\corvane-bench-go-" + std::to_wstring(GetCurrentProcessId());
  for (int round = 0; round < options.rounds; ++round) {
    // Ours: the hotkey pressed as the user presses it, then the box it shows
    // dismissed.
    games.Start();
    const LONGLONG pressed = BenchNow();
    killswitch_driver::PressWithAlt('P');
    row.ours.push_back(Elapsed(pressed, games.WaitEnded()));
    HWND box = testkit::FindMessageBox(killswitch_driver::kTitle, killswitch.process.pid, kKillMs);
    if (!box || !testkit::CloseMessageBox(box, 10000)) Fail("killswitch showed no box after the kill");

    // The floor: the same two commands, started the moment it is told to.
    games.Start();
    HANDLE readyEvent = CreateEventW(nullptr, TRUE, FALSE, ready.c_str());
    HANDLE goEvent = CreateEventW(nullptr, TRUE, FALSE, go.c_str());
    testkit::TProcess floor = testkit::StartProgram(Beside(L"floor_kill.exe"), ready + L" " + go, L"");
    if (!floor || WaitForSingleObject(readyEvent, kStartMs) != WAIT_OBJECT_0) Fail("floor_kill did not start");
    const LONGLONG told = BenchNow();
    SetEvent(goEvent);
    row.floor.push_back(Elapsed(told, games.WaitEnded()));
    WaitForSingleObject(floor.handle, kKillMs);
    CloseHandle(floor.handle);
    CloseHandle(readyEvent);
    CloseHandle(goEvent);
  }
  table.push_back(row);
}

}  // namespace bench
