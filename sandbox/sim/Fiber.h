// A plugin's script run as a fiber of the thread that drives it: started from
// the plugin's "main", resumed by the driver and handing control back to it.
// The simulated engine and the replay engine run their scripts so.
#pragma once

namespace Sim {

struct ScriptFiber {
    void* fiber = nullptr;       // null until started
    void* controller = nullptr;  // the fiber that resumed the script last
    void (*entry)() = nullptr;
    // Called on the script's fiber when the entry returns (threw: by an
    // exception); the fiber is then parked for good.
    void (*onEnd)(bool threw) = nullptr;
    bool ended = false;
};

// Makes the fiber for entry; false when Windows cannot.
bool StartFiber(ScriptFiber& script, void (*entry)());
// Runs the script from where it stands until it hands control back.
void ResumeFiber(ScriptFiber& script);
// From the script's fiber: back to the one that resumed it.
void BackToController(const ScriptFiber& script);
bool OnFiberOf(const ScriptFiber& script);
// Deletes the fiber unless it is the running one, which is abandoned; the
// script is then as never started.
void EndFiber(ScriptFiber& script);

}  // namespace Sim
