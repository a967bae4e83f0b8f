// Puts a scenario's actors into the simulated world and carries out the
// statements about them, at the start and on the timeline alike.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "sandbox/sim/World.h"
#include "sandbox/stage/scenario/Scenario.h"

namespace Stage {

// The scenario's names of actors and items, and their handles in the world.
class Cast {
public:
    explicit Cast(Sim::World& world);
    Sim::World& World() { return world; }
    // A new actor with the usual start values (health and stamina 100 of 100).
    Sim::ActorState& AddActor(const std::string& name);
    Sim::ActorState* Actor(const std::string& name);  // nullptr for an unknown name
    uint32_t Item(const std::string& name);           // made on first use; 0 for ""
    int ActorCount() const { return int(actors.size()); }

private:
    Sim::World& world;
    std::map<std::string, uint32_t> actors;
    std::map<std::string, uint32_t> items;
};

void ApplyChange(Cast& cast, Sim::ActorState& actor, const Change& change);

// The world at the start: the player and the actors with their statements,
// the missing forms and the bool noise. The world is the engine's own, with
// the player in it.
void SetUpWorld(const Scenario& scenario, Cast& cast, bool& boolNoise);

}  // namespace Stage
