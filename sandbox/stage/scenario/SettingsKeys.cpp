/*
 * Reads the plugin's own settingKeys table afresh on each call, so a key added there is known here
 * without a second list.
 */
#include "sandbox/stage/scenario/SettingsKeys.h"

#include "rules/SettingsTable.h"

namespace Stage {

std::vector<std::string> SettingKeyNames() {
    std::vector<std::string> names;
    for (const SettingKey& key : settingKeys) names.emplace_back(key.name);
    return names;
}

bool IsSettingKey(const std::string& key) {
    for (const SettingKey& known : settingKeys)
        if (key == known.name) return true;
    return false;
}

}  // namespace Stage
