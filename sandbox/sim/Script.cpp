// The script as a fiber: started by StartScript or RegisterPlugin, resumed pass by
// pass by RunPasses, handing control back at each WaitMs(0).
#include "sandbox/sim/Internal.h"

using namespace Sim;
using namespace Sim::Internal;

namespace {

constexpr SIZE_T scriptStackSize = 1u << 20;

struct Script {
    void* fiber = nullptr;       // the script's fiber; null when no script
    void* controller = nullptr;  // the fiber RunPasses resumes from
    void (*entry)() = nullptr;
    bool ended = false;        // the entry returned (or threw); the fiber is parked
    bool pauseAtCall = false;  // RunScriptToItsFirstCall waits for the first engine call
};

Script& TheScript() {
    static Script script;
    return script;
}

void WINAPI ScriptFiber(void* parameter) {
    Script& script = *static_cast<Script*>(parameter);
    try {
        script.entry();
        Breach("the script's entry returned; it must never return");
    } catch (...) {
        Breach("the script's entry ended by an exception");
    }
    script.ended = true;
    // A fiber must never fall off its procedure: park here for good.
    for (;;) SwitchToFiber(script.controller);
}

// The fiber data word of the thread's information block, as GetCurrentFiber reads it
// (the header's inline form trips an array-bounds warning).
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

namespace Sim {

void StartScript(void (*entry)()) {
    Script& script = TheScript();
    if (script.fiber) {
        Breach("a second script started while one runs");
        return;
    }
    script.controller = ThisFiber();
    script.entry = entry;
    script.ended = false;
    script.fiber = CreateFiber(scriptStackSize, ScriptFiber, &script);
    if (!script.fiber) Breach("CreateFiber failed for the script");
}

bool ScriptStarted() { return TheScript().fiber != nullptr; }

void RunScriptToItsFirstCall() {
    Script& script = TheScript();
    if (!script.fiber || OnScriptFiber()) return;
    script.controller = ThisFiber();
    script.pauseAtCall = true;
    SwitchToFiber(script.fiber);
    script.pauseAtCall = false;
}

void RunPasses(int passes, const std::function<void(int passesEnded)>& betweenPasses) {
    Script& script = TheScript();
    if (!script.fiber || OnScriptFiber()) return;
    script.controller = ThisFiber();
    for (int done = 0; done < passes && !script.ended; ++done) {
        int before = State().passesEnded;
        // Resumes until the script ends a pass (or ends for good).
        while (State().passesEnded == before && !script.ended) SwitchToFiber(script.fiber);
        if (script.ended) break;
        if (betweenPasses) betweenPasses(State().passesEnded);
    }
}

}  // namespace Sim

namespace Sim::Internal {

bool OnScriptFiber() {
    const Script& script = TheScript();
    return script.fiber && IsThreadAFiber() && CurrentFiber() == script.fiber;
}

void PauseAtFirstCallIfAsked() {
    Script& script = TheScript();
    if (!script.pauseAtCall || !OnScriptFiber()) return;
    script.pauseAtCall = false;
    SwitchToFiber(script.controller);
}

void ResetScript() {
    Script& script = TheScript();
    if (script.fiber && !OnScriptFiber()) DeleteFiber(script.fiber);
    // The running fiber cannot be deleted; it is abandoned instead.
    script = Script{};
}

}  // namespace Sim::Internal

extern "C" {

void __cdecl Sim_WaitMs(int milliseconds) {
    BeginCall("WaitMs");
    EngineState& state = State();
    CallRecord record;
    record.type = CallType::Wait;
    record.milliseconds = milliseconds;
    record.pass = state.passesEnded;
    Record(std::move(record));
    if (milliseconds < 0) {
        Breach("WaitMs given " + std::to_string(milliseconds) + " ms");
        return;
    }
    state.world.clockMs += uint64_t(milliseconds);
    if (milliseconds != 0) return;
    ++state.passesEnded;
    if (OnScriptFiber()) SwitchToFiber(TheScript().controller);
}

void __cdecl Sim_RegisterPlugin(HMODULE module) {
    EngineState& state = State();
    CallRecord record;
    record.type = CallType::Register;
    record.extra[0] = uint32_t(uintptr_t(module));
    record.pass = state.passesEnded;
    Record(std::move(record));
    ++state.registerCount;
    state.registeredModule = module;
    if (ScriptStarted()) {
        Breach("RegisterPlugin called again while the script runs");
        return;
    }
    FARPROC main = module ? GetProcAddress(module, "main") : nullptr;
    if (!main) {
        Breach("RegisterPlugin: the module exports no \"main\"");
        return;
    }
    StartScript(reinterpret_cast<void (*)()>(reinterpret_cast<void*>(main)));
}

}  // extern "C"
