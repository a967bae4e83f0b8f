// The statements about an actor: what a player or actor block holds, and what
// a timeline line says after the actor's name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sandbox/stage/scenario/Scenario.h"

namespace Stage {

// Reads words[first..] as one statement. Returns the problem, or nothing when
// `change` holds the statement.
std::optional<std::string> ParseActorStatement(const std::vector<std::string>& words, size_t first,
                                               Change& change);

// The statement words, for error messages: "value, skill, ...".
std::string ActorStatementList();
std::vector<std::string> ActorStatementWords();

}  // namespace Stage
