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

// Reads the keys of the section "main" of brawlrune.ini beside the plugin
// library (absent keys read 0) and derives the four values.
Settings ReadSettings();

// Fills the four derived values from the integer settings.
void DeriveSettingValues(Settings& settings);
