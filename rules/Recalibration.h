#pragma once

#include <cstdint>

#include "rules/Settings.h"

// Sets the player's "unarmedDamage" from the skill, the armsman perks, the
// racial effect and the settings, sets the sneak-attack multiplier, and waits
// one second. Stores the skill in lastOneHandedSkill first; armsmanFraction
// changes only while the player holds the armsman gate perk.
void RecalibrateUnarmedDamage(uint32_t player, float oneHandedSkill, const Settings& settings,
                              float& lastOneHandedSkill, float& armsmanFraction);
