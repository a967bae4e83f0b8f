// The plugin's settings keys as a scenario names them: those of the plugin's
// own table, in the order the plugin reads them.
#pragma once

#include <string>
#include <vector>

namespace Stage {

std::vector<std::string> SettingKeyNames();

bool IsSettingKey(const std::string& key);

}  // namespace Stage
