// A scenario's expectations against what the plugin did: each one not met is
// named with the scenario's file and line, and fails the run with its own
// exit code; a swing the plugin did not look at is explained.
#include <gtest/gtest.h>

#include "tests/e2e/HostRun.h"

namespace {

using namespace E2e;

constexpr DWORD exitUnmet = 5;

// One blow on the bandit in pass 3: a side attack of 10 health; the damage
// recalibrates to 8 in pass 1 and to 9 in pass 4. Every expectation but the
// first is wrong in its own way.
const char* const wrongScenario =
    "settings\n"                               // 1
    "  unarmedDamageAt0Skill 4\n"              // 2
    "  unarmedDamageAt100Skill 24\n"           // 3
    "  skillGainRate 5\n"                      // 4
    "  sideAttackSkillRequirement 10\n"        // 5
    "  sideAttackBonusDamage 10\n"             // 6
    "player\n"                                 // 7
    "  skill 20\n"                             // 8
    "  combat yes\n"                           // 9
    "actor bandit\n"                           // 10
    "  position 0 90 0\n"                      // 11
    "at pass 3: player attack-state 3\n"       // 12
    "at pass 4: player attack-state 0\n"       // 13
    "expect pass 3: blow lands on bandit\n"    // 14: met
    "expect pass 3: bandit loses 12 health\n"  // 15: another amount
    "expect pass 5: blow lands\n"              // 16: another pass
    "expect no blow lands\n"                   // 17: there was one
    "expect pass 4\n"                          // 18
    "  unarmedDamage 99\n"                     // 19: another value
    "  bandit pushed away\n"                   // 20: nothing of the kind
    "expect sneak multiplier 6\n";             // 21: 3 in every recalibration

TEST(UnmetExpectations, AreEachNamedWithTheScenariosFileAndLine) {
    TempFolder work;
    std::string scenario = work.Write("wrong.brawl", wrongScenario);
    HostResult result = RunHost(work, {scenario, "--game", work.Path() + "game"});
    ASSERT_FALSE(result.timedOut);
    EXPECT_PRED_FORMAT2(EndedWith, result, exitUnmet);
    std::vector<std::string> unmet;
    for (const std::string& line : Lines(result.err))
        if (line.rfind(scenario + ":", 0) == 0) unmet.push_back(line.substr(scenario.size()));
    EXPECT_EQ(unmet, (std::vector<std::string>{
                         ":15: expected pass 3: bandit loses 12 health; "
                         "got bandit loses 10 health in pass 3",
                         ":16: expected pass 5: blow lands; got no blow in pass 5",
                         ":17: expected no blow lands; got blow lands on bandit (pass 3)",
                         ":19: expected pass 4: unarmedDamage 99; got unarmedDamage 9 in pass 4",
                         ":20: expected pass 4: bandit pushed away; got no push in pass 4",
                         ":21: expected sneak multiplier 6; "
                         "got sneak multiplier 3 (pass 1), sneak multiplier 3 (pass 4)",
                     }))
        << result.err;
    EXPECT_EQ(CountOf(result.out, "  expectations:       6 of 7 not met\n"), 1) << result.out;
    EXPECT_EQ(CountOf(result.out, "contract breaches:  none"), 1) << result.out;
}

// Without combat, or with something in hand, the plugin does not look at a
// swing at all; the run says why once, with the passes. The bandit stands
// out of reach, so that no blow lands in any case.
struct UnseenSwing {
    const char* name;
    const char* player;  // the player's block
    const char* note;    // null: none, as the plugin looked and found nobody in reach
};

void PrintTo(const UnseenSwing& row, std::ostream* out) { *out << row.name; }

class UnseenSwings : public ::testing::TestWithParam<UnseenSwing> {};

TEST_P(UnseenSwings, AreExplainedOnceWithTheirPasses) {
    TempFolder work;
    std::string scenario = work.Write("swing.brawl", std::string("passes 8\n"
                                                                 "expect blow lands\n") +
                                                         GetParam().player +
                                                         "actor bandit\n"
                                                         "  position 0 300 0\n"
                                                         "at pass 3: player attack-state 3\n"
                                                         "at pass 6: player attack-state 0\n");
    HostResult result = RunHost(work, {scenario, "--game", work.Path() + "game"});
    ASSERT_FALSE(result.timedOut);
    EXPECT_PRED_FORMAT2(EndedWith, result, exitUnmet);
    const char* note = GetParam().note;
    EXPECT_EQ(CountOf(result.out, "note: "), note ? 1 : 0) << result.out;
    if (note) {
        EXPECT_EQ(CountOf(result.out, std::string("note: ") + note + "\n"), 1) << result.out;
    }
    EXPECT_EQ(CountOf(result.err, scenario + ":2: expected blow lands; got no blow\n"), 1)
        << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnseenSwings,
    ::testing::Values(
        UnseenSwing{"OutOfCombat", "player\n",
                    "the player swung (attack state 3) in passes 3 to 5 out of combat; the plugin "
                    "acts only in combat (player combat yes)"},
        UnseenSwing{"InCombatBareHanded", "player\n  combat yes\n", nullptr},
        UnseenSwing{"WithASwordInHand", "player\n  combat yes\n  hands 1 0\n",
                    "the player swung (attack state 3) in passes 3 to 5 with item types 1 0 in "
                    "hand; the plugin acts only bare-handed (player hands 0 0)"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
