// The settings file as the plugin will read it: where it is looked for, the
// value of each of the 20 keys, and what in the file is not what it seems
// (a key missing, in another section, a text that is no whole number, a key
// the plugin does not know).
#pragma once

#include <string>

#include "rules/Settings.h"
#include "tools/check/Report.h"

namespace Check {

// The settings the plugin's reader gives from the file at `path`: for each
// key the profile call the plugin makes, kept in its field as the plugin
// keeps it, and the derived values. (The plugin's own reader reads beside the
// module that runs it: for the check that is its own folder, at a path 6
// characters longer than the plugin's, and a settings file given stands
// elsewhere.)
Settings ReadSettingsAt(const std::wstring& path);

// Reads the settings from the file at iniPath as the plugin reads them and
// reports on that file.
Settings CheckSettings(const std::wstring& iniPath, const std::wstring& gameFolder, Report& report);

// The Windows virtual-key code's key, as a player knows it ("F7"); empty when
// it has no common name.
std::wstring KeyName(int code);

// The known key nearest to `key` by the number of letters to change, add or
// remove (capital or small alike), when at most maxKeyEdits; else empty.
constexpr size_t maxKeyEdits = 3;
std::wstring NearestKey(const std::wstring& key);

}  // namespace Check
