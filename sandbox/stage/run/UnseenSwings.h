// Why a swing came to nothing: the passes in which the player swung (attack
// state 3) and the plugin did not look at the swing, by the reason the world
// gives: out of combat, or something in hand.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "sandbox/sim/Engine.h"

namespace Stage {

class UnseenSwings {
public:
    // After pass `pass`: the player as it stood in it, and the pass's calls.
    void Pass(int pass, const Sim::ActorState& player, const std::vector<Sim::CallRecord>& calls);
    // One note for each reason seen, naming its passes.
    void Print(FILE* out) const;

private:
    std::vector<int> outOfCombat;
    std::vector<int> notBareHanded;
    std::string hands;  // the item types of the first pass not bare-handed
};

}  // namespace Stage
