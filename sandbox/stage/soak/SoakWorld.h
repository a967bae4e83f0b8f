// The soak's random world and timeline, written as scenario text so that they
// are read and carried out exactly like a scenario's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sandbox/sim/World.h"
#include "sandbox/stage/soak/Random.h"

namespace Stage {

class SoakWorld {
public:
    explicit SoakWorld(uint64_t seed) : random(seed) {}

    // The settings, the player and 0 to 4 foes (foe-1 ...), once at the start.
    std::string ScenarioText();
    // The changes before the next pass, each "ACTOR STATEMENT" or
    // "calibrate-key held|released"; mostly none.
    std::vector<std::string> NextChanges(const Sim::World& world, bool keyUsable);

private:
    std::string Foe() { return "foe-" + std::to_string(random.Between(1, foes)); }
    std::string NearProbe();
    std::string PlayerChange(const Sim::World& world);
    std::string InFront(const Sim::World& world);
    std::string FoeChange(const Sim::World& world);

    Random random;
    int foes = 0;
};

}  // namespace Stage
