/*
 * Collects the passes in which the player's attack state was 3 but no GetAttackState condition was
 * asked, and prints them as notes. Pass should be called with rising numbers, since Passes joins
 * only neighbours in the list.
 */
#include "sandbox/stage/run/UnseenSwings.h"

namespace Stage {

namespace {

constexpr double swingAttackState = 3.0;

// "pass 3", "passes 3 to 5, 9"
std::string Passes(const std::vector<int>& passes) {
    std::string text;
    // For 3, 4, 5, 9 the first round runs `last` on to the 5 and writes "3 to 5", then `i` jumps
    // to the 9, which stands alone.
    for (size_t i = 0; i < passes.size();) {
        size_t last = i;
        while (last + 1 < passes.size() && passes[last + 1] == passes[last] + 1) ++last;
        text += (i ? ", " : "") + std::to_string(passes[i]);
        if (last > i) text += " to " + std::to_string(passes[last]);
        i = last + 1;
    }
    return (passes.size() == 1 ? "pass " : "passes ") + text;
}

}  // namespace

void UnseenSwings::Pass(int pass, const Sim::ActorState& player,
                        const std::vector<Sim::CallRecord>& calls) {
    if (player.attackState != swingAttackState) return;
    // The plugin asks for the attack state once it is past both gates.
    for (const Sim::CallRecord& call : calls)
        if (call.type == Sim::CallType::Condition && call.functionName == "GetAttackState") return;
    // Combat is looked at first, so an armed swing out of combat is noted only under this reason.
    if (!player.inCombat) return outOfCombat.push_back(pass);
    // Has to come before the push_back below, which makes the list non-empty; item types of later
    // passes are not kept.
    if (notBareHanded.empty())
        hands = std::to_string(player.itemType[0]) + " " + std::to_string(player.itemType[1]);
    notBareHanded.push_back(pass);
}

void UnseenSwings::Print(FILE* out) const {
    if (!outOfCombat.empty())
        std::fprintf(out,
                     "note: the player swung (attack state 3) in %s out of combat; the plugin "
                     "acts only in combat (player combat yes)\n",
                     Passes(outOfCombat).c_str());
    if (!notBareHanded.empty())
        std::fprintf(out,
                     "note: the player swung (attack state 3) in %s with item types %s in "
                     "hand; the plugin acts only bare-handed (player hands 0 0)\n",
                     Passes(notBareHanded).c_str(), hands.c_str());
}

}  // namespace Stage
