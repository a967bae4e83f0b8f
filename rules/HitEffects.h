#pragma once

#include <cstdint>

#include "rules/Settings.h"

// What a landed blow does: advances the player's "oneHanded" skill, sets
// hitLatched, and, unless the player wears the exemption keyword, tries the
// uppercut, the power attack, the rear disarm and the side attack in turn.
void ApplyHitEffects(uint32_t player, uint32_t struck, const Settings& settings, bool& hitLatched);
