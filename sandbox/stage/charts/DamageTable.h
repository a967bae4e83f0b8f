// The damage-curve view for tuning: the real plugin recalibrates the player's
// "unarmedDamage" over the One-Handed skill from 0 to 100, for every armsman
// perk case with and without the racial claws; the values are the ones the
// plugin sets, printed as a table and drawn as an SVG chart.
#pragma once

#include <cstdio>
#include <string>

namespace Stage {

// Runs the already registered script pass by pass; the chart names the
// settings file `settings`. Returns the exit status: 0, 1 when the plugin did
// not set a value where it should have or broke the engine contract, 3 when
// the chart cannot be written.
int RunDamageTable(const std::string& svgPath, const std::string& settings, std::FILE* out);

}  // namespace Stage
