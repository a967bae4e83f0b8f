// The tools read a settings file where it stands, not beside the plugin
// (ReadSettingsAt): the values must be the plugin's own reader's on the same
// file, field by field, for files that tell the fields apart; and each key's
// value as read, before it is kept, is the one the file gives it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/Handles.h"
#include "platform/ModuleHandle.h"
#include "rules/Settings.h"
#include "rules/SettingsTable.h"
#include "tests/rules/Support.h"
#include "tests/support/CaseName.h"
#include "tests/support/ScratchFolder.h"

namespace {

uint32_t Bits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Every field of the plugin's table, the unused ones too (they must stay 0),
// then the derived values by their bits.
std::vector<int64_t> Fields(const Settings& s) {
    std::vector<int64_t> fields;
    for (const SettingKey& key : settingKeys)
        fields.push_back(key.field ? s.*key.field : s.calibrateKey);
    for (float derived :
         {s.perRankFraction, s.firstRankFraction, s.damageAt0, s.damagePerSkillPoint})
        fields.push_back(Bits(derived));
    return fields;
}

// [main] with each key at `first + step * its place`.
std::string Numbered(int first, int step) {
    std::string text = "[main]\r\n";
    int place = 0;
    for (const SettingKey& key : settingKeys)
        text += std::string(key.name) + "=" + std::to_string(first + step * place++) + "\r\n";
    return text;
}

struct FileCase {
    const char* name;
    std::string text;
    std::vector<int32_t> read;  // each key's value as read, in the table's order
};

// first + step * place for each key.
std::vector<int32_t> NumberedValues(int first, int step) {
    std::vector<int32_t> values;
    for (size_t place = 0; place < settingKeyCount; ++place)
        values.push_back(first + step * int32_t(place));
    return values;
}

// 0 for every key but the first, which reads `value`.
std::vector<int32_t> FirstKeyReads(int32_t value) {
    std::vector<int32_t> values(settingKeyCount, 0);
    values[0] = value;
    return values;
}

void PrintTo(const FileCase& row, std::ostream* out) { *out << row.name; }

class CheckReadsSettings : public ::testing::TestWithParam<FileCase> {
protected:
    void TearDown() override {
        moduleHandle = nullptr;
        module.Reset();
    }
    TestSupport::ScratchFolder scratch{"check-settings"};
    std::string folder = scratch.Bare();
    Platform::LoadedModule module;
};

TEST_P(CheckReadsSettings, AsThePluginsReaderReadsTheSameFile) {
    module = RulesTest::LoadProbeModuleIn(folder);
    ASSERT_TRUE(module) << folder;
    moduleHandle = module.get();
    std::string path = folder + "\\brawlrune.ini";
    RulesTest::WriteTextFile(path, GetParam().text);
    std::vector<int32_t> read(settingKeyCount, -1);
    EXPECT_EQ(Fields(ReadSettingsAt(RulesTest::Utf16(path).c_str(), read.data())),
              Fields(ReadSettings()));
    EXPECT_EQ(read, GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CheckReadsSettings,
    ::testing::Values(FileCase{"EachKeyItsOwnValue", Numbered(1, 1), NumberedValues(1, 1)},
                      FileCase{"LargeAndNegative", Numbered(-2000000000, 200000000),
                               NumberedValues(-2000000000, 200000000)},
                      FileCase{"CalibrateKeyAbove8Bits", "[main]\r\ncalibrateKey=375\r\n",
                               FirstKeyReads(375)},
                      FileCase{"NoMainSection", "[other]\r\nKhajitBonus=3\r\n", FirstKeyReads(0)}),
    TestSupport::CaseName<FileCase>);

}  // namespace
