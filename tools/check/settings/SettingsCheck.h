// The settings file as the plugin will read it: where it is looked for, the
// value of each key, and every line that is not what it seems
// (a key missing, written twice or in another section, a second [main], a
// line without a name or without '=', a text that is no whole number, a key
// the plugin does not know), each named by its line.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "rules/Settings.h"
#include "tools/check/install/Move.h"
#include "tools/check/report/Report.h"
#include "tools/check/settings/SettingsKeys.h"

namespace Check {

// Each key's value in the file at `path` as GetPrivateProfileIntW reads it
// (0 where it is missing), in the order of the plugin's table.
using WrittenValues = std::array<int32_t, settingKeyCount>;
WrittenValues WrittenValuesAt(const std::wstring& path);

// Reads the settings from the file at iniPath as the plugin reads them and
// reports on that file. `readFrom`, when given, is a copy of its bytes at a
// path the profile functions read (ShortCopy). `unread`: the files that look
// like the player's edit of it and that the plugin does not read
// (install/SettingsFiles.h); `moves`, when given, gets the moves that put
// the newest of them in its place.
Settings CheckSettings(const std::wstring& iniPath, const std::wstring& gameFolder, Report& report,
                       const std::wstring& readFrom = L"",
                       const std::vector<std::wstring>& unread = {}, Moves* moves = nullptr);

// Of findings of one kind about lines of the file, the first this many are
// shown, then how many more there are.
constexpr size_t shownPerKind = 5;

}  // namespace Check
