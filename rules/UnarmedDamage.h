// The arithmetic of the unarmed damage, apart from the game: what the
// recalibration sets, from the facts it has gathered and the settings. Tools
// and tests call these same functions for the same bits.
#pragma once

#include "rules/Settings.h"

// What the recalibration has learnt of the player before it computes.
struct UnarmedDamageFacts {
    float oneHandedSkill = 0.0f;
    float armsmanFraction = 0.0f;  // 0 until the armsman gate perk has been found
    bool racialEffectOn = false;   // the Khajit claws
};

// The armsman fraction of a rank perk of the given weight (1 to 4): the
// per-rank fraction times the weight plus the first-rank fraction, rounded
// once. With the gate perk alone the fraction is firstRankFraction.
float ArmsmanRankFraction(const Settings& settings, int weight);

// The armsman fraction of a player of that rank (ArmsmanRankOfWeight) since
// the start: 0 at rank 0, firstRankFraction at rank 1 (the gate perk alone),
// and the rank perk's fraction above.
float ArmsmanFractionAtRank(const Settings& settings, int rank);

// The single-precision "unarmedDamage": the start (damageAt0, less 12 plus
// KhajitBonus with the racial effect), plus the skill term, plus the armsman
// bonus taken on the magnitude.
float UnarmedDamage(const UnarmedDamageFacts& facts, const Settings& settings);
