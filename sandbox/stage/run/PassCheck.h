// The checks made at the end of every pass, on the calls of that pass: it ends
// with exactly one WaitMs(0), its last call; no engine string outlives it; and
// every call is one of the game operations the plugin may use.
#pragma once

#include <string>
#include <vector>

#include "sandbox/sim/Engine.h"

namespace Stage {

// Appends one readable line per problem. `liveStrings` is the engine's count
// of strings not yet released, `liveBefore` that count when the pass began: a
// string left alive is reported in the pass that made it, once.
void CheckPass(const std::vector<Sim::CallRecord>& calls, int liveStrings, int liveBefore,
               std::vector<std::string>& problems);

}  // namespace Stage
