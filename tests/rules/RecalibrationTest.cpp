// The unarmed damage recalibration, called directly with the simulated engine.
#include <gtest/gtest.h>

#include <set>

#include "rules/Recalibration.h"
#include "rules/Settings.h"
#include "tests/rules/Support.h"

using RulesTest::Bits;
using RulesTest::Briefs;
using Strings = std::vector<std::string>;

namespace {

// From gatePerk on, the perks stand in the order the recalibration asks for them: the gate first,
// then rank 4 down to rank 1. racialEffect is asked about with HasMagicEffect, so it belongs in
// the player's effects, not in perks.
constexpr int32_t sneakPerk = 0x00058210, gatePerk = 0x00079343, rank4 = 0x000BABE4,
                  rank3 = 0x00079345, rank2 = 0x00079344, rank1 = 0x00079342,
                  racialEffect = 0x0010C4E7;

// A Khajit brawler's settings: damage 5 at skill 0 to 25 at 100, claws worth
// 15, Armsman 20 percent a rank and 10 for the first.
Settings BrawlerSettings() {
    // The derived slope is (25 - 5) / 100 = 0.2 damage a skill point. The claws add a net 3, since
    // the racial step takes off 12 before giving the 15.
    return RulesTest::SettingsOf({
        {"calibrateKey", 0},
        {"unarmedDamageAt0Skill", 5},
        {"unarmedDamageAt100Skill", 25},
        {"KhajitBonus", 15},
        {"bonusPercentPerArmsmanRank", 20},
        {"extraBonusPercentForFirstArmsmanRank", 10},
        {"skillGainRate", 0},
        {"unarmedBackstab", 1},
        {"uppercutSkillRequirement", 0},
        {"uppercutStaminaCostPerRemainingEnemyHealth", 0},
        {"uppercutStaggerStaminaCostPerRemainingEnemyHealth", 0},
        {"uppercutWeakKnockback", 0},
        {"uppercutStrongKnockback", 0},
        {"uppercutFinisherKnockback", 0},
        {"sideAttackSkillRequirement", 0},
        {"sideAttackBonusDamage", 0},
        {"powerAttackSkillRequirement", 0},
        {"powerAttackKnockback", 0},
        {"rearShieldDisarmSkillRequirement", 0},
        {"rearWeaponDisarmSkillRequirement", 0},
    });
}

}  // namespace

// Holds what the caller of the recalibration keeps between runs, so a test can run it twice and
// see what carries over. The parameterized suites below inherit the checks in TearDown with it.
class RecalibrationTest : public ::testing::Test {
protected:
    void SetUp() override { RulesTest::InstallFreshSim(); }
    void TearDown() override {
        // The simulation only records breaches; turning them into failures here makes a test fail
        // on them even when its own expectations hold.
        for (const std::string& breach : Sim::State().breaches) ADD_FAILURE() << breach;
        // Strings still alive in the simulation at the end count as a leak.
        EXPECT_EQ(Sim::LiveStringCount(), 0);
    }
    Sim::ActorState& Player() { return Sim::State().world.Player(); }

    // Runs one recalibration, with a fresh log, and returns the "unarmedDamage" it wrote.
    float Recalibrate(float skill) {
        // CallsNamed and Briefs read the whole log, so without this a second run in the same test
        // would find two writes.
        Sim::State().log.clear();
        // The last two arguments are updated in place: the tests read both back, and the fraction
        // is also an input to the next run.
        RecalibrateUnarmedDamage(Player().handle, skill, settings, lastOneHandedSkill,
                                 armsmanFraction);
        auto writes = RulesTest::CallsNamed("Actor.SetActorValue");
        // An ASSERT cannot be used in a function that returns a value, so the count is only
        // expected and the empty case returns before back() is reached.
        EXPECT_EQ(writes.size(), 1u);
        if (writes.empty()) return 0.0f;
        // The actor is not counted among the arguments: 0 is the value's name and 1 the number.
        return RulesTest::FloatArg(*writes.back(), 1);
    }

