// Reads a scenario file. Every problem is reported as "FILE:LINE: problem";
// no input, however broken, does more than that.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "sandbox/stage/scenario/Scenario.h"

namespace Stage {

using ScenarioResult = std::variant<Scenario, ScenarioError>;

// `file` names the scenario in errors and is the folder that "ini FILE" is found from.
ScenarioResult ParseScenario(const std::string& file, std::string_view text);
ScenarioResult ReadScenario(const std::string& file);

}  // namespace Stage
