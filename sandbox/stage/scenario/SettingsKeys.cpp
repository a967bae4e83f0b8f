/*
 * Lists the names in the plugin's settingKeys table as strings, in table order.
 */
#include "sandbox/stage/scenario/SettingsKeys.h"

namespace Stage {

std::vector<std::string> SettingKeyNames() {
    std::vector<std::string> names;
    for (const SettingKey& key : settingKeys) names.emplace_back(key.name);
    return names;
}

}  // namespace Stage
