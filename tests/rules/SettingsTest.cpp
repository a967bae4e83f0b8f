// The settings file: where it is looked for, what is read from it, what is
// derived, and what odd files do.
#include <cstring>
#include <map>

#include "platform/ModuleHandle.h"
#include "rules/IniFile.h"
#include "rules/Settings.h"
#include "rules/SettingsTable.h"
#include "tests/rules/MainLoopFixture.h"
#include "tests/support/CodePage.h"
#include "tests/support/ImportPatch.h"

using RulesTest::Bits;
using RulesTest::IniText;

namespace {

using FieldList = std::vector<std::pair<std::string, int64_t>>;

// Every field by its key's name, in the order they are read; the derived
// values by their bits.
FieldList Fields(const Settings& s) {
    FieldList fields;
    for (const SettingKey& key : settingKeys)
        fields.push_back({key.name, key.field ? s.*key.field : s.calibrateKey});
    fields.push_back({"perRankFraction bits", Bits(s.perRankFraction)});
    fields.push_back({"firstRankFraction bits", Bits(s.firstRankFraction)});
    fields.push_back({"damageAt0 bits", Bits(s.damageAt0)});
    fields.push_back({"damagePerSkillPoint bits", Bits(s.damagePerSkillPoint)});
    return fields;
}

std::string Repeat(char c, size_t n) { return std::string(n, c); }

// The keys in the order the plugin reads them, written out here and not taken
// from the settings table: rows swapped in the table, or a key added or taken
// away, fail the read-order test.
const std::vector<std::string> settingsKeys = {"calibrateKey",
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

// Every key with the same value text.
std::string EveryKey(const std::string& value) {
    RulesTest::IniLines lines;
    for (const std::string& key : settingsKeys) lines.push_back({key, value});
    return IniText(lines);
}

// Each call of GetPrivateProfileIntW the program makes, recorded on its way
// to the real function.
struct ProfileRead {
    std::string section, key;
    int32_t defaultValue;
    std::wstring path;
};

std::vector<ProfileRead> profileReads;
using ProfileIntFunction = UINT(WINAPI*)(LPCWSTR, LPCWSTR, INT, LPCWSTR);
ProfileIntFunction realProfileInt = nullptr;

std::string Narrow(const wchar_t* text) {
    std::string narrow;
    for (; text && *text; ++text) narrow += *text < 0x80 ? char(*text) : '?';
    return narrow;
}

UINT WINAPI RecordProfileRead(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR path) {
    profileReads.push_back({Narrow(section), Narrow(key), defaultValue, path ? path : L""});
    return realProfileInt(section, key, defaultValue, path);
}

}  // namespace

// Path building: directory of the module path (up to its last backslash) plus the name.
struct PathCase {
    const char* name;
    std::wstring modulePath;
    size_t size;
    bool fits;
    std::wstring path;
};
void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class PathBesideTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathBesideTest, BuildsOrRefuses) {
    const PathCase& c = GetParam();
    std::vector<wchar_t> buffer(c.size + 8, L'#');
    bool fits = BuildPathBeside(c.modulePath.c_str(), "brawlrune.ini", buffer.data(), c.size);
    EXPECT_EQ(fits, c.fits);
    EXPECT_EQ(std::wstring(buffer.data()), c.path);
    for (size_t i = c.size; i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], L'#') << "written past the buffer";
}

