// The sandbox run inside the engine library, after the plugin has registered:
// Sandbox_Run of the stand-in ScriptDragon.dll hands its command line here.
#pragma once

#include <string>

#include "sandbox/stage/command/ExitStatus.h"
#include "sandbox/stage/command/Options.h"

namespace Stage {

// Returns one of the exit statuses of ExitStatus.h.
int RunSandbox(int argc, char** argv);

}  // namespace Stage
