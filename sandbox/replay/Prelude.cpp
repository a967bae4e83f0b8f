#include "sandbox/replay/Prelude.h"

#include "platform/ModuleHandle.h"
#include "rules/Settings.h"
#include "rules/UnarmedDamage.h"
#include "sandbox/replay/ReplayEngine.h"
#include "sandbox/stage/run/CalibrateKey.h"
#include "sandbox/stage/run/Numbers.h"
#include "sandbox/stage/scenario/FormNames.h"

namespace Replay {

namespace {

// The perks that give the fraction: -1 none, 0 the gate alone, 1..4 a rank;
// -2 when no holding of perks gives it.
int PerksFor(uint32_t fraction, const Settings& settings) {
    if (fraction == 0) return -1;
    if (Stage::FloatBits(settings.firstRankFraction) == fraction) return 0;
    for (int rank = 1; rank <= 4; ++rank)
        if (Stage::FloatBits(ArmsmanRankFraction(settings, rank)) == fraction) return rank;
    return -2;
}

}  // namespace

std::string RunPrelude(const TraceHeader& header, HMODULE plugin, std::string& account) {
    // The settings as the plugin reads them, from the file written beside it.
    moduleHandle = plugin;
    Settings settings = ReadSettings();
    int perks = PerksFor(header.fractionBits, settings);
    if (perks == -2)
        return "no armsman perks give the recorded armsman fraction " +
               Stage::FloatText(Stage::FloatOfBits(header.fractionBits)) +
               " with the recorded settings";

    Sim::Reset();
    Sim::EngineState& sim = Sim::State();
    sim.keepLog = false;
    Sim::ActorState& player = sim.world.Player();
    if (perks >= 0) player.perks.insert(Stage::armsmanRankPerks[0]);
    if (perks >= 1) player.perks.insert(Stage::armsmanRankPerks[perks]);
    if (settings.calibrateKey != 0) Stage::SetKeyHeld(settings.calibrateKey, false);

    // A kept skill of 0 fires no recalibration on a fresh start: one first at 1.
    float skill = Stage::FloatOfBits(header.lastSkillBits);
    std::vector<float> skills = {skill};
    if (skill == 0.0f) skills.insert(skills.begin(), 1.0f);
    State().phase = Phase::Prelude;
    for (size_t i = 0; i < skills.size(); ++i) {
        Sim::ActorState& you = sim.world.Player();
        you.values["oneHanded"] = skills[i];
        if (i + 1 == skills.size() && header.latched) {
            you.inCombat = true;
            you.attackState = 3;
            Sim::ActorState& foe = sim.world.AddActor("foe");
            foe.y = 90;
            foe.values["health"] = 100;
        }
        RunPass();
        if (!State().passEnded)
            return "the plugin did not end its pass in the simulated world before the trace";
    }
    account = std::to_string(skills.size()) + (skills.size() == 1 ? " pass" : " passes") +
              " in the simulated world: \"oneHanded\" " + Stage::FloatText(skill) +
              (perks < 0    ? ", no armsman perk"
               : perks == 0 ? ", the armsman gate perk alone"
                            : ", armsman rank " + std::to_string(perks)) +
              (header.latched ? ", a blow landing" : ", out of combat");
    return {};
}

}  // namespace Replay
