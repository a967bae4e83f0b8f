#include "sandbox/sim/Fiber.h"

#include <windows.h>

namespace Sim {

namespace {

constexpr SIZE_T scriptStackSize = 1u << 20;

void WINAPI FiberProcedure(void* parameter) {
    ScriptFiber& script = *static_cast<ScriptFiber*>(parameter);
    bool threw = false;
    try {
        script.entry();
    } catch (...) {
        threw = true;
    }
    if (script.onEnd) script.onEnd(threw);
    script.ended = true;
    // A fiber must never fall off its procedure: park here for good.
    for (;;) SwitchToFiber(script.controller);
}

// The fiber data word of the thread's information block, as GetCurrentFiber
// reads it (the header's inline form trips an array-bounds warning).
void* CurrentFiber() {
    void* fiber;
    __asm__ volatile("movl %%fs:0x10, %0" : "=r"(fiber));
    return fiber;
}

void* ThisFiber() {
    if (!IsThreadAFiber()) ConvertThreadToFiber(nullptr);
    return CurrentFiber();
}

}  // namespace

bool StartFiber(ScriptFiber& script, void (*entry)()) {
    script.controller = ThisFiber();
    script.entry = entry;
    script.ended = false;
    script.fiber = CreateFiber(scriptStackSize, FiberProcedure, &script);
    return script.fiber != nullptr;
}

void ResumeFiber(ScriptFiber& script) {
    script.controller = ThisFiber();
    SwitchToFiber(script.fiber);
}

void BackToController(const ScriptFiber& script) { SwitchToFiber(script.controller); }

bool OnFiberOf(const ScriptFiber& script) {
    return script.fiber && IsThreadAFiber() && CurrentFiber() == script.fiber;
}

void EndFiber(ScriptFiber& script) {
    if (script.fiber && !OnFiberOf(script)) DeleteFiber(script.fiber);
    void (*onEnd)(bool) = script.onEnd;
    script = ScriptFiber{};
    script.onEnd = onEnd;
}

}  // namespace Sim
