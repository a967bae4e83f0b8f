// The plugin's settings keys as the check uses them (the table itself is the
// plugin's, rules/SettingsTable.h): the line the archive ships for each, the
// nearest one to a misspelt name, and what a key code means to a player.
#pragma once

#include <cstddef>
#include <string>

#include "rules/SettingsTable.h"

namespace Check {

// "KEY=VALUE": the key's line as the archive's brawlrune.ini ships it; empty
// for a name that is no key.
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