const std::wstring tenDeep = L"C:\\" + std::wstring(6, L'd') + L"\\";  // 10 characters
// 10 + 13 = 23 characters and the NUL: 24 fit exactly.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathBesideTest,
    ::testing::Values(
        PathCase{"Usual", L"C:\\Games\\Data\\brawlrune.asi", 260, true,
                 L"C:\\Games\\Data\\brawlrune.ini"},
        PathCase{"NoBackslashGivesBareName", L"brawlrune.asi", 260, true, L"brawlrune.ini"},
        PathCase{"ForwardSlashesDoNotCount", L"C:/Games/Data/brawlrune.asi", 260, true,
                 L"brawlrune.ini"},
        PathCase{"LastBackslashCounts", L"C:\\a/b\\c/d.asi", 260, true, L"C:\\a/b\\brawlrune.ini"},
        PathCase{"TrailingBackslash", L"C:\\Games\\", 260, true, L"C:\\Games\\brawlrune.ini"},
        PathCase{"ExactFit", tenDeep + L"brawlrune.asi", 24, true, tenDeep + L"brawlrune.ini"},
        PathCase{"OneOver", tenDeep + L"brawlrune.asi", 23, false, L""},
        PathCase{"BareNameExactFit", L"x.asi", 14, true, L"brawlrune.ini"},
        PathCase{"BareNameOneOver", L"x.asi", 13, false, L""},
        PathCase{"NonAsciiFolderKeptAsItIs",
                 L"C:\\\u0418\u0433\u0440\u044b\\\u0141\u00f3d\u017a\\m.asi", 260, true,
                 L"C:\\\u0418\u0433\u0440\u044b\\\u0141\u00f3d\u017a\\brawlrune.ini"}),
    RulesTest::CaseName<PathCase>);

// Reading real files beside a real module.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = scratch.Bare();
        UseModuleIn(folder);
    }
    void TearDown() override {
        moduleHandle = nullptr;
        modules.clear();
    }
    void UseModuleIn(const std::string& directory) {
        Platform::LoadedModule m = RulesTest::LoadProbeModuleIn(directory);
        ASSERT_TRUE(m) << "cannot load a module from " << directory;
        moduleHandle = m.get();
        modules.push_back(std::move(m));
    }
    void WriteIni(const std::string& text) {
        RulesTest::WriteTextFile(folder + "\\brawlrune.ini", text);
    }

    TestSupport::ScratchFolder scratch{"settings"};
    std::string folder;  // without its trailing backslash
    std::vector<Platform::LoadedModule> modules;
};

TEST_F(SettingsFileTest, MissingFileGivesZeroEverywhere) {
    EXPECT_EQ(Fields(ReadSettings()), Fields(Settings{}));
}

// The 20 reads in their order, the three whose values no rule keeps among
// them, each of section "main" with the default 0, from the file beside the
// library, whose path is made anew for each.
TEST_F(SettingsFileTest, ReadsTheTwentyKeysInTheirOrder) {
    WriteIni(EveryKey("7"));
    TestSupport::ImportPatch patch("KERNEL32.dll", "GetPrivateProfileIntW",
                                   reinterpret_cast<void*>(RecordProfileRead));
    ASSERT_NE(patch.original(), nullptr) << "the program imports no GetPrivateProfileIntW";
    realProfileInt = reinterpret_cast<ProfileIntFunction>(patch.original());
    profileReads.clear();

    Settings settings = ReadSettings();
    std::vector<std::string> keys;
    for (const ProfileRead& read : profileReads) {
        keys.push_back(read.key);
        EXPECT_EQ(read.section, "main") << read.key;
        EXPECT_EQ(read.defaultValue, 0) << read.key;
        EXPECT_EQ(read.path, RulesTest::Utf16(folder + "\\brawlrune.ini")) << read.key;
    }
    EXPECT_EQ(keys, settingsKeys);
    EXPECT_EQ(settings.rearWeaponDisarmSkillRequirement, 7);
}

struct FileCase {
    const char* name;
    std::string text;
    Settings expected;
};
void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

class SettingsFileCaseTest : public SettingsFileTest,
                             public ::testing::WithParamInterface<FileCase> {};

