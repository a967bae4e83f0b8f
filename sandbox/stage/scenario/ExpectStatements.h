// The effects an expectation names: "blow lands on bandit", "bandit loses 10
// health", "unarmedDamage 29.92".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sandbox/stage/scenario/Scenario.h"

namespace Stage {

// Reads words[first..] as one expected effect, with an optional "no" before
// it. Returns the problem, or nothing when `expectation` holds it.
std::optional<std::string> ParseExpectedEffect(const std::vector<std::string>& words, size_t first,
                                               Expectation& expectation);

// An effect in the words of an expectation, its open parts left out.
std::string EffectText(const Effect& effect);

}  // namespace Stage
