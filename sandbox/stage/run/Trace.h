// The readable trace: what the plugin did to the game, pass by pass.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "sandbox/sim/Engine.h"

namespace Stage {

// The effects of a pass's calls on the game, one line each, in call order:
// the notification, actor values set, console commands, skill gains, damage,
// pushes, area knocks, unequips, drops and the landed blow that led to them.
// `pushesSeen` is how many of the world's pushes earlier passes have shown.
std::vector<std::string> Effects(const std::vector<Sim::CallRecord>& calls, const Sim::World& world,
                                 size_t& pushesSeen);

struct PassReport {
    int pass = 0;                      // from 1
    uint64_t startMs = 0;              // simulated time at the start of the pass
    std::vector<std::string> changes;  // made by the timeline before the pass
    std::vector<std::string> effects;
    std::vector<std::string> problems;                    // contract breaches found in the pass
    const std::vector<Sim::CallRecord>* calls = nullptr;  // printed when given
};

// Prints the pass unless nothing happened in it and no calls are to be shown.
void PrintPass(FILE* out, const PassReport& report, const Sim::World& world);

}  // namespace Stage
