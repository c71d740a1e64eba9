// The cases, one file each (the two parts of "scroll" one each); the
// driver's table (bench_driver.cpp) names them for --only and runs them in
// its order. Each adds its rows to the
// table (table.h).
#pragma once

namespace bench {

void StartUpCase();            // case_startup.cpp
void KillCase();               // case_kill.cpp
void IdleAndFootprintCase();   // case_idle.cpp
void ScrollFrameCase();        // case_scroll_frame.cpp
void ScrollBurstCase();        // case_scroll_burst.cpp
void DragCase();               // case_drag.cpp
void PaintCase();              // case_paint.cpp

}  // namespace bench
