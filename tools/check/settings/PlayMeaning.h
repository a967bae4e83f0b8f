// What the settings mean in play, worked out with the plugin's own
// arithmetic: the unarmed damage over the One-Handed skill, the skill above
// which each move unlocks, and warnings where the values work against the
// player.
#pragma once

#include "rules/Settings.h"
#include "tools/check/report/Report.h"

namespace Check {

// The skill stops at this level in play; a requirement must be exceeded, so
// one of this level or more is never met.
constexpr int topSkill = 100;

// exact: each damage as the bits of its single instead of two decimals.
void DescribePlay(const Settings& settings, bool exact, Report& report);

}  // namespace Check
