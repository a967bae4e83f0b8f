#include "rules/UnarmedDamage.h"

#include <cmath>

#include "rules/GameForms.h"
#include "rules/Single.h"

namespace {
constexpr double racialDamageTakenOff = 12.0;
}  // namespace

float ArmsmanRankFraction(const Settings& s, int weight) {
    // The product is not rounded on its own: only the sum is.
    return Rounded(AsDouble(s.perRankFraction) * static_cast<double>(weight) +
                   AsDouble(s.firstRankFraction));
}

float ArmsmanFractionAtRank(const Settings& s, int rank) {
    if (rank <= 0) return 0.0f;
    if (rank == 1) return s.firstRankFraction;
    return ArmsmanRankFraction(s, ArmsmanWeightOfRank(rank));
}

float UnarmedDamage(const UnarmedDamageFacts& facts, const Settings& s) {
    float damage = s.damageAt0;
    if (facts.racialEffectOn) {
        damage = Rounded(AsDouble(damage) - racialDamageTakenOff);
        damage = Rounded(AsDouble(damage) + static_cast<double>(s.KhajitBonus));
    }
    // Here the product is rounded before it is added.
    float skillTerm = Rounded(AsDouble(facts.oneHandedSkill) * AsDouble(s.damagePerSkillPoint));
    damage = Rounded(AsDouble(skillTerm) + AsDouble(damage));
    // The bonus is taken on the magnitude, so it raises a negative damage too.
    damage =
        Rounded(std::fabs(AsDouble(damage)) * AsDouble(facts.armsmanFraction) + AsDouble(damage));
    return damage;
}
