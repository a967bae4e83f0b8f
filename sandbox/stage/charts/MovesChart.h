// A picture of where a blow counts, seen from above and drawn from the rules'
// own geometry: the probe circles and the window ahead of the player that
// decide which foe is struck, and the side and rear windows around the struck
// foe that decide the side attack and the rear disarm.
#pragma once

#include <cstdio>
#include <string>

namespace Stage {

// The picture as SVG text.
std::string MovesChart();

// Writes the picture to `path` (as the caller named it) and says so on `out`.
// 0 when it is written, 3 when it cannot be (the reason goes to stderr).
int RunMovesChart(const std::string& path, std::FILE* out);

}  // namespace Stage