    Settings settings = BrawlerSettings();
    float lastOneHandedSkill = 0.0f;
    // Starts at 0, which means no bonus until a run finds the gate perk.
    float armsmanFraction = 0.0f;
};

// Traced: 5 - 12 + 15 = 8, plus 42 * 0.2 = 16.4, times 1 + 0.7 = 27.88. The 0.7 is 0.1 for the
// first rank and 3 * 0.2 for rank 3.
TEST_F(RecalibrationTest, KhajitBrawlerAt42WithArmsmanWeight3BitForBit) {
    Player().perks = {sneakPerk, gatePerk, rank3};
    Player().effects = {racialEffect};
    float written = Recalibrate(42.0f);

    EXPECT_EQ(Bits(settings.damagePerSkillPoint), 0x3E4CCCCDu);
    EXPECT_EQ(Bits(armsmanFraction), 0x3F333333u);
    EXPECT_EQ(Bits(written), 0x41DF0A3Fu);
    EXPECT_EQ(Bits(Player().values["unarmedDamage"]), 0x41DF0A3Fu);
    // The simulation carries out the setgs command and keeps the setting as text.
    EXPECT_EQ(Sim::State().world.gameSettings["fCombatSneakHandMult"], "6");
    EXPECT_EQ(lastOneHandedSkill, 42.0f);
    // Each form is fetched right before its test; the chain stops at the first rank held.
    EXPECT_EQ(Briefs(),
              (Strings{"Game.GetForm(0x00058210)", "Actor.HasPerk(player, form 0x00058210)",
                       "Console(\"setgs fCombatSneakHandMult 6\")", "Game.GetForm(0x00079343)",
                       "Actor.HasPerk(player, form 0x00079343)", "Game.GetForm(0x000BABE4)",
                       "Actor.HasPerk(player, form 0x000BABE4)", "Game.GetForm(0x00079345)",
                       "Actor.HasPerk(player, form 0x00079345)", "Game.GetForm(0x0010C4E7)",
                       "Actor.HasMagicEffect(player, form 0x0010C4E7)",
                       "Actor.SetActorValue(player, \"unarmedDamage\", 27.880003)",
                       "WaitMs(1000)"}));
}

// The Khajit brawler's damage at skill 42 taken apart: each case shows one
// step's rounding in what is written.
struct StepCase {
    const char* name;
    std::set<int32_t> perks;
    bool racialEffectOn;
    int32_t at0, at100, khajitBonus;
    float skill;
    // The bits of the expected single, because the cases tell apart results that differ only in
    // the last bit.
    uint32_t written;
};
// GoogleTest finds this by argument-dependent lookup and shows the case's name in failure
// messages.
void PrintTo(const StepCase& c, std::ostream* out) { *out << c.name; }

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RecalibrationStepTest : public RecalibrationTest,
                              public ::testing::WithParamInterface<StepCase> {};

TEST_P(RecalibrationStepTest, WritesThisDamage) {
    const StepCase& c = GetParam();
    settings.unarmedDamageAt0Skill = c.at0;
    settings.unarmedDamageAt100Skill = c.at100;
    settings.KhajitBonus = c.khajitBonus;
    // The derived values still come from the brawler's integers and must be worked out again. With
    // 0 and 20 the base becomes 0 and the slope 0.2.
    DeriveSettingValues(settings);
    Player().perks = c.perks;
    // Without the effect the racial step is skipped whole, both the 12 taken off and the bonus.
    if (c.racialEffectOn) Player().effects = {racialEffect};
    EXPECT_EQ(Bits(Recalibrate(c.skill)), c.written);
}

