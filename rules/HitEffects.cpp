/*
 * Turns one landed blow into calls on the engine: pushes, unequips, drops and extra damage.
 * ApplyHitEffects is the entry and runs four moves that return nothing, so one that declines does
 * not hold back the next. Each move asks its gate questions in a fixed order and leaves at the
 * first that is not met, giving the reason through WHY. Those texts quote the latest WHY_ANSWER
 * results by position (Why::Last), so a wrapped question added or moved between a test and its WHY
 * changes what is reported. Nothing is kept here between blows; the one lasting mark is the
 * caller's hitLatched.
 */
#include "rules/HitEffects.h"

#include "engine/GameApi.h"
#include "rules/BlowGeometry.h"
#include "rules/GameForms.h"
#include "rules/Single.h"
#include "rules/Why.h"

namespace {

// The split belongs to the lower half: a health fraction of exactly 0.5 gets the strong knockback,
// 0.51 the weak one.
constexpr float healthSplit = 0.5f;
constexpr float areaKnockMagnitude = 1.0f;
constexpr float areaKnockRadius = 80.0f;
constexpr int32_t dropCount = 1;
// The flag GetEquippedWeapon takes asks for the left hand, so false means the right one.
constexpr bool rightHandWeapon = false;
constexpr bool leftHandWeapon = true;

// Read anew for every test: the skill may just have advanced.
bool SkillExceeds(uint32_t player, int32_t requirement) {
    // Strictly above: with a requirement of 50, a skill of 50 fails and 50.5 passes.
    return AsDouble(WHY_ANSWER(Actor::GetActorValue(player, "oneHanded"))) >
           static_cast<double>(requirement);
}

// A condition value that is not a number counts as non-zero.
bool IsSet(double conditionValue) { return !(conditionValue == 0.0); }

// The angle at which the struck actor sees the player, beyond +-limit;
// the second bound reads the angle again.
bool HeadingBeyond(uint32_t struck, uint32_t player, float limit) {
    // Exactly at the limit is not beyond it: with 70, an angle of 70 or -70 fails and -71 passes.
    // When the first read passes, the second is skipped and Why::Last() is the angle that passed;
    // when the function answers false, both were made, and the callers quote them as Why::Last(2)
    // and Why::Last().
    return WHY_ANSWER(ObjectReference::GetHeadingAngle(struck, player)) > limit ||
           WHY_ANSWER(ObjectReference::GetHeadingAngle(struck, player)) < -limit;
}

bool WearsExemption(uint32_t player) {
    return WHY_ANSWER(Actor::WornHasKeyword(player, Game::GetForm(exemptionKeyword)));
}

// Four gates come first: skill, sneaking, stamina, and a foe who is not blocking. After them a
// staggered foe is pushed for stamina, one at health fraction 0 or less is pushed for free, and
// any other is left alone.
void TryUppercut(uint32_t player, uint32_t struck, const Settings& s, float healthFraction,
                 float uppercutStaminaCost) {
    if (!SkillExceeds(player, s.uppercutSkillRequirement)) {
        WHY(uppercut, notDone, "skill too low",
            "One-Handed {} is not above the requirement {} (uppercutSkillRequirement)", Why::Last(),
            Why::Whole(s.uppercutSkillRequirement));
        return;
    }
    if (!WHY_ANSWER(Actor::IsSneaking(player))) {
        WHY(uppercut, notDone, "not sneaking",
            "the player is not sneaking (IsSneaking answered {})", Why::Last());
        return;
    }
    // Any stamina above 0 is enough; it is not compared with uppercutStaminaCost, so 1 point left
    // passes even when the cost is 20. Written as a negated test, it also turns away a value that
    // is not a number.
    if (!(WHY_ANSWER(Actor::GetActorValue(player, "stamina")) > 0.0f)) {
        WHY(uppercut, notDone, "no stamina",
            "the player has no stamina left (stamina {} is not above 0)", Why::Last());
        return;
    }
    if (IsSet(WHY_ANSWER(IsBlocking(struck)))) {
        WHY(uppercut, notDone, "foe blocking", "the foe is blocking (IsBlocking answered {})",
            Why::Last());
        return;
    }

    // Stagger is tested before the killing blow, so a staggered foe at health fraction 0 takes
    // this branch: the strong force, and the stamina is charged.
    if (IsSet(WHY_ANSWER(IsStaggered(struck)))) {
        Actor::DamageActorValue(player, "stamina", uppercutStaminaCost);
        int32_t force =
            healthFraction <= healthSplit ? s.uppercutStrongKnockback : s.uppercutWeakKnockback;
        ObjectReference::PushActorAway(player, struck, static_cast<float>(force));
        // The calls since the stagger test are not wrapped in WHY_ANSWER, so Why::Last() is still
        // IsStaggered's answer. Both texts take the same five values in the same order.
        WHY(uppercut, done, "staggered foe pushed",
            healthFraction <= healthSplit
                ? "pushed the staggered foe away with force {} (uppercutStrongKnockback: health "
                  "fraction {} is at most {}; IsStaggered answered {}), for {} stamina"
                : "pushed the staggered foe away with force {} (uppercutWeakKnockback: health "
                  "fraction {} is not at most {}; IsStaggered answered {}), for {} stamina",
            Why::Whole(force), Why::Number(healthFraction), Why::Number(healthSplit), Why::Last(),
            Why::Number(uppercutStaminaCost));
    } else if (healthFraction <= 0.0f) {
        // The killing blow throws with the weak force and costs no stamina.
        ObjectReference::PushActorAway(player, struck, static_cast<float>(s.uppercutWeakKnockback));
        WHY(uppercut, done, "killing blow",
            "the killing blow pushed the foe away with force {} (health fraction {}, not "
            "staggered), for no stamina",
            Why::Whole(s.uppercutWeakKnockback), Why::Number(healthFraction));
    } else {
        WHY(uppercut, notDone, "foe not staggered",
            "the foe is not staggered (IsStaggered answered {}) and its health fraction {} is "
            "above 0",
            Why::Last(), Why::Number(healthFraction));
    }
}

// At most one weapon: the one of hand flag false, else the one of hand flag true.
void UnequipOneWeapon(uint32_t struck) {
    if (Actor::GetEquippedWeapon(struck, rightHandWeapon) != 0) {
        // The weapon is asked for again so that the handle passed on is the one Why::Last()
        // reports. The two false flags leave the foe free to equip it again and let the game show
        // its usual message.
        Actor::UnequipItem(struck, WHY_ANSWER(Actor::GetEquippedWeapon(struck, rightHandWeapon)),
                           false, false);
        WHY(powerAttack, done, "disarmed", "took the foe's weapon {}", Why::Last());
    } else if (Actor::GetEquippedWeapon(struck, leftHandWeapon) != 0) {
        Actor::UnequipItem(struck, WHY_ANSWER(Actor::GetEquippedWeapon(struck, leftHandWeapon)),
                           false, false);
        WHY(powerAttack, done, "disarmed", "took the foe's weapon {} (hand flag true)",
            Why::Last());
    } else {
        WHY(powerAttack, notDone, "no weapon to take",
            "no disarm: the foe holds no weapon (GetEquippedWeapon answered none in both hands)");
    }
}

// The skill, power attack and health gates guard the whole move. The disarm in the middle is
// optional: whatever comes of it, the area knock follows.
void TryPowerAttack(uint32_t player, uint32_t struck, const Settings& s, float healthFraction) {
    if (!SkillExceeds(player, s.powerAttackSkillRequirement)) {
        WHY(powerAttack, notDone, "skill too low",
            "One-Handed {} is not above the requirement {} (powerAttackSkillRequirement)",
            Why::Last(), Why::Whole(s.powerAttackSkillRequirement));
        return;
    }
    if (!IsSet(WHY_ANSWER(IsPowerAttacking(player)))) {
        WHY(powerAttack, notDone, "no power attack",
            "the player is not power attacking (IsPowerAttacking answered {})", Why::Last());
        return;
    }
    // A blow that leaves the foe at 0 brings neither the disarm nor the area knock.
    if (!(healthFraction > 0.0f)) {
        WHY(powerAttack, notDone, "foe's health at 0",
            "the foe's health fraction {} is not above 0", Why::Number(healthFraction));
        return;
    }

    if (WHY_ANSWER(Actor::IsWeaponDrawn(struck))) {
        // A held shield guards the weapon unless the foe is blocking with it. Without a shield
        // IsBlocking is not asked, so the else branch is reached only after both questions, which
        // is why its text can quote the shield as Why::Last(2).
        if (WHY_ANSWER(Actor::GetEquippedShield(struck)) == 0 ||
            IsSet(WHY_ANSWER(IsBlocking(struck)))) {
            UnequipOneWeapon(struck);
        } else {
            WHY(powerAttack, notDone, "shield held, not blocking",
                "no disarm: the foe holds the shield {} and does not block (IsBlocking answered "
                "{})",
                Why::Last(2), Why::Last());
        }
    } else {
        WHY(powerAttack, notDone, "foe's weapon not drawn",
            "no disarm: the foe's weapon is not drawn (IsWeaponDrawn answered {})", Why::Last());
    }
    ObjectReference::KnockAreaEffect(player, areaKnockMagnitude, areaKnockRadius);
    WHY(powerAttack, done, "area knock", "knocked back everyone around (magnitude {}, radius {})",
        Why::Number(areaKnockMagnitude), Why::Number(areaKnockRadius));
}

// There is no skill gate at the front: shield and weapon each have their own requirement further
// down, and failing one does not stop the other.
void TryRearDisarm(uint32_t player, uint32_t struck, const Settings& s) {
    if (!IsSet(WHY_ANSWER(IsPowerAttacking(player)))) {
        WHY(rearDisarm, notDone, "no power attack",
            "the player is not power attacking (IsPowerAttacking answered {})", Why::Last());
        return;
    }
    if (!WHY_ANSWER(Actor::IsWeaponDrawn(struck))) {
        WHY(rearDisarm, notDone, "foe's weapon not drawn",
            "the foe's weapon is not drawn (IsWeaponDrawn answered {})", Why::Last());
        return;
    }
    if (!HeadingBeyond(struck, player, rearWindow)) {
        WHY(rearDisarm, notDone, "not from behind",
            "the foe sees you at {}, then {}: the rear window starts beyond {} to either side",
            Why::Degrees(Why::Last(2)), Why::Degrees(Why::Last()), Why::Degrees(rearWindow));
        return;
    }

    if (SkillExceeds(player, s.rearShieldDisarmSkillRequirement)) {
        // Equipment is asked for anew here, since TryPowerAttack may already have unequipped a
        // weapon in this same blow.
        if (WHY_ANSWER(Actor::GetEquippedShield(struck)) != 0) {
            ObjectReference::DropObject(struck, WHY_ANSWER(Actor::GetEquippedShield(struck)),
                                        dropCount);
            WHY(rearDisarm, done, "shield dropped", "the foe dropped the shield {}", Why::Last());
        } else {
            WHY(rearDisarm, notDone, "no shield",
                "no shield to drop (GetEquippedShield answered {})", Why::Last());
        }
    } else {
        WHY(rearDisarm, notDone, "skill too low for the shield",
            "no shield dropped: One-Handed {} is not above the requirement {} "
            "(rearShieldDisarmSkillRequirement)",
            Why::Last(), Why::Whole(s.rearShieldDisarmSkillRequirement));
    }
    if (SkillExceeds(player, s.rearWeaponDisarmSkillRequirement)) {
        // Only hand flag false is looked at; unlike UnequipOneWeapon, there is no second try with
        // the other hand.
        if (WHY_ANSWER(Actor::GetEquippedWeapon(struck, rightHandWeapon)) != 0) {
            ObjectReference::DropObject(
                struck, WHY_ANSWER(Actor::GetEquippedWeapon(struck, rightHandWeapon)), dropCount);
            WHY(rearDisarm, done, "weapon dropped", "the foe dropped the weapon {}", Why::Last());
        } else {
            WHY(rearDisarm, notDone, "no weapon",
                "no weapon to drop in hand flag false (GetEquippedWeapon answered {})",
                Why::Last());
        }
    } else {
        WHY(rearDisarm, notDone, "skill too low for the weapon",
            "no weapon dropped: One-Handed {} is not above the requirement {} "
            "(rearWeaponDisarmSkillRequirement)",
            Why::Last(), Why::Whole(s.rearWeaponDisarmSkillRequirement));
    }
}

// Needs no power attack. A blow from behind counts too: an angle of 160 is beyond both 150 and 70,
// so one blow can disarm and add this damage.
void TrySideAttack(uint32_t player, uint32_t struck, const Settings& s) {
    if (!SkillExceeds(player, s.sideAttackSkillRequirement)) {
        WHY(sideAttack, notDone, "skill too low",
            "One-Handed {} is not above the requirement {} (sideAttackSkillRequirement)",
            Why::Last(), Why::Whole(s.sideAttackSkillRequirement));
        return;
    }
    if (!HeadingBeyond(struck, player, sideWindow)) {
        WHY(sideAttack, notDone, "not from the side",
            "the foe sees you at {}, then {}: the side window starts beyond {} to either side",
            Why::Degrees(Why::Last(2)), Why::Degrees(Why::Last()), Why::Degrees(sideWindow));
        return;
    }
    // A flat amount from the settings, whatever the angle or the foe's health.
    Actor::DamageActorValue(struck, "health", static_cast<float>(s.sideAttackBonusDamage));
    WHY(sideAttack, done, "side damage",
        "took {} health from the foe (sideAttackBonusDamage; the foe sees you at {})",
        Why::Whole(s.sideAttackBonusDamage), Why::Degrees(Why::Last()));
}

}  // namespace

