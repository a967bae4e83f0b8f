// Every key of brawlrune.ini, in the order the plugin reads them: the field
// it fills, the value the archive ships, whether this version uses it, and
// what it does. The plugin's reader, the install check, the sandbox and the
// tests take the keys from here; the archive's brawlrune.ini and the README's
// settings table are held equal to it by a test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "rules/Settings.h"

enum class SettingUse {
    Whole,    // kept as read
    KeyCode,  // kept as its low 8 bits, a virtual-key code
    Unused,   // read like the others and not kept: no rule of this version takes it
};

struct SettingKey {
    const char* name;
    int32_t Settings::*field;  // none for the key code, which is a byte of its own
    int32_t shipped;           // the value of the archive's brawlrune.ini
    SettingUse use;
    const char* meaning;  // as a player reads it
    const char* unit;     // "—" for an unused key
};

inline constexpr SettingKey settingKeys[] = {
    {"calibrateKey", nullptr, 118, SettingUse::KeyCode,
     "key that recalibrates the unarmed damage while held (it also recalibrates by itself "
     "whenever One-Handed changes)",
     "Windows virtual-key code"},
    {"unarmedDamageAt0Skill", &Settings::unarmedDamageAt0Skill, 4, SettingUse::Whole,
     "unarmed damage at One-Handed 0, before perk bonuses", "damage"},
    {"unarmedDamageAt100Skill", &Settings::unarmedDamageAt100Skill, 24, SettingUse::Whole,
     "the same at One-Handed 100; the damage grows in a straight line between", "damage"},
    {"KhajitBonus", &Settings::KhajitBonus, 14, SettingUse::Whole,
     "with the Khajit claws, 12 is taken off the damage and this added", "damage"},
    {"bonusPercentPerArmsmanRank", &Settings::bonusPercentPerArmsmanRank, 10, SettingUse::Whole,
     "Armsman bonus for each rank above the first (five ranks in all)", "percent"},
    {"extraBonusPercentForFirstArmsmanRank", &Settings::extraBonusPercentForFirstArmsmanRank, 10,
     SettingUse::Whole, "Armsman bonus of the first rank", "percent"},
    {"skillGainRate", &Settings::skillGainRate, 5, SettingUse::Whole,
     "One-Handed advance for each landed blow", "skill-use points"},
    {"unarmedBackstab", &Settings::unarmedBackstab, 1, SettingUse::Whole,
     "1: sneak attacks with fists ×6 with the sneak-attack perk; else ×3", "switch"},
    {"uppercutSkillRequirement", &Settings::uppercutSkillRequirement, 25, SettingUse::Whole,
     "skill for the sneaking uppercut", "skill level"},
    {"uppercutStaminaCostPerRemainingEnemyHealth",
     &Settings::uppercutStaminaCostPerRemainingEnemyHealth, 1, SettingUse::Whole,
     "stamina the uppercut on a staggered foe costs per point of the foe's health",
     "stamina per health"},
    {"uppercutStaggerStaminaCostPerRemainingEnemyHealth",
     &Settings::uppercutStaggerStaminaCostPerRemainingEnemyHealth, 0, SettingUse::Unused,
     "not used by this version", "—"},
    {"uppercutWeakKnockback", &Settings::uppercutWeakKnockback, 4, SettingUse::Whole,
     "push of the uppercut on a staggered foe above half health, and of the knock-out blow",
     "push force"},
    {"uppercutStrongKnockback", &Settings::uppercutStrongKnockback, 10, SettingUse::Whole,
     "push of the uppercut on a staggered foe at half health or less", "push force"},
    {"uppercutFinisherKnockback", &Settings::uppercutFinisherKnockback, 0, SettingUse::Unused,
     "not used by this version", "—"},
    {"sideAttackSkillRequirement", &Settings::sideAttackSkillRequirement, 40, SettingUse::Whole,
     "skill for the side attack", "skill level"},
    {"sideAttackBonusDamage", &Settings::sideAttackBonusDamage, 10, SettingUse::Whole,
     "extra health a side attack takes", "health"},
    {"powerAttackSkillRequirement", &Settings::powerAttackSkillRequirement, 50, SettingUse::Whole,
     "skill for the power-attack knock-back and disarm", "skill level"},
    {"powerAttackKnockback", &Settings::powerAttackKnockback, 0, SettingUse::Unused,
     "not used by this version", "—"},
    {"rearShieldDisarmSkillRequirement", &Settings::rearShieldDisarmSkillRequirement, 60,
     SettingUse::Whole, "skill for a power attack from behind to drop the foe's shield",
     "skill level"},
    {"rearWeaponDisarmSkillRequirement", &Settings::rearWeaponDisarmSkillRequirement, 75,
     SettingUse::Whole, "skill for a power attack from behind to drop the foe's weapon",
     "skill level"},
};

inline constexpr size_t settingKeyCount = std::size(settingKeys);

inline constexpr int32_t keyCodeMask = 0xFF;

// Keeps `value`, read for `key`, where the plugin keeps it: in the key's
// field, as its low 8 bits for the key code, or nowhere for an unused key.
inline void KeepSetting(Settings& settings, const SettingKey& key, int32_t value) {
    switch (key.use) {
    case SettingUse::Whole: settings.*key.field = value; break;
    case SettingUse::KeyCode:
        settings.calibrateKey = static_cast<uint8_t>(value & keyCodeMask);
        break;
    case SettingUse::Unused: break;
    }
}

// The settings from read(key) for each key of the table in its order, kept
// as the plugin keeps them, and the values derived from them.
template <typename Read>
Settings SettingsFrom(Read read) {
    Settings settings;
    for (const SettingKey& key : settingKeys) KeepSetting(settings, key, read(key));
    DeriveSettingValues(settings);
    return settings;
}

// Whether `name` is one of the table's keys, letter for letter (a
// scenario's setting, a key the sandbox writes).
constexpr bool IsSettingKey(std::string_view name) {
    for (const SettingKey& key : settingKeys)
        if (name == key.name) return true;
    return false;
}

// The key that names the calibrate key.
constexpr const SettingKey& CalibrateKeySetting() {
    for (const SettingKey& key : settingKeys)
        if (key.use == SettingUse::KeyCode) return key;
    return settingKeys[0];
}
static_assert(CalibrateKeySetting().use == SettingUse::KeyCode, "one key names the calibrate key");