// Skill 0 removes the skill term from the first two cases, leaving 8 and 5 - 12 + 0 = -7.
// SkillProduct has base 0 and no racial effect, so only 42 * 0.2 is left.
INSTANTIATE_TEST_SUITE_P(
    Steps, RecalibrationStepTest,
    ::testing::Values(
        // Step 5 alone: 5 - 12 + 15.
        StepCase{"RacialAdjustment", {}, true, 5, 25, 15, 0.0f, 0x41000000},
        StepCase{"RacialWithoutBonusIs12Lower", {}, true, 5, 25, 0, 0.0f, 0xC0E00000},
        // The product on its own, rounded: 8.40000057.
        StepCase{"SkillProduct", {}, false, 0, 20, 0, 42.0f, 0x41066667},
        // Rounded product plus d: 16.4000015 (the unrounded product: 0x41833333).
        StepCase{"SkillSumWithoutArmsman", {}, true, 5, 25, 15, 42.0f, 0x41833334},
        // Rank perks without the gate perk do nothing: the fraction is still 0.
        StepCase{"RankPerksWithoutGate", {rank4, rank3}, true, 5, 25, 15, 42.0f, 0x41833334},
        // d * (1 + fraction) rounded once (the product rounded alone: 0x41DF0A3E).
        StepCase{"ArmsmanBonus", {gatePerk, rank3}, true, 5, 25, 15, 42.0f, 0x41DF0A3F}),
    RulesTest::CaseName<StepCase>);

TEST_F(RecalibrationTest, NegativeDamageIsRaisedByItsMagnitude) {
    // Drops the brawler's values, so base damage and claw bonus are 0 and the racial step alone
    // makes the damage negative.
    settings = Settings{};
    settings.unarmedDamageAt100Skill = 25;
    // Rank 2 gives 0.25 + 2 * 0.25 = 0.75. Multiplying -7 by 1.75 would give -12.25; the bonus is
    // added by magnitude instead, so it always raises the damage. These numbers are exact in a
    // single and can be compared directly.
    settings.bonusPercentPerArmsmanRank = 25;
    settings.extraBonusPercentForFirstArmsmanRank = 25;
    DeriveSettingValues(settings);
    Player().perks = {gatePerk, rank2};
    Player().effects = {racialEffect};
    // -12 after the racial step, -7 after the skill term, then -7 + 7 * 0.75.
    EXPECT_EQ(Recalibrate(20.0f), -1.75f);
    EXPECT_EQ(armsmanFraction, 0.75f);
}

struct SneakCase {
    const char* name;
    bool perkHeld;
    // The player may hold the perk while the world has no form for it; the result is then the same
    // as without the perk.
    bool formMissing;
    int32_t unarmedBackstab;
    const char* command;
};
void PrintTo(const SneakCase& c, std::ostream* out) { *out << c.name; }

class SneakMultiplierTest : public RecalibrationTest,
                            public ::testing::WithParamInterface<SneakCase> {};

// The multiplier is written on both outcomes, so a run that no longer qualifies puts 3 back over
// an earlier 6.
TEST_P(SneakMultiplierTest, RunsExactlyOneCommand) {
    const SneakCase& c = GetParam();
    if (c.perkHeld) Player().perks = {sneakPerk};
    if (c.formMissing) Sim::State().world.missingForms = {sneakPerk};
    settings.unarmedBackstab = c.unarmedBackstab;
    Recalibrate(42.0f);
    auto commands = RulesTest::CallsNamed("Console");
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0]->text, c.command);
}

constexpr const char* times6 = "setgs fCombatSneakHandMult 6";
constexpr const char* times3 = "setgs fCombatSneakHandMult 3";

// Only the exact value 1 together with the perk gives 6; 2 and -1 count as off, not as true.
INSTANTIATE_TEST_SUITE_P(Sneak, SneakMultiplierTest,
                         ::testing::Values(SneakCase{"PerkAnd1", true, false, 1, times6},
                                           SneakCase{"PerkAnd0", true, false, 0, times3},
                                           SneakCase{"PerkAnd2", true, false, 2, times3},
                                           SneakCase{"PerkAndMinus1", true, false, -1, times3},
                                           SneakCase{"NoPerkAnd1", false, false, 1, times3},
                                           SneakCase{"PerkFormMissing", true, true, 1, times3}),
                         RulesTest::CaseName<SneakCase>);

