// The tunable numbers of the rules, read once from brawlrune.ini when the
// script starts, and the values derived from them.
#pragma once

#include <cstdint>

// One field per key of the file, named as the key, in the order they are read.
struct Settings {
    uint8_t calibrateKey = 0;  // low 8 bits of the value: a virtual-key code
    int32_t unarmedDamageAt0Skill = 0;
    int32_t unarmedDamageAt100Skill = 0;
    int32_t KhajitBonus = 0;
    int32_t bonusPercentPerArmsmanRank = 0;
    int32_t extraBonusPercentForFirstArmsmanRank = 0;
    int32_t skillGainRate = 0;
    int32_t unarmedBackstab = 0;
    int32_t uppercutSkillRequirement = 0;
    int32_t uppercutStaminaCostPerRemainingEnemyHealth = 0;
    int32_t uppercutStaggerStaminaCostPerRemainingEnemyHealth =
        0;  // read; no rule uses it, so it stays 0
    int32_t uppercutWeakKnockback = 0;
    int32_t uppercutStrongKnockback = 0;
    int32_t uppercutFinisherKnockback = 0;  // read; no rule uses it, so it stays 0
    int32_t sideAttackSkillRequirement = 0;
    int32_t sideAttackBonusDamage = 0;
    int32_t powerAttackSkillRequirement = 0;
    int32_t powerAttackKnockback = 0;  // read; no rule uses it, so it stays 0
    int32_t rearShieldDisarmSkillRequirement = 0;
    int32_t rearWeaponDisarmSkillRequirement = 0;

    // Derived once, right after the reads.
    float perRankFraction = 0.0f;
    float firstRankFraction = 0.0f;
    float damageAt0 = 0.0f;
    float damagePerSkillPoint = 0.0f;
};

constexpr const char* settingsFileName = "brawlrune.ini";
constexpr const char* settingsSection = "main";
// What a key the file lacks reads.
constexpr int32_t absentKeyValue = 0;

// Reads the keys of the section "main" of brawlrune.ini beside the plugin
// library (absent keys read 0) and derives the four values.
Settings ReadSettings();

// Reads the same keys in the same order from the file at `path`, as
// ReadSettings reads the file beside the library: for the tools, which read
// a settings file where it stands. When valuesRead is given (room for one
// value per key of the table), each key's value as Windows read it goes there
// in the table's order, the unused keys and the whole key code included.
Settings ReadSettingsAt(const wchar_t* path, int32_t* valuesRead = nullptr);

// Fills the four derived values from the integer settings.
void DeriveSettingValues(Settings& settings);
