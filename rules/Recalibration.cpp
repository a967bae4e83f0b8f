#include "rules/Recalibration.h"

#include <cmath>

#include "engine/EngineExports.h"
#include "engine/GameApi.h"
#include "rules/Single.h"

namespace {

constexpr int32_t sneakAttackPerk = 0x00058210;
constexpr int32_t armsmanGatePerk = 0x00079343;
constexpr int32_t armsmanRank4Perk = 0x000BABE4;
constexpr int32_t armsmanRank3Perk = 0x00079345;
constexpr int32_t armsmanRank2Perk = 0x00079344;
constexpr int32_t armsmanRank1Perk = 0x00079342;
constexpr int32_t racialClawsEffect = 0x0010C4E7;

constexpr int32_t backstabOn = 1;
constexpr const char* sneakMultiplier6 = "setgs fCombatSneakHandMult 6";
constexpr const char* sneakMultiplier3 = "setgs fCombatSneakHandMult 3";

constexpr double racialDamageTakenOff = 12.0;
constexpr int recalibrationPauseMs = 1000;

bool HoldsPerk(uint32_t player, int32_t perk) {
    return Actor::HasPerk(player, Game::GetForm(perk));
}

bool HasEffect(uint32_t player, int32_t effect) {
    return Actor::HasMagicEffect(player, Game::GetForm(effect));
}

void SetSneakMultiplier(uint32_t player, int32_t unarmedBackstab) {
    if (HoldsPerk(player, sneakAttackPerk) && unarmedBackstab == backstabOn) {
        EngineExports.ExecuteConsoleCommand(sneakMultiplier6, 0);
    } else {
        EngineExports.ExecuteConsoleCommand(sneakMultiplier3, 0);
    }
}

float RankFraction(const Settings& s, double weight) {
    return Rounded(Wide(s.perRankFraction) * weight + Wide(s.firstRankFraction));
}

// Without the gate perk the fraction of an earlier recalibration stays.
void UpdateArmsmanFraction(uint32_t player, const Settings& s, float& armsmanFraction) {
    if (!HoldsPerk(player, armsmanGatePerk)) return;
    armsmanFraction = s.firstRankFraction;
    if (HoldsPerk(player, armsmanRank4Perk)) {
        armsmanFraction = RankFraction(s, 4.0);
    } else if (HoldsPerk(player, armsmanRank3Perk)) {
        armsmanFraction = RankFraction(s, 3.0);
    } else if (HoldsPerk(player, armsmanRank2Perk)) {
        armsmanFraction = RankFraction(s, 2.0);
    } else if (HoldsPerk(player, armsmanRank1Perk)) {
        armsmanFraction = Rounded(Wide(s.perRankFraction) + Wide(s.firstRankFraction));
    }
}

float UnarmedDamage(uint32_t player, float oneHandedSkill, const Settings& s,
                    float armsmanFraction) {
    float damage = s.damageAt0;
    if (HasEffect(player, racialClawsEffect)) {
        damage = Rounded(Wide(damage) - racialDamageTakenOff);
        damage = Rounded(Wide(damage) + static_cast<double>(s.KhajitBonus));
    }
    float skillTerm = Rounded(Wide(oneHandedSkill) * Wide(s.damagePerSkillPoint));
    damage = Rounded(Wide(skillTerm) + Wide(damage));
    // The bonus is taken on the magnitude, so it raises a negative damage too.
    damage = Rounded(std::fabs(Wide(damage)) * Wide(armsmanFraction) + Wide(damage));
    return damage;
}

}  // namespace

void RecalibrateUnarmedDamage(uint32_t player, float oneHandedSkill, const Settings& settings,
                              float& lastOneHandedSkill, float& armsmanFraction) {
    lastOneHandedSkill = oneHandedSkill;
    SetSneakMultiplier(player, settings.unarmedBackstab);
    UpdateArmsmanFraction(player, settings, armsmanFraction);
    float damage = UnarmedDamage(player, oneHandedSkill, settings, armsmanFraction);
    Actor::SetActorValue(player, "unarmedDamage", damage);
    EngineExports.WaitMs(recalibrationPauseMs);
}
