// The plugin's settings keys as a scenario names them: those of the plugin's
// own table, in the order the plugin reads them (IsSettingKey is the
// table's own).
#pragma once

#include <string>
#include <vector>

#include "rules/SettingsTable.h"

namespace Stage {

std::vector<std::string> SettingKeyNames();

}  // namespace Stage
