#pragma once

#include <windows.h>

#include <string>

#include "sandbox/replay/TraceReader.h"

namespace Replay {

// Brings the plugin from its start into the loop state at the head of a file
// that does not begin with the loading: in the simulated world it plays one or
// two passes in which the player's "oneHanded" reads the kept skill, the
// armsman perks held give the kept fraction, and, when the latch was set, a
// blow lands. Returns the problem, or empty.
std::string RunPrelude(const TraceHeader& header, HMODULE plugin, std::string& account);

}  // namespace Replay
