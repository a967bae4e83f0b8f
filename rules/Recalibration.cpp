#include "rules/Recalibration.h"

#include "engine/EngineExports.h"
#include "engine/GameApi.h"
#include "rules/UnarmedDamage.h"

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

// Without the gate perk the fraction of an earlier recalibration stays.
void UpdateArmsmanFraction(uint32_t player, const Settings& s, float& armsmanFraction) {
    if (!HoldsPerk(player, armsmanGatePerk)) return;
    armsmanFraction = s.firstRankFraction;
    if (HoldsPerk(player, armsmanRank4Perk)) {
        armsmanFraction = ArmsmanRankFraction(s, 4);
    } else if (HoldsPerk(player, armsmanRank3Perk)) {
        armsmanFraction = ArmsmanRankFraction(s, 3);
    } else if (HoldsPerk(player, armsmanRank2Perk)) {
        armsmanFraction = ArmsmanRankFraction(s, 2);
    } else if (HoldsPerk(player, armsmanRank1Perk)) {
        armsmanFraction = ArmsmanRankFraction(s, 1);
    }
}

}  // namespace

void RecalibrateUnarmedDamage(uint32_t player, float oneHandedSkill, const Settings& settings,
                              float& lastOneHandedSkill, float& armsmanFraction) {
    lastOneHandedSkill = oneHandedSkill;
    SetSneakMultiplier(player, settings.unarmedBackstab);
    UpdateArmsmanFraction(player, settings, armsmanFraction);
    UnarmedDamageFacts facts{.oneHandedSkill = oneHandedSkill,
                             .armsmanFraction = armsmanFraction,
                             .racialEffectOn = HasEffect(player, racialClawsEffect)};
    float damage = UnarmedDamage(facts, settings);
    Actor::SetActorValue(player, "unarmedDamage", damage);
    EngineExports.WaitMs(recalibrationPauseMs);
}
