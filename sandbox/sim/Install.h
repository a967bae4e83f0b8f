// The simulated engine behind the plugin's own table of engine functions, for
// programs that run the plugin's code in-process. Assigning each function to
// its field also checks that the plugin's function types are the engine's.
#pragma once

#include "engine/EngineExports.h"

namespace Sim {

// Fills the table with the ten functions of the simulated engine.
void InstallInto(EngineExportTable& exports);

}  // namespace Sim
