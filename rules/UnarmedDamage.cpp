#include "rules/UnarmedDamage.h"

#include <cmath>

#include "rules/GameForms.h"
#include "rules/Single.h"

namespace {
constexpr double racialDamageTakenOff = 12.0;
}  // namespace

float ArmsmanRankFraction(const Settings& s, int weight) {
    // The product is not rounded on its own: only the sum is.
    return Rounded(Wide(s.perRankFraction) * static_cast<double>(weight) +
                   Wide(s.firstRankFraction));
}

float ArmsmanFractionAtRank(const Settings& s, int rank) {
    if (rank <= 0) return 0.0f;
    if (rank == 1) return s.firstRankFraction;
    return ArmsmanRankFraction(s, ArmsmanWeightOfRank(rank));
}

float UnarmedDamage(const UnarmedDamageFacts& facts, const Settings& s) {
    float damage = s.damageAt0;
    if (facts.racialEffectOn) {
        damage = Rounded(Wide(damage) - racialDamageTakenOff);
        damage = Rounded(Wide(damage) + static_cast<double>(s.KhajitBonus));
    }
    // Here the product is rounded before it is added.
    float skillTerm = Rounded(Wide(facts.oneHandedSkill) * Wide(s.damagePerSkillPoint));
    damage = Rounded(Wide(skillTerm) + Wide(damage));
    // The bonus is taken on the magnitude, so it raises a negative damage too.
    damage = Rounded(std::fabs(Wide(damage)) * Wide(facts.armsmanFraction) + Wide(damage));
    return damage;
}
