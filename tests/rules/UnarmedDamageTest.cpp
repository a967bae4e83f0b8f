// The damage arithmetic on its own, without the engine: the values a
// recalibration writes for a brawler's settings, worked out by hand to the
// bit. Runs under Wine and, built for the build machine, under the sanitizers.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "rules/Settings.h"
#include "rules/UnarmedDamage.h"
#include "tests/support/CaseName.h"

namespace {

Settings BrawlerSettings() {
    Settings s;
    s.unarmedDamageAt0Skill = 4;
    s.unarmedDamageAt100Skill = 24;
    s.KhajitBonus = 14;
    s.bonusPercentPerArmsmanRank = 10;
    s.extraBonusPercentForFirstArmsmanRank = 10;
    DeriveSettingValues(s);
    return s;
}

// Damage that stays below zero at every skill: -10 throughout.
Settings NegativeSettings() {
    Settings s = BrawlerSettings();
    s.unarmedDamageAt0Skill = -10;
    s.unarmedDamageAt100Skill = -10;
    DeriveSettingValues(s);
    return s;
}

struct DamageCase {
    const char* name;
    Settings settings;
    UnarmedDamageFacts facts;
    float damage;
};
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class UnarmedDamageOf : public ::testing::TestWithParam<DamageCase> {};

TEST_P(UnarmedDamageOf, IsTheHandWorkedValue) {
    const DamageCase& c = GetParam();
    float damage = UnarmedDamage(c.facts, c.settings);
    EXPECT_EQ(std::bit_cast<uint32_t>(damage), std::bit_cast<uint32_t>(c.damage))
        << damage << " instead of " << c.damage;
}

// 0.2f (the damage a skill point adds) times 50 and 100 rounds to 10 and 20;
// the first Armsman rank's 0.1f lifts 24 to 26.4000000357..., nearest single
// 26.4f; Khajit claws take 12 off 4 and add 14. A damage of -10 with the first
// rank is raised by a tenth of its magnitude, to -9.
INSTANTIATE_TEST_SUITE_P(
    Brawler, UnarmedDamageOf,
    ::testing::Values(
        DamageCase{"AtSkill0", BrawlerSettings(), {0.0f, 0.0f, false}, 4.0f},
        DamageCase{"AtSkill50", BrawlerSettings(), {50.0f, 0.0f, false}, 14.0f},
        DamageCase{"AtSkill100", BrawlerSettings(), {100.0f, 0.0f, false}, 24.0f},
        DamageCase{"KhajitAtSkill0", BrawlerSettings(), {0.0f, 0.0f, true}, 6.0f},
        DamageCase{"FirstArmsmanRankAtSkill100", BrawlerSettings(), {100.0f, 0.1f, false}, 26.4f},
        DamageCase{
            "NegativeDamageRaisedByArmsman", NegativeSettings(), {0.0f, 0.1f, false}, -9.0f}),
    TestSupport::CaseName<DamageCase>);

TEST(UnarmedDamage, OfASkillThatIsNotANumberIsNotANumber) {
    EXPECT_TRUE(std::isnan(UnarmedDamage({std::nanf(""), 0.0f, false}, BrawlerSettings())));
}

struct RankCase {
    const char* name;
    int rank;
    float fraction;
};
void PrintTo(const RankCase& c, std::ostream* out) { *out << c.name; }

class ArmsmanFractionOf : public ::testing::TestWithParam<RankCase> {};

TEST_P(ArmsmanFractionOf, IsTheHandWorkedValue) {
    const RankCase& c = GetParam();
    float fraction = ArmsmanFractionAtRank(BrawlerSettings(), c.rank);
    EXPECT_EQ(std::bit_cast<uint32_t>(fraction), std::bit_cast<uint32_t>(c.fraction))
        << fraction << " instead of " << c.fraction;
}

// 0.1f times the weight plus 0.1f, rounded once: weight 2 gives
// 0.30000000447..., nearest single 0.3f; weight 4 gives 0.5f.
INSTANTIATE_TEST_SUITE_P(Brawler, ArmsmanFractionOf,
                         ::testing::Values(RankCase{"PerkNotTaken", 0, 0.0f},
                                           RankCase{"GatePerkAlone", 1, 0.1f},
                                           RankCase{"Rank3", 3, 0.3f}, RankCase{"Rank5", 5, 0.5f}),
                         TestSupport::CaseName<RankCase>);

}  // namespace
