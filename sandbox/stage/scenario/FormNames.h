// The game forms the plugin tests, by the names a scenario may give them
// instead of their ids: "perk sneak-attack" is "perk 00058210".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Stage {

// The armsman perk of each rank, 1 to 5: rank 1 is the perk that opens the
// line, ranks 2 to 5 the perks of weight 1 to 4.
constexpr int armsmanRankCount = 5;
inline constexpr int32_t armsmanRankPerks[armsmanRankCount] = {0x00079343, 0x00079342, 0x00079344,
                                                               0x00079345, 0x000BABE4};

// A form id of 8 hex digits (with or without 0x), or a form's name.
std::optional<int32_t> ParseForm(const std::string& word);
std::vector<std::string> FormNames();

}  // namespace Stage