void ApplyHitEffects(uint32_t player, uint32_t struck, const Settings& settings, bool& hitLatched) {
    // Read once, before any move acts, so the uppercut and the power attack judge the foe by the
    // same value even after a push.
    float healthFraction = Actor::GetActorValuePercentage(struck, "health");
    WHY(blow, done, "blow", "blow lands on {}, health fraction {}", Why::Handle(struck),
        Why::Number(healthFraction));
    // Comes before the moves, whose skill tests read the skill afresh, so a gain from this blow
    // can already count for it. It also comes before the exemption test, so an exempt player still
    // gains skill.
    Game::AdvanceSkill("oneHanded", static_cast<float>(settings.skillGainRate));
    WHY(skillGain, done, "skill advanced", "One-Handed advanced by {} (skillGainRate)",
        Why::Whole(settings.skillGainRate));
    // Set before the exemption can return, so a blow that tries no move is latched as well. It is
    // only ever set here; clearing it is left to the caller.
    hitLatched = true;
    if (WearsExemption(player)) {
        WHY(exemption, done, "exemption worn",
            "the player wears the exemption keyword (WornHasKeyword answered {}): no move is "
            "tried",
            Why::Last());
        return;
    }
    WHY(exemption, notDone, "no exemption",
        "the player wears no exemption keyword (WornHasKeyword answered {})", Why::Last());

    // Scales with the health the foe has now, not its maximum: health 40 and a setting of 2 give
    // 80. The product is formed in double and then rounded to float. It is worked out for each
    // blow that gets this far, but charged only for a staggered foe.
    float uppercutStaminaCost =
        Rounded(AsDouble(Actor::GetActorValue(struck, "health")) *
                static_cast<double>(settings.uppercutStaminaCostPerRemainingEnemyHealth));

    // The order matters because the engine's state changes between moves: each asks its own
    // questions again after the one before has acted.
    TryUppercut(player, struck, settings, healthFraction, uppercutStaminaCost);
    TryPowerAttack(player, struck, settings, healthFraction);
    TryRearDisarm(player, struck, settings);
    TrySideAttack(player, struck, settings);
}
