// Where a blow counts, in game units and degrees. The struck-actor search
// probes four circles around the player, offset along the world's x and y
// axes whatever way the player faces, and takes an actor that lies ahead of
// the player; the hit effects count a blow as one from the side or from
// behind by the angle at which the struck actor sees the player. The rules
// and the sandbox's picture of the moves use these same values.
#pragma once

// Each probe centre lies this far from the player, along x or along y.
constexpr double probeOffset = 80.0;
// The radius of the two probes offset along x, and of the two along y.
constexpr float probeRadiusAlongX = 78.0f;
constexpr float probeRadiusAlongY = 75.0f;
// An actor is struck only strictly inside this many degrees to either side of
// the player's heading.
constexpr float headingWindow = 23.0f;
// The struck actor sees the player beyond sideWindow degrees to either side:
// a blow from the side; beyond rearWindow: a blow from behind (which is also
// one from the side).
constexpr float sideWindow = 70.0f;
constexpr float rearWindow = 150.0f;
