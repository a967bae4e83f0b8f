/*
 * Points the ten listed fields of the engine table at the simulated functions, so plugin code
 * calling through the table runs the simulation; nothing is kept here, and repeating the call
 * changes nothing.
 */
#include "sandbox/sim/Install.h"

#include "sandbox/sim/Engine.h"

namespace Sim {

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
