// The check reads a settings file where it stands, not beside itself: the
// values it gives must be the plugin's own reader's on the same file, field
// by field, for files that tell the fields apart.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/ModuleHandle.h"
#include "rules/Settings.h"
#include "tests/rules/Support.h"
#include "tests/support/CaseName.h"
#include "tools/check/settings/SettingsCheck.h"

namespace {

uint32_t Bits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::vector<int64_t> Fields(const Settings& s) {
    return {s.calibrateKey,
            s.unarmedDamageAt0Skill,
            s.unarmedDamageAt100Skill,
            s.KhajitBonus,
            s.bonusPercentPerArmsmanRank,
            s.extraBonusPercentForFirstArmsmanRank,
            s.skillGainRate,
            s.unarmedBackstab,
            s.uppercutSkillRequirement,
            s.uppercutStaminaCostPerRemainingEnemyHealth,
            s.uppercutStaggerStaminaCostPerRemainingEnemyHealth,
            s.uppercutWeakKnockback,
            s.uppercutStrongKnockback,
            s.uppercutFinisherKnockback,
            s.sideAttackSkillRequirement,
            s.sideAttackBonusDamage,
            s.powerAttackSkillRequirement,
            s.powerAttackKnockback,
            s.rearShieldDisarmSkillRequirement,
            s.rearWeaponDisarmSkillRequirement,
            Bits(s.perRankFraction),
            Bits(s.firstRankFraction),
            Bits(s.damageAt0),
            Bits(s.damagePerSkillPoint)};
}

const char* const keys[] = {"calibrateKey",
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
                            "rearWeaponDisarmSkillRequirement"};

// [main] with each key at `first + step * its place`.
std::string Numbered(int first, int step) {
    std::string text = "[main]\r\n";
    int place = 0;
    for (const char* key : keys)
        text += std::string(key) + "=" + std::to_string(first + step * place++) + "\r\n";
    return text;
}

struct FileCase {
    const char* name;
    std::string text;
};

void PrintTo(const FileCase& row, std::ostream* out) { *out << row.name; }

class CheckReadsSettings : public ::testing::TestWithParam<FileCase> {
protected:
    void TearDown() override {
        moduleHandle = nullptr;
        if (module) FreeLibrary(module);
        if (!folder.empty()) RulesTest::RemoveFolderTree(folder);
    }
    std::string folder;
    HMODULE module = nullptr;
};

TEST_P(CheckReadsSettings, AsThePluginsReaderReadsTheSameFile) {
    folder = RulesTest::MakeTempFolder("check-settings");
    module = RulesTest::LoadProbeModuleIn(folder);
    ASSERT_NE(module, nullptr) << folder;
    moduleHandle = module;
    std::string path = folder + "\\brawlrune.ini";
    RulesTest::WriteTextFile(path, GetParam().text);
    EXPECT_EQ(Fields(Check::ReadSettingsAt(RulesTest::Wide(path))), Fields(ReadSettings()));
}

INSTANTIATE_TEST_SUITE_P(
    Files, CheckReadsSettings,
    ::testing::Values(FileCase{"EachKeyItsOwnValue", Numbered(1, 1)},
                      FileCase{"LargeAndNegative", Numbered(-2000000000, 200000000)},
                      FileCase{"CalibrateKeyAbove8Bits", "[main]\r\ncalibrateKey=375\r\n"},
                      FileCase{"NoMainSection", "[other]\r\nKhajitBonus=3\r\n"}),
    TestSupport::CaseName<FileCase>);

}  // namespace
