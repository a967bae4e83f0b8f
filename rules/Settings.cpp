/*
 * Fills the settings through the shared key table: SettingsFrom calls ReadSetting key by key, then
 * DeriveSettingValues, which needs the integer fields already in place.
 */
#include "rules/Settings.h"

#include "rules/IniFile.h"
#include "rules/SettingsTable.h"
#include "rules/Single.h"

namespace {

constexpr double percent = 100.0;
constexpr double skillPointsFrom0To100 = 100.0;

int32_t ReadSetting(const char* key) {
    return ReadIniInt(settingsFileName, settingsSection, key, absentKeyValue);
}

}  // namespace

Settings ReadSettings() {
    // Every key is read, in the table's order; the unused ones are not kept.
    return SettingsFrom([](const SettingKey& key) { return ReadSetting(key.name); });
}

void DeriveSettingValues(Settings& s) {
    s.perRankFraction = Rounded(static_cast<double>(s.bonusPercentPerArmsmanRank) / percent);
    s.firstRankFraction =
        Rounded(static_cast<double>(s.extraBonusPercentForFirstArmsmanRank) / percent);
    s.damageAt0 = static_cast<float>(s.unarmedDamageAt0Skill);
    // Needs damageAt0 from the line above. Settings 4 and 24 give (24 - 4) / 100 = 0.2 a point.
    s.damagePerSkillPoint =
        Rounded((static_cast<double>(s.unarmedDamageAt100Skill) - AsDouble(s.damageAt0)) /
                skillPointsFrom0To100);
}
