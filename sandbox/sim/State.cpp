#include "sandbox/sim/Internal.h"

namespace Sim {

EngineState& State() {
    static EngineState state;
    return state;
}

void Reset() {
    Internal::ResetScript();
    Internal::ResetStrings();
    Internal::ResetChecks();
    State() = EngineState{};
}

int LiveStringCount() { return Internal::LiveStrings(); }

void InstallInto(EngineExportTable& exports) {
    exports.Nativecall = Sim_Nativecall;
    exports.Obscriptcall = Sim_Obscriptcall;
    exports.GetPlayerObjectHandle = Sim_GetPlayerObjectHandle;
    exports.ExecuteConsoleCommand = Sim_ExecuteConsoleCommand;
    exports.GetConsoleSelectedRef = Sim_GetConsoleSelectedRef;
    exports.dyn_cast = Sim_dyn_cast;
    exports.RegisterPlugin = Sim_RegisterPlugin;
    exports.WaitMs = Sim_WaitMs;
    exports.BSString_Create = Sim_BSString_Create;
    exports.BSString_Free = Sim_BSString_Free;
}

}  // namespace Sim

namespace Sim::Internal {

void Record(CallRecord&& record) {
    EngineState& state = State();
    if (state.keepLog) state.log.push_back(std::move(record));
}

}  // namespace Sim::Internal
