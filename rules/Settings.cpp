#include "rules/Settings.h"

#include "rules/IniFile.h"
#include "rules/Single.h"

namespace {

constexpr int32_t absentKeyValue = 0;
constexpr int32_t keyCodeMask = 0xFF;
constexpr double percent = 100.0;
constexpr double skillPointsFrom0To100 = 100.0;

int32_t ReadSetting(const char* key) {
    return ReadIniInt(settingsFileName, settingsSection, key, absentKeyValue);
}

}  // namespace

Settings ReadSettings() {
    Settings s;
    s.calibrateKey = static_cast<uint8_t>(ReadSetting("calibrateKey") & keyCodeMask);
    s.unarmedDamageAt0Skill = ReadSetting("unarmedDamageAt0Skill");
    s.unarmedDamageAt100Skill = ReadSetting("unarmedDamageAt100Skill");
    s.KhajitBonus = ReadSetting("KhajitBonus");
    s.bonusPercentPerArmsmanRank = ReadSetting("bonusPercentPerArmsmanRank");
    s.extraBonusPercentForFirstArmsmanRank = ReadSetting("extraBonusPercentForFirstArmsmanRank");
    s.skillGainRate = ReadSetting("skillGainRate");
    s.unarmedBackstab = ReadSetting("unarmedBackstab");
    s.uppercutSkillRequirement = ReadSetting("uppercutSkillRequirement");
    s.uppercutStaminaCostPerRemainingEnemyHealth =
        ReadSetting("uppercutStaminaCostPerRemainingEnemyHealth");
    // No rule takes the three values that are read without being kept.
    ReadSetting("uppercutStaggerStaminaCostPerRemainingEnemyHealth");
    s.uppercutWeakKnockback = ReadSetting("uppercutWeakKnockback");
    s.uppercutStrongKnockback = ReadSetting("uppercutStrongKnockback");
    ReadSetting("uppercutFinisherKnockback");
    s.sideAttackSkillRequirement = ReadSetting("sideAttackSkillRequirement");
    s.sideAttackBonusDamage = ReadSetting("sideAttackBonusDamage");
    s.powerAttackSkillRequirement = ReadSetting("powerAttackSkillRequirement");
    ReadSetting("powerAttackKnockback");
    s.rearShieldDisarmSkillRequirement = ReadSetting("rearShieldDisarmSkillRequirement");
    s.rearWeaponDisarmSkillRequirement = ReadSetting("rearWeaponDisarmSkillRequirement");
    DeriveSettingValues(s);
    return s;
}

void DeriveSettingValues(Settings& s) {
    s.perRankFraction = Rounded(static_cast<double>(s.bonusPercentPerArmsmanRank) / percent);
    s.firstRankFraction =
        Rounded(static_cast<double>(s.extraBonusPercentForFirstArmsmanRank) / percent);
    s.damageAt0 = static_cast<float>(s.unarmedDamageAt0Skill);
    s.damagePerSkillPoint =
        Rounded((static_cast<double>(s.unarmedDamageAt100Skill) - Wide(s.damageAt0)) /
                skillPointsFrom0To100);
}
