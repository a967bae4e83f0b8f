/*
 * Measures the damage the plugin sets by running it in the simulator, one pass for each skill step
 * of each perk case. Each measurement dresses the player, sets the skill, runs the pass and then
 * searches the call log from where it ended before that pass. The readings become curves that are
 * printed as a table and written as a chart. The player, the log and the list of breaches live in
 * the shared Sim::State, so the order of these steps matters.
 */
#include "sandbox/stage/charts/DamageTable.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "rules/GameForms.h"
#include "sandbox/sim/Engine.h"
#include "sandbox/stage/charts/DamageChart.h"
#include "sandbox/stage/command/ExitStatus.h"
#include "sandbox/stage/files/FileAccess.h"

namespace Stage {

namespace {

constexpr int firstSkill = 0;
constexpr int lastSkill = 100;
constexpr int skillStep = 10;

// Each rank of the Armsman perk, the perk not taken first: the plugin keeps
// the armsman fraction of the last recalibration that found the gate perk.
std::string RankName(int rank) {
    if (rank == 0) return "no armsman perk";
    return "armsman rank " + std::to_string(rank) + (rank == 1 ? " (gate perk)" : "");
}

void DressPlayer(int rank, bool claws) {
    // Clearing perks and effects first keeps one case from leaking into the next.
    Sim::ActorState& player = Sim::State().world.Player();
    player.perks.clear();
    player.effects.clear();
    player.inCombat = false;
    if (rank >= 1) player.perks.insert(armsmanGatePerk);
    // A result of 0 adds no perk.
    if (int32_t perk = ArmsmanPerkOfRank(rank)) player.perks.insert(perk);
    if (claws) player.effects.insert(racialClawsEffect);
}

// The value the plugin set in the pass that just ended, if it set one.
bool ValueSetInLastPass(size_t logFrom, float& value) {
    const auto& log = Sim::State().log;
    // The first matching call wins if a pass sets the value more than once.
    for (size_t i = logFrom; i < log.size(); ++i) {
        const Sim::CallRecord& call = log[i];
        if (call.type == Sim::CallType::Native && call.functionName == "SetActorValue" &&
            call.args.size() == 2 && call.args[0].text == "unarmedDamage") {
            // The argument word holds the float's bit pattern, so it is copied and not converted:
            // 0x41200000 reads as 10.
            uint32_t bits = call.args[1].word;
            std::memcpy(&value, &bits, sizeof value);
            return true;
        }
    }
    return false;
}

}  // namespace

int RunDamageTable(const std::string& svgPath, const std::string& settings, std::FILE* out) {
    if (!Sim::ScriptStarted()) {
        std::fprintf(out, "damage table: the plugin did not register with the engine\n");
        return exitCannotRun;
    }
    // A first pass at a skill no step uses, so that skill 0 is a change.
    Sim::State().world.Player().values["oneHanded"] = -1.0f;
    DressPlayer(0, false);
    Sim::RunPasses(1);

    std::vector<DamageCurve> curves;
    bool complete = true;
    for (int rank = 0; rank <= armsmanTopRank; ++rank) {
        // Plain before claws puts the pair on neighbouring rows, which the chart's shared colours
        // depend on.
        for (bool claws : {false, true}) {
            DamageCurve curve;
            curve.name = RankName(rank) + (claws ? ", claws" : "");
            curve.dashed = claws;
            for (int skill = firstSkill; skill <= lastSkill; skill += skillStep) {
                DressPlayer(rank, claws);
                Sim::State().world.Player().values["oneHanded"] = static_cast<float>(skill);
                size_t logFrom = Sim::State().log.size();
                Sim::RunPasses(1);
                // Not a number stays in place when no call is found; the table then prints none
                // and the chart skips the point.
                float value = std::nanf("");
                if (!ValueSetInLastPass(logFrom, value)) complete = false;
                curve.points.push_back({static_cast<float>(skill), value});
            }
            curves.push_back(curve);
        }
    }

    PrintDamageTable(curves, out);
    std::string problem = WriteTextFile(svgPath, DamageChartSvg(curves, settings));
    if (problem.empty())
        std::fprintf(out, "\nchart written to %s\n", svgPath.c_str());
    else
        std::fprintf(stderr, "%s: cannot write the chart: %s\n", svgPath.c_str(), problem.c_str());

    const auto& breaches = Sim::State().breaches;
    for (const std::string& breach : breaches)
        std::fprintf(out, "contract breach: %s\n", breach.c_str());
    if (!complete) std::fprintf(out, "the plugin did not set \"unarmedDamage\" in every step\n");
    // A missing value or a breach outranks a failed write in the exit status.
    if (!complete || !breaches.empty()) return exitBreach;
    return problem.empty() ? exitClean : exitFileError;
}

}  // namespace Stage
