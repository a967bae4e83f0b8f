// The simulated engine with passes of a game's pace: each WaitMs(0) takes
// 20 ms of real time, so that a recording lasts seconds.
#include <windows.h>

#include "sandbox/sim/Engine.h"

extern "C" void __cdecl Slow_WaitMs(int milliseconds) {
    constexpr DWORD passMs = 20;
    if (milliseconds == 0) Sleep(passMs);
    Sim::Sim_WaitMs(milliseconds);
}
