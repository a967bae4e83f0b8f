/*
 * Recomputes the player's unarmed damage and sneak multiplier from perks, racial effect, skill and
 * settings. RecalibrateUnarmedDamage runs the steps in order; the armsman fraction is refreshed
 * before the facts are gathered, because UnarmedDamage takes it from them. The last skill and the
 * fraction belong to the caller and carry over from one call to the next.
 */
#include "rules/Recalibration.h"

#include "engine/EngineExports.h"
#include "engine/GameApi.h"
#include "rules/GameForms.h"
#include "rules/UnarmedDamage.h"
#include "rules/Why.h"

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

void SetSneakMultiplier(uint32_t player, int32_t unarmedBackstab) {
    // The perk is asked first, even with the setting off, so that Why::Last() below has this
    // answer. Any setting but 1 gives multiplier 3.
    if (WHY_ANSWER(HoldsPerk(player, sneakAttackPerk)) && unarmedBackstab == backstabOn) {
        EngineExports.ExecuteConsoleCommand(sneakMultiplier6, 0);
        WHY(recalibration, done, "sneak multiplier 6",
            "sneak multiplier 6 (sneak-attack perk held, unarmedBackstab 1)");
    } else {
        EngineExports.ExecuteConsoleCommand(sneakMultiplier3, 0);
        WHY(recalibration, done, "sneak multiplier 3",
            "sneak multiplier 3 (sneak-attack perk held: {}, unarmedBackstab {})", Why::Last(),
            Why::Whole(unarmedBackstab));
    }
}

// Without the gate perk the fraction of an earlier recalibration stays.
void UpdateArmsmanFraction(uint32_t player, const Settings& s, float& armsmanFraction) {
    if (!HoldsPerk(player, armsmanGatePerk)) return;
    armsmanFraction = s.firstRankFraction;
    // The first held perk in table order decides. With both armsman settings at 10, weight 3 gives
    // 0.1 * 3 + 0.1 = 0.4.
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
    // The main loop compares its next reading with this; left stale, it would recalibrate and
    // pause on every pass.
    lastOneHandedSkill = oneHandedSkill;
    SetSneakMultiplier(player, settings.unarmedBackstab);
    UpdateArmsmanFraction(player, settings, armsmanFraction);
    UnarmedDamageFacts facts{.oneHandedSkill = oneHandedSkill,
                             .armsmanFraction = armsmanFraction,
                             .racialEffectOn = HasEffect(player, racialClawsEffect)};
    // Skill 50, damage settings 4 and 24, fraction 0.2, no claws: 50 * 0.2 + 4 = 14, plus 2.8
    // makes 16.8.
    float damage = UnarmedDamage(facts, settings);
    Actor::SetActorValue(player, "unarmedDamage", damage);
    WHY(recalibration, done, "damage set",
        "unarmedDamage {} from One-Handed {} (start {}, {} a point; Khajit claws: {}, "
        "KhajitBonus {}; armsman fraction {})",
        Why::Number(damage), Why::Number(oneHandedSkill), Why::Number(settings.damageAt0),
        Why::Number(settings.damagePerSkillPoint), Why::Flag(facts.racialEffectOn),
        Why::Whole(settings.KhajitBonus), Why::Number(armsmanFraction));
    // Holding the key recalibrates on each pass, so this limits it to about once a second; no blow
    // is looked for meanwhile.
    EngineExports.WaitMs(recalibrationPauseMs);
}
