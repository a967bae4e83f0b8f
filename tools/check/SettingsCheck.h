// The settings file as the plugin will read it: where it is looked for, the
// value of each of the 20 keys, and every line that is not what it seems
// (a key missing, written twice or in another section, a second [main], a
// line without a name or without '=', a text that is no whole number, a key
// the plugin does not know), each named by its line.
#pragma once

#include <string>

#include "rules/Settings.h"
#include "tools/check/Report.h"
#include "tools/check/SettingsKeys.h"

namespace Check {

// Reports on the settings file at iniPath and returns the settings the
// plugin reads from it, by the Windows call the plugin's reader makes.
Settings CheckSettings(const std::wstring& iniPath, const std::wstring& gameFolder, Report& report);

// Of findings of one kind about lines of the file, the first this many are
// shown, then how many more there are.
constexpr size_t shownPerKind = 5;

}  // namespace Check
