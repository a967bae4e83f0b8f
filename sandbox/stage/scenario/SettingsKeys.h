// The plugin's 20 settings keys, in the order the plugin reads them.
#pragma once

#include <string>

namespace Stage {

constexpr int settingCount = 20;
extern const char* const settingKeys[settingCount];

bool IsSettingKey(const std::string& key);

}  // namespace Stage
