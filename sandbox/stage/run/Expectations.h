// The effects the plugin had on the game, pass by pass, as the run sees them
// in the engine's calls, and the scenario's expectations checked against them.
#pragma once

#include <string>
#include <vector>

#include "sandbox/sim/Engine.h"
#include "sandbox/stage/scenario/Scenario.h"

namespace Stage {

struct SeenEffect {
    int pass = 0;
    Effect effect;  // every part that the effect has filled in
};

// Adds the effects of one pass's calls; the world's pushes from `firstPush`
// on are the pass's own.
void Observe(const std::vector<Sim::CallRecord>& calls, const Sim::World& world, size_t firstPush,
             int pass, std::vector<SeenEffect>& seen);

struct UnmetExpectation {
    int pass = 0;      // the pass it is about; 0: any pass of the run
    std::string text;  // "FILE:LINE: expected ...; got ..."
};

// Each expectation not met, in the file's order.
std::vector<UnmetExpectation> UnmetExpectations(const Scenario& scenario,
                                                const std::vector<SeenEffect>& seen);

}  // namespace Stage
