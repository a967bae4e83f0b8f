// The damage-curve view for tuning: the real plugin recalibrates the player's
// "unarmedDamage" over the One-Handed skill from 0 to 100, for every armsman
// perk case with and without the racial claws; the values are the ones the
// plugin sets, printed as a table and drawn as an SVG chart.
#pragma once

#include <cstdio>
#include <string>

namespace Stage {

// Runs the already registered script pass by pass. Returns the exit code:
// 0, or 1 when the plugin did not set a value where it should have, broke
// the engine contract, or the chart could not be written.
int RunDamageTable(const std::string& svgPath, std::FILE* out);

}  // namespace Stage
