// The game forms the plugin tests, by the names a scenario may give them
// instead of their ids: "perk sneak-attack" is the perk sneakAttackPerk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rules/GameForms.h"

namespace Stage {

// The Armsman perk a rank adds to those of the ranks below: the gate perk at
// rank 1, the rank perk above (rules/GameForms.h).
constexpr int32_t ArmsmanPerkAddedAt(int rank) {
    return rank == 1 ? armsmanGatePerk : ArmsmanPerkOfRank(rank);
}

// The form id as a scenario writes it: 8 hex digits.
std::string FormDigits(int32_t form);
// What a form id is, for the errors that expect one: "8 hex digits, like ...".
std::string FormIdForm();

// A form id of 8 hex digits (with or without 0x), or a form's name.
std::optional<int32_t> ParseForm(const std::string& word);
std::vector<std::string> FormNames();

}  // namespace Stage
