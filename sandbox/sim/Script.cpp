// The script as a fiber: started by StartScript or RegisterPlugin, resumed pass by
// pass by RunPasses, handing control back at each WaitMs(0).
#include "sandbox/sim/Fiber.h"
#include "sandbox/sim/Internal.h"

using namespace Sim;
using namespace Sim::Internal;

namespace {

struct Script {
    ScriptFiber run;
    bool pauseAtCall = false;  // RunScriptToItsFirstCall waits for the first engine call
};

// The entry of a plugin's "main" never returns.
void EntryEnded(bool threw) {
    Breach(threw ? "the script's entry ended by an exception"
                 : "the script's entry returned; it must never return");
}

// Built on first use with `onEnd` already set, so no fiber can be started through it without its
// end being reported.
Script& TheScript() {
    static Script script = [] {
        Script made;
        made.run.onEnd = EntryEnded;
        return made;
    }();
    return script;
}

}  // namespace

namespace Sim {

void StartScript(void (*entry)()) {
    Script& script = TheScript();
    if (script.run.fiber) {
        Breach("a second script started while one runs");
        return;
    }
    if (!StartFiber(script.run, entry)) Breach("CreateFiber failed for the script");
}

bool ScriptStarted() { return TheScript().run.fiber != nullptr; }

// Does nothing without a script, or when called from the script's own fiber, which cannot resume
// itself.
void RunScriptToItsFirstCall() {
    Script& script = TheScript();
    if (!script.run.fiber || OnScriptFiber()) return;
    script.pauseAtCall = true;
    ResumeFiber(script.run);
    // The pause clears the flag itself; this covers a script that gave control back without making
    // such a call, so a later run does not stop unexpectedly.
    script.pauseAtCall = false;
}

// Lets the script end up to `passes` passes, calling back after each with the running total: from
// 5 ended passes, two more give 6, then 7. If the script ends midway, the loop stops without a
// callback for the unfinished pass.
void RunPasses(int passes, const std::function<void(int passesEnded)>& betweenPasses) {
    Script& script = TheScript();
    if (!script.run.fiber || OnScriptFiber()) return;
    for (int done = 0; done < passes && !script.run.ended; ++done) {
        int before = State().passesEnded;
        // Resumes until the script ends a pass (or ends for good).
        while (State().passesEnded == before && !script.run.ended) ResumeFiber(script.run);
        if (script.run.ended) break;
        if (betweenPasses) betweenPasses(State().passesEnded);
    }
}

}  // namespace Sim

namespace Sim::Internal {

bool OnScriptFiber() { return OnFiberOf(TheScript().run); }

void PauseAtFirstCallIfAsked() {
    Script& script = TheScript();
    if (!script.pauseAtCall || !OnScriptFiber()) return;
    // Cleared before the switch so that only one call pauses. When the fiber is next resumed, it
    // returns from here and the interrupted engine call carries on.
    script.pauseAtCall = false;
    BackToController(script.run);
}

// The running fiber cannot be deleted; it is abandoned instead.
void ResetScript() {
    Script& script = TheScript();
    EndFiber(script.run);
    script.pauseAtCall = false;
}

}  // namespace Sim::Internal

extern "C" {

// Any positive wait only moves the clock: WaitMs(250) adds 250 and stays in the same pass.
// WaitMs(0) leaves the clock alone and ends the pass. The record is made first, so it carries the
// number of the pass being ended.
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
    // Must come before the switch: RunPasses sees a pass end by this count changing and would
    // otherwise resume the script again.
    ++state.passesEnded;
    if (OnScriptFiber()) BackToController(TheScript().run);
}

void __cdecl Sim_RegisterPlugin(HMODULE module) {
    EngineState& state = State();
    CallRecord record;
    record.type = CallType::Register;
    record.extra[0] = uint32_t(uintptr_t(module));
    record.pass = state.passesEnded;
    Record(std::move(record));
    // Counted and stored before the checks, so a refused repeat still raises the count and
    // replaces the module.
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