// The armsman chain: which perks are asked about and what fraction results.
struct ArmsmanCase {
    const char* name;
    std::set<int32_t> perks;
    // Put in place before the run, to show whether the fraction is kept or overwritten.
    float previousFraction;
    uint32_t fraction;
    // In order of asking. sneakPerk comes first in each list because the sneak step also calls
    // HasPerk, ahead of the gate.
    std::vector<int32_t> perksAsked;
};
void PrintTo(const ArmsmanCase& c, std::ostream* out) { *out << c.name; }

class ArmsmanTest : public RecalibrationTest, public ::testing::WithParamInterface<ArmsmanCase> {};

TEST_P(ArmsmanTest, FirstRankHeldSetsTheFraction) {
    const ArmsmanCase& c = GetParam();
    Player().perks = c.perks;
    armsmanFraction = c.previousFraction;
    Recalibrate(42.0f);
    EXPECT_EQ(Bits(armsmanFraction), c.fraction);
    std::vector<int32_t> asked;
    // A form's handle in the simulation is formHandleBase plus its id, so the subtraction gives
    // the id back.
    for (const Sim::CallRecord* call : RulesTest::CallsNamed("Actor.HasPerk"))
        asked.push_back(int32_t(call->args[0].word - Sim::formHandleBase));
    EXPECT_EQ(asked, c.perksAsked);
}

// The fraction is 0.1 plus 0.2 a rank: 0.1 for the gate alone, then 0.3, 0.5, 0.7 and 0.9. Rank 4
// ends in 67, one bit above the single nearest 0.9, because the rounded parts are summed. Without
// the gate, no rank is asked about and 0.25 stays.
INSTANTIATE_TEST_SUITE_P(
    Ranks, ArmsmanTest,
    ::testing::Values(
        ArmsmanCase{
            "NoGateKeepsTheFraction", {rank3, rank1}, 0.25f, 0x3E800000, {sneakPerk, gatePerk}},
        ArmsmanCase{"GateAlone",
                    {gatePerk},
                    0.25f,
                    0x3DCCCCCD,
                    {sneakPerk, gatePerk, rank4, rank3, rank2, rank1}},
        ArmsmanCase{"Rank4WinsOverRank1",
                    {gatePerk, rank4, rank1},
                    0.0f,
                    0x3F666667,
                    {sneakPerk, gatePerk, rank4}},
        ArmsmanCase{
            "Rank3", {gatePerk, rank3}, 0.0f, 0x3F333333, {sneakPerk, gatePerk, rank4, rank3}},
        ArmsmanCase{"Rank2",
                    {gatePerk, rank2},
                    0.0f,
                    0x3F000000,
                    {sneakPerk, gatePerk, rank4, rank3, rank2}},
        ArmsmanCase{"Rank1",
                    {gatePerk, rank1},
                    0.0f,
                    0x3E99999A,
                    {sneakPerk, gatePerk, rank4, rank3, rank2, rank1}}),
    RulesTest::CaseName<ArmsmanCase>);

TEST_F(RecalibrationTest, FractionOutlivesTheGatePerk) {
    Player().perks = {gatePerk, rank3};
    Player().effects = {racialEffect};
    Recalibrate(42.0f);
    // The second run finds no gate and leaves the fraction at 0.7, yet still applies it, so the
    // damage is again 27.88 and not 16.4.
    Player().perks = {};
    EXPECT_EQ(Bits(Recalibrate(42.0f)), 0x41DF0A3Fu);
    EXPECT_EQ(Bits(armsmanFraction), 0x3F333333u);
}