TEST_P(SettingsFileCaseTest, ReadsWhatTheFileSays) {
    WriteIni(GetParam().text);
    EXPECT_EQ(Fields(ReadSettings()), Fields(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFileCaseTest,
    ::testing::Values(
        // Keys in any order, a decoy section first; the three keys no rule
        // uses are read but not kept.
        FileCase{"AllKeysAnyOrder",
                 IniText({{"skillGainRate", "999"}, {"calibrateKey", "999"}}, "other") +
                     IniText({{"rearWeaponDisarmSkillRequirement", "75"},
                              {"powerAttackKnockback", "18"},
                              {"unarmedBackstab", "1"},
                              {"calibrateKey", "118"},
                              {"unarmedDamageAt0Skill", "4"},
                              {"unarmedDamageAt100Skill", "24"},
                              {"KhajitBonus", "14"},
                              {"bonusPercentPerArmsmanRank", "5"},
                              {"extraBonusPercentForFirstArmsmanRank", "250"},
                              {"skillGainRate", "7"},
                              {"uppercutSkillRequirement", "25"},
                              {"uppercutStaminaCostPerRemainingEnemyHealth", "2"},
                              {"uppercutStaggerStaminaCostPerRemainingEnemyHealth", "11"},
                              {"uppercutWeakKnockback", "4"},
                              {"uppercutStrongKnockback", "10"},
                              {"uppercutFinisherKnockback", "14"},
                              {"sideAttackSkillRequirement", "40"},
                              {"sideAttackBonusDamage", "-3"},
                              {"powerAttackSkillRequirement", "50"},
                              {"rearShieldDisarmSkillRequirement", "60"}}),
                 Settings{.calibrateKey = 118,
                          .unarmedDamageAt0Skill = 4,
                          .unarmedDamageAt100Skill = 24,
                          .KhajitBonus = 14,
                          .bonusPercentPerArmsmanRank = 5,
                          .extraBonusPercentForFirstArmsmanRank = 250,
                          .skillGainRate = 7,
                          .unarmedBackstab = 1,
                          .uppercutSkillRequirement = 25,
                          .uppercutStaminaCostPerRemainingEnemyHealth = 2,
                          .uppercutWeakKnockback = 4,
                          .uppercutStrongKnockback = 10,
                          .sideAttackSkillRequirement = 40,
                          .sideAttackBonusDamage = -3,
                          .powerAttackSkillRequirement = 50,
                          .rearShieldDisarmSkillRequirement = 60,
                          .rearWeaponDisarmSkillRequirement = 75,
                          .perRankFraction = 0.05f,
                          .firstRankFraction = 2.5f,
                          .damageAt0 = 4.0f,
                          .damagePerSkillPoint = 0.2f}},
        FileCase{"SomeKeysOthersZero",
                 IniText({{"sideAttackBonusDamage", "10"}, {"unarmedDamageAt100Skill", "24"}}),
                 Settings{.unarmedDamageAt100Skill = 24,
                          .sideAttackBonusDamage = 10,
                          .damagePerSkillPoint = 0.24f}},
        FileCase{"KeyInAnotherSectionIsNotSeen", IniText({{"skillGainRate", "5"}}, "Main2"),
                 Settings{}},
        FileCase{"CalibrateKey368Is112", IniText({{"calibrateKey", "368"}}),
                 Settings{.calibrateKey = 112}},
        FileCase{"CalibrateKey256Is0", IniText({{"calibrateKey", "256"}}), Settings{}},
        FileCase{"CalibrateKey511Is255", IniText({{"calibrateKey", "511"}}),
                 Settings{.calibrateKey = 255}}),
    RulesTest::CaseName<FileCase>);

// The derived values, bit for bit.
struct DerivedCase {
    const char* name;
    int32_t perRankPercent, firstRankPercent, at0, at100;
    uint32_t perRank, firstRank, damageAt0, perSkillPoint;
};
void PrintTo(const DerivedCase& c, std::ostream* out) { *out << c.name; }

class DerivedValuesTest : public ::testing::TestWithParam<DerivedCase> {};

TEST_P(DerivedValuesTest, BitForBit) {
    const DerivedCase& c = GetParam();
    Settings s;
    s.bonusPercentPerArmsmanRank = c.perRankPercent;
    s.extraBonusPercentForFirstArmsmanRank = c.firstRankPercent;
    s.unarmedDamageAt0Skill = c.at0;
    s.unarmedDamageAt100Skill = c.at100;
    DeriveSettingValues(s);
    EXPECT_EQ(Bits(s.perRankFraction), c.perRank);
    EXPECT_EQ(Bits(s.firstRankFraction), c.firstRank);
    EXPECT_EQ(Bits(s.damageAt0), c.damageAt0);
    EXPECT_EQ(Bits(s.damagePerSkillPoint), c.perSkillPoint);
}

INSTANTIATE_TEST_SUITE_P(
    Derived, DerivedValuesTest,
    ::testing::Values(DerivedCase{"Zero", 0, 0, 0, 0, 0, 0, 0, 0},
                      DerivedCase{"FivePercentAnd4To24", 5, 10, 4, 24, 0x3D4CCCCD, 0x3DCCCCCD,
                                  0x40800000, 0x3E4CCCCD},
                      DerivedCase{"NothingClamped", -20, 250, 24, 4, 0xBE4CCCCD, 0x40200000,
                                  0x41C00000, 0xBE4CCCCD},
                      // 16777217 has no single: damageAt0 is 16777216, and the difference
                      // is taken from that stored value (from the integer: 0xC823D70B).
                      DerivedCase{"DifferenceTakesTheStoredSingle", 0, 0, 16777217, 0, 0, 0,
                                  0x4B800000, 0xC823D70A},
                      // The integer divides in double precision (as a single first: 0x4823D70A).
                      DerivedCase{"FractionDividesTheInteger", 16777217, 0, 0, 0, 0x4823D70B, 0, 0,
                                  0}),
    RulesTest::CaseName<DerivedCase>);

// The library in a folder whose name the system code page cannot hold. As a
// narrow text its path comes back with '?' in it, or, for letters the code
// page swaps for a look-alike (a barred L for L), names the look-alike folder
// beside it, which holds another file. Each folder's own file is read.
struct FolderCase {
    const char* name;
    const char* folder;  // UTF-8
    bool lookAlikeBeside;
};
void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

using TestSupport::ThroughCodePage;

class FolderNameTest : public SettingsFileTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(FolderNameTest, ReadsTheFileOfItsOwnFolder) {
    const FolderCase& c = GetParam();
    std::wstring name = RulesTest::Utf16(c.folder);
    std::wstring narrowed = ThroughCodePage(name);
    ASSERT_NE(narrowed, name) << "the system code page holds this name; the case shows nothing";
    std::string own = folder + "\\" + c.folder;
    RulesTest::MakeFolderChain(own);
    RulesTest::WriteTextFile(own + "\\brawlrune.ini", IniText({{"probe", "11"}}));
    if (c.lookAlikeBeside) {
        ASSERT_EQ(narrowed.find(L'?'), std::wstring::npos) << "the code page has no look-alike";
        std::string lookAlike = folder + "\\" + RulesTest::Utf8(narrowed);
        RulesTest::MakeFolderChain(lookAlike);
        RulesTest::WriteTextFile(lookAlike + "\\brawlrune.ini", IniText({{"probe", "666"}}));
    }
    UseModuleIn(own);

    EXPECT_EQ(ReadIniInt("brawlrune.ini", "main", "probe", -7), 11);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, FolderNameTest,
    ::testing::Values(FolderCase{"Cyrillic", "\u0418\u0433\u0440\u044b", false},
                      FolderCase{"Chinese", "\u6e38\u620f", false},
                      FolderCase{"Greek", "\u0391\u03b8\u03ae\u03bd\u03b1", false},
                      FolderCase{"PolishBesideItsLookAlike", "\u0141\u00f3d\u017a", true},
                      FolderCase{"CzechBesideItsLookAlike", "Plze\u0148", true},
                      FolderCase{"TurkishBesideItsLookAlike", "\u0130stanbul", true}),
    RulesTest::CaseName<FolderCase>);

// Library paths around the 260-character buffer. The settings file's path is
// 7 characters shorter (brawlrune.ini beside ini_probe_module.dll), short
// enough to be read whenever the library's path is known whole. The library
// lies in a folder below one of 200 characters, which holds a decoy file: the
// 300 characters cut to 259 name that folder. Cut to 259, the path of 260
// still names the library's own folder, and the file there is a decoy as
// well: the reader only learns that the path did not fit.
struct LengthCase {
    const char* name;
    size_t modulePathLength;
    const char* ownProbe;  // the value in the library's own folder
    int32_t expected;
};
void PrintTo(const LengthCase& c, std::ostream* out) { *out << c.name; }

class PathLengthTest : public SettingsFileTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(PathLengthTest, ReadsOnlyAPathThatFits) {
    const LengthCase& c = GetParam();
    constexpr size_t decoyFolderLength = 200;
    constexpr size_t libraryNameLength = sizeof "\\ini_probe_module.dll" - 1;
    ASSERT_LT(folder.size() + 1, decoyFolderLength) << folder;
    std::string decoyFolder = folder + "\\" + Repeat('p', decoyFolderLength - folder.size() - 1);
    std::string own = decoyFolder + "\\" +
                      Repeat('q', c.modulePathLength - decoyFolderLength - 1 - libraryNameLength);
    RulesTest::MakeFolderChain(own);
    RulesTest::WriteTextFile(decoyFolder + "\\brawlrune.ini", IniText({{"probe", "666"}}));
    RulesTest::WriteTextFile(own + "\\brawlrune.ini", IniText({{"probe", c.ownProbe}}));
    UseModuleIn(own);
    wchar_t modulePath[1024];
    ASSERT_EQ(GetModuleFileNameW(moduleHandle, modulePath, 1024), c.modulePathLength);

    EXPECT_EQ(ReadIniInt("brawlrune.ini", "main", "probe", -7), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Lengths, PathLengthTest,
                         ::testing::Values(LengthCase{"Fits259", 259, "11", 11},
                                           LengthCase{"CutOff260", 260, "666", -7},
                                           LengthCase{"CutOff300", 300, "11", -7}),
                         RulesTest::CaseName<LengthCase>);

// Values that are no plain numbers, each key with the same text: the integer
// each reads as under the platform's rule (here Wine's: the leading decimal
// or 0x digits, wrapped to 32 bits; 0 for none), and the script runs on with
// it, through a landing blow that tries every move and gains the skill by
// what skillGainRate reads as.
struct OddFile {
    const char* name;
    std::string text;
    int32_t readsAs;
};
void PrintTo(const OddFile& c, std::ostream* out) { *out << c.name; }

class OddSettingsTest : public MainLoopTest, public ::testing::WithParamInterface<OddFile> {};

TEST_P(OddSettingsTest, ReadsAsItsIntegerAndTheScriptRunsOn) {
    Sim::ActorState& player = Player();
    player.inCombat = true;
    player.attackState = 3.0;
    player.sneaking = true;
    player.powerAttacking = 1.0;
    player.values = {{"oneHanded", 50.0f}, {"stamina", 100.0f}};
    Sim::ActorState& bandit = World().AddActor("Bandit");
    bandit.y = 100.0f;
    bandit.values["health"] = 40.0f;
    bandit.staggered = 1.0;
    bandit.weaponDrawn = true;
    bandit.weapon = World().AddItem("Iron Sword");
    bandit.fixedHeadingAngle[player.handle] = 170.0f;

    StartMain(GetParam().text);
    RunPasses(3);
    EXPECT_EQ(Sim::State().passesEnded, 3);

    int32_t readsAs = GetParam().readsAs;
    Settings settings = ReadSettings();
    EXPECT_EQ(settings.skillGainRate, readsAs);
    EXPECT_EQ(settings.sideAttackBonusDamage, readsAs);
    EXPECT_EQ(settings.calibrateKey, uint8_t(uint32_t(readsAs) & 0xFF));
    auto advances = RulesTest::CallsNamed("Game.AdvanceSkill");
    ASSERT_EQ(advances.size(), 1u);
    EXPECT_EQ(RulesTest::FloatArg(*advances[0], 1), static_cast<float>(readsAs));
}

INSTANTIATE_TEST_SUITE_P(
    Odd, OddSettingsTest,
    ::testing::Values(OddFile{"Letters", EveryKey("abc"), 0},
                      OddFile{"Negative", EveryKey("-5"), -5},
                      OddFile{"Huge", EveryKey("99999999999"), 1215752191},
                      OddFile{"Lowest", EveryKey("-2147483648"), -2147483648},
                      OddFile{"AllBits", EveryKey("4294967295"), -1},
                      OddFile{"Hexadecimal", EveryKey("0x1F"), 31},
                      OddFile{"TrailingLetters", EveryKey("12abc"), 12},
                      OddFile{"Fraction", EveryKey("3.75"), 3}, OddFile{"Empty", EveryKey(""), 0},
                      OddFile{"NotAnIniFile", std::string("\x01\x02 no sections =\xff\r\n", 20),
                              0}),
    RulesTest::CaseName<OddFile>);
