// The plugin's 20 settings keys as the check knows them: the field each
// fills, the line the archive ships for it, the nearest one to a misspelt
// name, and what a key code means to a player.
#pragma once

#include <cstddef>
#include <string>

#include "rules/Settings.h"

namespace Check {

struct SettingKey {
    const char* name;
    int32_t Settings::*field;  // none for calibrateKey (a byte) and the unused three
    bool unused;
};

// In the order the plugin reads them.
constexpr size_t settingKeyCount = 20;
extern const SettingKey settingKeys[settingKeyCount];

bool IsSettingKey(const std::wstring& name);

// "skillGainRate=5": the key's line in the shipped brawlrune.ini; empty when
// it has none.
std::wstring ShippedLineOf(const char* key);

// The Windows virtual-key code's key, as a player knows it ("F7"); empty when
// it has no common name.
std::wstring KeyName(int code);

// The known key nearest to `key` by the number of letters to change, add or
// remove (capital or small alike), when at most maxKeyEdits; else empty. Of
// two as near, the one the plugin reads first.
constexpr size_t maxKeyEdits = 3;
std::wstring NearestKey(const std::wstring& key);

}  // namespace Check
