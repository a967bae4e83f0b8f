/*
 * Carries out the consequences of one landed blow. ApplyHitEffects takes the struck actor's health
 * fraction, advances the skill, sets the latch and then runs four attempts in a fixed order. Each
 * attempt checks its own conditions and returns quietly when one fails; none excludes another, so
 * a single blow can trigger several. The health fraction and the uppercut's cost are taken once
 * and handed down, while skill, angles and equipment are asked of the game at each test.
 */
#include "rules/HitEffects.h"

#include "engine/GameApi.h"
#include "rules/BlowGeometry.h"
#include "rules/GameForms.h"
#include "rules/Single.h"

namespace {

constexpr float healthSplit = 0.5f;
constexpr float areaKnockMagnitude = 1.0f;
constexpr float areaKnockRadius = 80.0f;
constexpr int32_t dropCount = 1;
constexpr bool rightHandWeapon = false;
constexpr bool leftHandWeapon = true;

// Read anew for every test: the skill may just have advanced.
bool SkillExceeds(uint32_t player, int32_t requirement) {
    // Strictly greater: with a requirement of 25, a skill of exactly 25 is not enough. A NaN skill
    // fails too.
    return AsDouble(Actor::GetActorValue(player, "oneHanded")) > static_cast<double>(requirement);
}

// A condition value that is not a number counts as non-zero.
bool IsSet(double conditionValue) { return !(conditionValue == 0.0); }

// The angle at which the struck actor sees the player, beyond +-limit;
// the second bound reads the angle again.
bool HeadingBeyond(uint32_t struck, uint32_t player, float limit) {
    // With a limit of 70, angles of 71 and -71 pass and 70 itself does not; a NaN angle fails both
    // bounds.
    return ObjectReference::GetHeadingAngle(struck, player) > limit ||
           ObjectReference::GetHeadingAngle(struck, player) < -limit;
}

bool WearsExemption(uint32_t player) {
    return Actor::WornHasKeyword(player, Game::GetForm(exemptionKeyword));
}

void TryUppercut(uint32_t player, uint32_t struck, const Settings& s, float healthFraction,
                 float uppercutStaminaCost) {
    if (!SkillExceeds(player, s.uppercutSkillRequirement)) return;
    if (!Actor::IsSneaking(player)) return;
    // Any stamina above zero will do; the cost is not compared with it.
    if (!(Actor::GetActorValue(player, "stamina") > 0.0f)) return;
    if (IsSet(IsBlocking(struck))) return;

    if (IsSet(IsStaggered(struck))) {
        Actor::DamageActorValue(player, "stamina", uppercutStaminaCost);
        // Exactly half health takes the strong force: with forces of 10 and 4, a fraction of 0.5
        // pushes with 10 and 0.75 with 4.
        int32_t force =
            healthFraction <= healthSplit ? s.uppercutStrongKnockback : s.uppercutWeakKnockback;
        ObjectReference::PushActorAway(player, struck, static_cast<float>(force));
    } else if (healthFraction <= 0.0f) {
        // The killing blow throws with the weak force and costs no stamina.
        ObjectReference::PushActorAway(player, struck, static_cast<float>(s.uppercutWeakKnockback));
    }
}

// At most one weapon: the one of hand flag false, else the one of hand flag true.
void UnequipOneWeapon(uint32_t struck) {
    if (Actor::GetEquippedWeapon(struck, rightHandWeapon) != 0) {
        Actor::UnequipItem(struck, Actor::GetEquippedWeapon(struck, rightHandWeapon), false, false);
    } else if (Actor::GetEquippedWeapon(struck, leftHandWeapon) != 0) {
        Actor::UnequipItem(struck, Actor::GetEquippedWeapon(struck, leftHandWeapon), false, false);
    }
}

// Needs a target with health left, so a killing blow neither disarms nor knocks here.
void TryPowerAttack(uint32_t player, uint32_t struck, const Settings& s, float healthFraction) {
    if (!SkillExceeds(player, s.powerAttackSkillRequirement)) return;
    if (!IsSet(IsPowerAttacking(player))) return;
    if (!(healthFraction > 0.0f)) return;

    // A foe with a shield who is not blocking keeps its weapon. The area knock below happens
    // whether or not this condition holds.
    if (Actor::IsWeaponDrawn(struck) &&
        (Actor::GetEquippedShield(struck) == 0 || IsSet(IsBlocking(struck)))) {
        UnequipOneWeapon(struck);
    }
    ObjectReference::KnockAreaEffect(player, areaKnockMagnitude, areaKnockRadius);
}

// Runs after TryPowerAttack, which may already have unequipped a weapon; the weapon test below
// sees what is still in hand.
void TryRearDisarm(uint32_t player, uint32_t struck, const Settings& s) {
    if (!IsSet(IsPowerAttacking(player))) return;
    if (!Actor::IsWeaponDrawn(struck)) return;
    if (!HeadingBeyond(struck, player, rearWindow)) return;

    // The two drops are judged separately: with requirements of 60 and 75, a skill of 70 can drop
    // the shield only, and 80 can drop both.
    if (SkillExceeds(player, s.rearShieldDisarmSkillRequirement) &&
        Actor::GetEquippedShield(struck) != 0) {
        ObjectReference::DropObject(struck, Actor::GetEquippedShield(struck), dropCount);
    }
    if (SkillExceeds(player, s.rearWeaponDisarmSkillRequirement) &&
        Actor::GetEquippedWeapon(struck, rightHandWeapon) != 0) {
        ObjectReference::DropObject(struck, Actor::GetEquippedWeapon(struck, rightHandWeapon),
                                    dropCount);
    }
}

// Needs no power attack. Since the side window includes the rear one, a blow seen at 160 degrees
// can disarm from behind and also deal this damage.
void TrySideAttack(uint32_t player, uint32_t struck, const Settings& s) {
    if (!SkillExceeds(player, s.sideAttackSkillRequirement)) return;
    if (!HeadingBeyond(struck, player, sideWindow)) return;
    Actor::DamageActorValue(struck, "health", static_cast<float>(s.sideAttackBonusDamage));
}

}  // namespace

void ApplyHitEffects(uint32_t player, uint32_t struck, const Settings& settings, bool& hitLatched) {
    // Read before any effect, so that the uppercut and the power attack judge the same health.
    float healthFraction = Actor::GetActorValuePercentage(struck, "health");
    Game::AdvanceSkill("oneHanded", static_cast<float>(settings.skillGainRate));
    // Set before the exemption test, so that an exempt player's swing is also handled once;
    // otherwise the skill would advance again on later passes of the same swing.
    hitLatched = true;
    if (WearsExemption(player)) return;

    // Health left times the setting: 40 health at a setting of 1 costs 40 stamina.
    float uppercutStaminaCost =
        Rounded(AsDouble(Actor::GetActorValue(struck, "health")) *
                static_cast<double>(settings.uppercutStaminaCostPerRemainingEnemyHealth));

    TryUppercut(player, struck, settings, healthFraction, uppercutStaminaCost);
    TryPowerAttack(player, struck, settings, healthFraction);
    TryRearDisarm(player, struck, settings);
    TrySideAttack(player, struck, settings);
}
