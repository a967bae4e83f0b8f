// The settings read at a given path, in a file of their own: the plugin does
// not link it.
#include "rules/IniFile.h"
#include "rules/Settings.h"
#include "rules/SettingsTable.h"

Settings ReadSettingsAt(const wchar_t* path, int32_t* valuesRead) {
    size_t at = 0;
    return SettingsFrom([&](const SettingKey& key) {
        int32_t value = ReadIniIntAt(path, settingsSection, key.name, absentKeyValue);
        if (valuesRead) valuesRead[at] = value;
        ++at;
        return value;
    });
}
