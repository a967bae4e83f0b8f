#include "sandbox/stage/scenario/SettingsKeys.h"

namespace Stage {

const char* const settingKeys[settingCount] = {
    "calibrateKey",
    "unarmedDamageAt0Skill",
    "unarmedDamageAt100Skill",
    "KhajitBonus",
    "bonusPercentPerArmsmanRank",
    "extraBonusPercentForFirstArmsmanRank",
    "skillGainRate",
    "unarmedBackstab",
    "uppercutSkillRequirement",
    "uppercutStaminaCostPerRemainingEnemyHealth",
    "uppercutStaggerStaminaCostPerRemainingEnemyHealth",
    "uppercutWeakKnockback",
    "uppercutStrongKnockback",
    "uppercutFinisherKnockback",
    "sideAttackSkillRequirement",
    "sideAttackBonusDamage",
    "powerAttackSkillRequirement",
    "powerAttackKnockback",
    "rearShieldDisarmSkillRequirement",
    "rearWeaponDisarmSkillRequirement",
};

bool IsSettingKey(const std::string& key) {
    for (const char* known : settingKeys)
        if (key == known) return true;
    return false;
}

}  // namespace Stage
