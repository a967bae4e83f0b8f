/*
 * Turns the player's skill, perks and racial effect into two changes in the game: the sneak
 * multiplier, set by console command, and the "unarmedDamage" value. The armsman fraction must be
 * brought up to date before the facts are gathered, because it is copied into them. The last skill
 * and the fraction belong to the caller and carry over between calls.
 */
#include "rules/Recalibration.h"

#include "engine/EngineExports.h"
#include "engine/GameApi.h"
#include "rules/GameForms.h"
#include "rules/UnarmedDamage.h"

namespace {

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

// The lower multiplier is set explicitly, so that an earlier 6 does not outlast the perk or the
// setting.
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
    // The table runs from the highest weight down, so a player holding several rank perks gets the
    // best one. With both fractions at 0.1, weight 4 gives 0.1 * 4 + 0.1 = 0.5.
    for (const ArmsmanRankPerk& perk : armsmanRankPerks) {
        if (HoldsPerk(player, perk.form)) {
            armsmanFraction = ArmsmanRankFraction(s, perk.weight);
            return;
        }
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
    // Sets the whole value instead of adding to it, so repeated recalibrations do not pile up.
    Actor::SetActorValue(player, "unarmedDamage", damage);
    EngineExports.WaitMs(recalibrationPauseMs);
}
