#include "sandbox/replay/Prelude.h"

#include "rules/GameForms.h"
#include "rules/IniFile.h"
#include "rules/Settings.h"
#include "rules/SettingsTable.h"
#include "rules/UnarmedDamage.h"
#include "sandbox/replay/ReplayEngine.h"
#include "sandbox/stage/run/CalibrateKey.h"
#include "sandbox/stage/scenario/FormNames.h"
#include "text/Numbers.h"

namespace Replay {

namespace {

constexpr int noRankGivesIt = -1;

// The Armsman rank that gives the fraction since the start (0: the perk not
// taken), or noRankGivesIt.
int RankFor(uint32_t fraction, const Settings& settings) {
    if (fraction == 0) return 0;
    for (int rank = 1; rank <= armsmanTopRank; ++rank)
        if (Text::FloatBits(ArmsmanFractionAtRank(settings, rank)) == fraction) return rank;
    return noRankGivesIt;
}

// The settings as the plugin reads them, from the file beside it at the path
// it builds from its own; every key absent where its path is too long for it.
Settings PluginSettings(HMODULE plugin) {
    wchar_t modulePath[modulePathCapacity];
    wchar_t iniPath[modulePathCapacity];
    DWORD length = GetModuleFileNameW(plugin, modulePath, modulePathCapacity);
    if (length == 0 || length >= modulePathCapacity ||
        !BuildPathBeside(modulePath, settingsFileName, iniPath, modulePathCapacity))
        return SettingsFrom([](const SettingKey&) { return absentKeyValue; });
    return ReadSettingsAt(iniPath);
}

// A fresh simulated world whose player holds the perks of `rank`.
void StartWorld(int rank, const Settings& settings) {
    Sim::Reset();
    Sim::EngineState& sim = Sim::State();
    sim.keepLog = false;
    Sim::ActorState& player = sim.world.Player();
    if (rank >= 1) player.perks.insert(armsmanGatePerk);
    if (int32_t perk = ArmsmanPerkOfRank(rank)) player.perks.insert(perk);
    if (settings.calibrateKey != 0) Stage::SetKeyHeld(settings.calibrateKey, false);
}

// The player at `skill`, and at the last pass (`landing`) in combat with a
// blow landing on a foe.
void SetPass(float skill, bool landing) {
    Sim::World& world = Sim::State().world;
    Sim::ActorState& you = world.Player();
    you.values["oneHanded"] = skill;
    if (!landing) return;
    you.inCombat = true;
    you.attackState = 3;
    Sim::ActorState& foe = world.AddActor("foe");
    foe.y = 90;
    foe.values["health"] = 100;
}

std::string Account(size_t passes, float skill, int rank, bool latched) {
    return Text::Counted(passes, "pass", "passes") + " in the simulated world: \"oneHanded\" " +
           Text::ShortestText(skill) +
           (rank == 0   ? ", no armsman perk"
            : rank == 1 ? ", armsman rank 1 (the gate perk alone)"
                        : ", armsman rank " + std::to_string(rank)) +
           (latched ? ", a blow landing" : ", out of combat");
}

}  // namespace

std::string RunPrelude(const TraceHeader& header, HMODULE plugin, std::string& account) {
    // The settings as the plugin reads them, from the file written beside it.
    Settings settings = PluginSettings(plugin);
    int rank = RankFor(header.fractionBits, settings);
    if (rank == noRankGivesIt)
        return "no armsman perks give the recorded armsman fraction " +
               Text::ShortestText(Text::FloatOfBits(header.fractionBits)) +
               " with the recorded settings";
    StartWorld(rank, settings);

    // A kept skill of 0 fires no recalibration on a fresh start: one first at 1.
    float skill = Text::FloatOfBits(header.lastSkillBits);
    std::vector<float> skills = {skill};
    if (skill == 0.0f) skills.insert(skills.begin(), 1.0f);
    State().phase = Phase::Prelude;
    for (size_t i = 0; i < skills.size(); ++i) {
        SetPass(skills[i], i + 1 == skills.size() && header.latched);
        RunPass();
        if (!State().passEnded)
            return "the plugin did not end its pass in the simulated world before the trace";
    }
    account = Account(skills.size(), skill, rank, header.latched);
    return {};
}

}  // namespace Replay
