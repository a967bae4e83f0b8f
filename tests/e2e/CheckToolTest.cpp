// brawlrune-check.exe run the way a player runs it: copied into the asi
// folder of a game folder laid out for each case, its report's lines and its
// exit status; and its damage figures against those the real plugin sets in
// the sandbox for the same settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "engine/EngineExports.h"
#include "platform/Handles.h"
#include "plugin/BindEngine.h"
#include "rules/SettingsTable.h"
#include "sandbox/stage/files/TreeRemover.h"
#include "sandbox/stage/files/Utf8Path.h"
#include "tests/e2e/CheckRun.h"
#include "tests/e2e/HostRun.h"
#include "tests/support/CaseName.h"
#include "tools/check/report/Report.h"

namespace {

using namespace E2e;

// How long the console test watches the check before it sends Enter. A check that does not wait is
// caught only if it ends within this time, and a passing test spends all of it.
constexpr DWORD stillWaitingMs = 1500;

// The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
// again and the loop ends. `from` must not be empty: an empty text is found at every position, and
// the loop would not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A game folder with brawlrune-check.exe in its asi folder, and what each
// case puts beside it.
class GameFolder {
public:
    // Under `parent` (with its trailing backslash), else in the temporary folder.
    explicit GameFolder(const std::string& parent = "")
        : work("e2e", parent), game(work.MakeFolder("game")), asi(work.MakeFolder("game\\asi")) {
        work.MakeFolder("game\\Data");
        // The check reports on the folder its own program lies in, while RunCheck starts it with
        // the work folder as current directory; a copy in asi is therefore what makes it look at
        // this game.
        CopyFileA((BinDir() + "\\brawlrune-check.exe").c_str(),
                  (asi + "brawlrune-check.exe").c_str(), FALSE);
        Write(game + "game.exe", "the game's program\n");
    }
    const std::string& Game() const { return game; }
    const std::string& Asi() const { return asi; }
    void Copy(const std::string& from, const std::string& to) const {
        ASSERT_TRUE(CopyFileA(from.c_str(), to.c_str(), FALSE)) << from << " -> " << to;
    }
    void Write(const std::string& path, const std::string& text) const {
        // Binary mode writes the line ends as the text has them. The stream is a temporary, so the
        // file is complete and closed at the end of the statement, before the check is started.
        std::ofstream(path, std::ios::binary) << text;
    }

    const TempFolder& Work() const { return work; }
    std::string Check() const { return asi + "brawlrune-check.exe"; }
    CheckRun Run(const std::vector<std::string>& args = {}) const {
        return RunCheck(work, Check(), args);
    }

private:
    // Must stay the first member: members are initialised in the order of their declaration, and
    // `game` and `asi` are made by calls on `work`.
    TempFolder work;
    std::string game;
    std::string asi;
};

std::string ShippedIniText() { return ReadOutput(ShippedIni()); }

std::string LoadFailureText() {
    return std::string("Can't load ScriptDragon.dll, download latest version from ") +
           engineDownloadPage;
}
const char* const incompleteEngineText =
    "ScriptDragon engine dll `ScriptDragon.dll` has not all needed functions inside, exiting";

// --- Install folders -------------------------------------------------------

enum class Engine { Complete, None, NotALibrary, Empty };

// A row lays out one install and says what the report must hold. The lines are a selection, in no
// checked order, except that those starting with "  ! " are also counted: a row has to list every
// finding its folder leads to, or the expected count is too low.
struct InstallCase {
    const char* name;
    Engine engine;
    bool plugin;
    DWORD exitCode;
    std::vector<std::string> lines;  // {game}: the game folder
};

// GoogleTest finds this overload through the row's namespace and prints the name in its messages;
// without it a row would appear as a dump of its bytes. The same holds for the other PrintTo
// functions below.
void PrintTo(const InstallCase& row, std::ostream* out) { *out << row.name; }

class CheckInstall : public ::testing::TestWithParam<InstallCase> {};

// Each expected line as the check prints it: cut where it is too long.
void ExpectLines(const CheckRun& result, const std::vector<std::string>& expected,
                 const std::string& game) {
    for (const std::string& pattern : expected) {
        // The folder's path ends in a backslash, which is why patterns write {game}asi with none
        // between. It goes in before the wrapping, since the real path's length decides where
        // HasLine expects the line to be cut.
        std::string line = ReplaceAll(pattern, "{game}", game);
        EXPECT_TRUE(HasLine(result, line)) << "no line\n" << line << "\nin\n" << result.out;
    }
}

TEST_P(CheckInstall, ReportsTheInstallInTheWordsOfTheGamesBox) {
    const InstallCase& row = GetParam();
    GameFolder folder;
    folder.Write(folder.Asi() + "brawlrune.ini", ShippedIniText());
    if (row.plugin) folder.Copy(BinDir() + "\\brawlrune.asi", folder.Asi() + "brawlrune.asi");
    // Engine::None has no branch: the game folder then simply has no ScriptDragon.dll. The
    // settings are the shipped ones whatever the row, so they add no finding to the count.
    if (row.engine == Engine::Complete)
        folder.Copy(BinDir() + "\\ScriptDragon.dll", folder.Game() + "ScriptDragon.dll");
    if (row.engine == Engine::NotALibrary)
        folder.Write(folder.Game() + "ScriptDragon.dll", "MZ, but a text file after all\n");
    if (row.engine == Engine::Empty) folder.Write(folder.Game() + "ScriptDragon.dll", "");

    CheckRun result = folder.Run();
    ASSERT_FALSE(result.timedOut) << result.out;
    EXPECT_PRED_FORMAT2(CheckEndedWith, result, row.exitCode);
    int findings = 0;
    // The expected count comes from the row itself: EngineNotALibrary lists one line starting with
    // "  ! ", so 1, and GoodInstall none, so 0. This looks for an indent of exactly two spaces; a
    // finding indented further would not be counted.
    for (const std::string& line : row.lines) findings += line.rfind("  ! ", 0) == 0 ? 1 : 0;
    EXPECT_PRED_FORMAT2(HasFindings, result, findings);
    ExpectLines(result, row.lines, folder.Game());
}

// Status 0 goes with no finding and 1 with at least one. The two broken engines expect the same
// box text as an absent one, LoadFailureText, while an engine that lacks a function has its own
// text in CheckEngineExports. The "10 functions" are spelled out here and in that test, so a
// change in the number of exports has to be made in both.
INSTANTIATE_TEST_SUITE_P(
    Folders, CheckInstall,
    ::testing::Values(
        InstallCase{"GoodInstall",
                    Engine::Complete,
                    true,
                    0,
                    {"  this check runs in {game}asi\\",
                     "  ok brawlrune.asi is in this folder (version " BRAWLRUNE_VERSION ")",
                     "  ok {game}ScriptDragon.dll has all 10 functions the plugin needs",
                     "Nothing needs your attention."}},
        InstallCase{"NoEngine",
                    Engine::None,
                    true,
                    1,
                    {"  ! There is no ScriptDragon.dll in the game folder {game}",
                     "    When the game starts, Brawlrune shows the box \"ScriptDragon plugin "
                     "critical error\":",
                     "      " + LoadFailureText(),
                     "    and the game closes. Install ScriptDragon into the game folder from "
                     "that address.",
                     "1 finding needs your attention (marked !)."}},
        InstallCase{"EngineNotALibrary",
                    Engine::NotALibrary,
                    true,
                    1,
                    {"  ! {game}ScriptDragon.dll is not a Windows library.",
                     "      " + LoadFailureText(), "1 finding needs your attention (marked !)."}},
        InstallCase{"EngineEmpty",
                    Engine::Empty,
                    true,
                    1,
                    {"  ! {game}ScriptDragon.dll is empty.", "      " + LoadFailureText()}},
        InstallCase{"NoPlugin",
                    Engine::Complete,
                    false,
                    1,
                    {"  ! There is no brawlrune.asi in this folder.",
                     "  ok {game}ScriptDragon.dll has all 10 functions the plugin needs",
                     "1 finding needs your attention (marked !)."}}),
    [](const ::testing::TestParamInfo<InstallCase>& param) {
        // GoogleTest makes the test's name from this, so a row's name may hold only letters,
        // digits and underscores and may occur once in its suite.
        return std::string(param.param.name);
    });

class CheckEngineExports : public ::testing::TestWithParam<const char*> {};

TEST_P(CheckEngineExports, NamesTheMissingExportAndTheIncompleteEngineBox) {
    GameFolder folder;
    folder.Write(folder.Asi() + "brawlrune.ini", ShippedIniText());
    folder.Copy(BinDir() + "\\brawlrune.asi", folder.Asi() + "brawlrune.asi");
    folder.Copy(IncompleteEngine(GetParam()), folder.Game() + "ScriptDragon.dll");

    CheckRun result = folder.Run();
    ASSERT_FALSE(result.timedOut) << result.out;
    EXPECT_PRED_FORMAT2(CheckEndedWith, result, 1u);
    EXPECT_PRED_FORMAT2(HasFindings, result, 1);
    ExpectLines(result,
                {"  ! {game}ScriptDragon.dll lacks 1 of the 10 functions the plugin needs: " +
                     std::string(GetParam()),
                 std::string("      ") + incompleteEngineText,
                 "1 finding needs your attention (marked !)."},
                folder.Game());
}

INSTANTIATE_TEST_SUITE_P(EachExport, CheckEngineExports, ::testing::ValuesIn(engineExportNames),
                         TestSupport::CaseName<const char*>);

// --- Settings files --------------------------------------------------------

// The shipped file with lines replaced ("skillGainRate=5" -> "skilGainRate=5"),
// or another text entirely. A `from` of the form "key=value" stands for the
// line of that key whatever value it ships with, so that a new default changes
// no edit; with a line end, the line end goes too.
struct Edit {
    std::string from;
    // Put in as it stands. Where `from` ends in a line end, this text has to bring its own, or the
    // next line is joined to it; an empty text then removes the line whole.
    std::string to;
};

struct SettingsCase {
    const char* name;
    std::vector<Edit> edits;
    DWORD exitCode;
    // {game}: the game folder; {at KEY} and {line KEY}: the line where the
    // edited file has KEY= or the section line KEY (WithLineNumbers).
    std::vector<std::string> lines;
    // Stated as a number, not counted from the lines as for InstallCase, because findings stand at
    // two indents here: two spaces for those on their own, four for those under a setting's line.
    // The expected summary line is made from it as well.
    int findings;
};

void PrintTo(const SettingsCase& row, std::ostream* out) { *out << row.name; }

class CheckSettingsFile : public ::testing::TestWithParam<SettingsCase> {};

// Where `from` stands in the text, and how long it is there.
std::pair<size_t, size_t> PlaceOf(const std::string& text, const std::string& from) {
    size_t equals = from.find('=');
    if (equals == std::string::npos || from[0] == '[') return {text.find(from), from.size()};
    // The "=" stays in the key so that a longer key with the same beginning does not match, and
    // the line feed before it keeps out a key that merely ends the same way or stands inside a
    // comment.
    std::string key = from.substr(0, equals + 1);
    size_t at = text.rfind(key, 0) == 0 ? 0 : text.find("\n" + key);
    if (at == std::string::npos) return {at, 0};
    if (at != 0) ++at;
    // npos is the largest size_t, so min turns a last line without a line end into the end of the
    // text. With "skillGainRate=5" as `from` and "skillGainRate=12" in the file, the size is 16:
    // the length of the line found, not of `from`.
    size_t end = std::min(text.find('\n', at), text.size());
    if (from.back() == '\n' && end < text.size()) ++end;
    return {at, end - at};
}

std::string Edited(const std::vector<Edit>& edits) {
    std::string text = ShippedIniText();
    // Edits are made in turn, each on the result of the ones before, so their order counts.
    // KeyInAnotherSection removes sideAttackBonusDamage from [main] first and then puts it under
    // [extra]; the other way round, the removal would find the new line, which stands earlier. An
    // edit that finds no place is a failure, but the rest are still made.
    for (const Edit& edit : edits) {
        auto [at, size] = PlaceOf(text, edit.from);
        if (at == std::string::npos)
            ADD_FAILURE() << "the shipped file has no " << edit.from;
        else
            text.replace(at, size, edit.to);
    }
    return text;
}

// Each "{at KEY}" in the line as "brawlrune.ini:N", and each "{line KEY}" as
// "N": N is the number of the text's first line that starts with KEY= (or is
// KEY, for a section line).
std::string WithLineNumbers(std::string line, const std::string& text) {
    std::vector<std::string> fileLines = Lines(text);
    for (const char* mark : {"{at ", "{line "}) {
        // Searching from the start again works because a mark is gone once replaced, even by 0
        // when its key was not found; so the loop ends after a failure too.
        for (size_t at = line.find(mark); at != std::string::npos; at = line.find(mark)) {
            size_t begin = at + std::strlen(mark), end = line.find('}', at);
            std::string key = line.substr(begin, end - begin);
            size_t number = 0;
            // Stops at the first match, counting lines from 1. Letter case matters, so
            // SKILLGAINRATE and skillGainRate get different numbers. The comparison with the whole
            // line serves keys such as "[main]", "more" and "=1", which have no "=" behind them.
            for (size_t i = 0; i < fileLines.size() && number == 0; ++i)
                if (fileLines[i] == key || fileLines[i].rfind(key + "=", 0) == 0) number = i + 1;
            if (number == 0) ADD_FAILURE() << "the edited file has no line " << key;
            line.replace(at, end + 1 - at,
                         (mark[1] == 'a' ? "brawlrune.ini:" : "") + std::to_string(number));
        }
    }
    return line;
}

std::string Summary(int findings) {
    if (findings == 0) return "Nothing needs your attention.";
    return std::to_string(findings) + (findings == 1 ? " finding needs" : " findings need") +
           " your attention (marked !).";
}

TEST_P(CheckSettingsFile, FlagsWhatThePluginWillNotReadAsWritten) {
    const SettingsCase& row = GetParam();
    GameFolder folder;
    folder.Copy(BinDir() + "\\brawlrune.asi", folder.Asi() + "brawlrune.asi");
    folder.Copy(BinDir() + "\\ScriptDragon.dll", folder.Game() + "ScriptDragon.dll");
    // Kept in a variable because the expected line numbers are worked out from the very text that
    // is written: an edit which adds a line moves those after it.
    std::string text = Edited(row.edits);
    folder.Write(folder.Asi() + "brawlrune.ini", text);

    CheckRun result = folder.Run();
    ASSERT_FALSE(result.timedOut) << result.out;
    EXPECT_PRED_FORMAT2(CheckEndedWith, result, row.exitCode);
    EXPECT_PRED_FORMAT2(HasFindings, result, row.findings);
    std::vector<std::string> lines;
    for (const std::string& line : row.lines) lines.push_back(WithLineNumbers(line, text));
    lines.push_back(Summary(row.findings));
    ExpectLines(result, lines, folder.Game());
}

// A setting's line: the key, then its value right-aligned, then a note.
std::string KeyLine(const std::string& key, const std::string& value,
                    const std::string& note = "") {
    // The key column is 50 wide and the value column 11, enough for -2147483648. A key may not be
    // longer than 50: the subtraction is unsigned and would ask for an enormous string. The
    // longest used here, uppercutStaggerStaminaCostPerRemainingEnemyHealth, has 49 characters and
    // leaves one space.
    std::string line = "  " + key + std::string(50 - key.size(), ' ') +
                       std::string(11 - value.size(), ' ') + value;
    return note.empty() ? line : line + "  " + note;
}

// The shipped line of the key the plugin reads last, which ends [main].
std::string LastShippedLine() {
    // KeyTwiceAndASecondMain adds its second [MAIN] behind this line. Behind an earlier one, the
    // shipped keys that follow would fall under the ignored section, read 0 and add findings.
    const SettingKey& last = settingKeys[settingKeyCount - 1];
    return std::string(last.name) + "=" + std::to_string(last.shipped);
}

std::string DamageLine(const std::string& name, const std::vector<std::string>& figures) {
    // The name column is 22 wide, just enough for "no armsman perk, claws", and each figure is
    // right-aligned in 8. So "no armsman perk" gets 7 spaces and "24.00" 3 more. A longer name or
    // figure would make the unsigned subtraction wrap.
    std::string line = "  " + name + std::string(22 - name.size(), ' ');
    for (const std::string& figure : figures) line += std::string(8 - figure.size(), ' ') + figure;
    return line;
}

std::string MoveLine(const std::string& move, const std::string& when) {
    return "  " + move + std::string(40 - move.size(), ' ') + when;
}

// Three rows rest on arithmetic. In TextValues 99999999999 keeps its lowest 32 bits: less 23 times
// 4294967296 it is 1215752191. In CalibrateKeyAbove255 368 is 256 + 112, so 112 is left. With -20
// to 20 and a first-rank bonus of 300 percent of the damage's size, skill 0 gives -20 + 60 = 40
// and skill 1 gives -19.6 + 58.8 = 39.2, so the damage falls; without the perk it rises from -20,
// which is why 10 of the 12 cases are named and not 12.
INSTANTIATE_TEST_SUITE_P(
    Files, CheckSettingsFile,
    ::testing::Values(
        SettingsCase{"ShippedFile",
                     {},
                     0,
                     {"Settings  {game}asi\\brawlrune.ini", KeyLine("calibrateKey", "118", "F7"),
                      KeyLine("unarmedDamageAt0Skill", "4"),
                      KeyLine("uppercutFinisherKnockback", "0", "not used by this version"),
                      KeyLine("rearWeaponDisarmSkillRequirement", "75"),
                      MoveLine("sneaking uppercut", "25"), MoveLine("side attack", "40"),
                      MoveLine("power-attack knock-back and disarm", "50"),
                      MoveLine("shield drop (power attack from behind)", "60"),
                      MoveLine("weapon drop (power attack from behind)", "75")},
                     0},
        SettingsCase{"Typo",
                     {{"skillGainRate=5", "skilGainRate=5"}},
                     1,
                     {KeyLine("skillGainRate", "0"),
                      "    ! {at [main]}: not in [main]: it reads 0; add skillGainRate=5",
                      "  ! {at skilGainRate}: \"skilGainRate\" is no key of the plugin; did you "
                      "mean skillGainRate?"},
                     2},
        // A line without a key name ends the list of keys Windows gives for a
        // section, but no key is read otherwise for it.
        SettingsCase{"NamelessLineBeforeEveryKey",
                     {{"[main]\n", "[main]\n=1\nskilGainRate=5\n"}},
                     1,
                     {KeyLine("calibrateKey", "118", "F7"), KeyLine("skillGainRate", "5"),
                      "  ! {at =1}: \"=1\" has no key name: no setting reads it",
                      "  ! {at skilGainRate}: \"skilGainRate\" is no key of the plugin; did you "
                      "mean skillGainRate?"},
                     2},
        SettingsCase{"KeyTwiceAndASecondMain",
                     {{"skillGainRate=5", "skillGainRate=5\nSKILLGAINRATE=9"},
                      {"KhajitBonus=14\n", ""},
                      {LastShippedLine(), LastShippedLine() + "\n[MAIN]\nKhajitBonus=2\nmore"}},
                     1,
                     {KeyLine("skillGainRate", "5"), KeyLine("KhajitBonus", "0"),
                      "    ! {at KhajitBonus}: under the second [main], which Windows ignores: it "
                      "reads 0",
                      "  ! {at SKILLGAINRATE}: skillGainRate again: Windows reads only the first, "
                      "at line {line skillGainRate}",
                      "  ! {at [MAIN]}: a second [main]: Windows reads only the first, at line "
                      "{line [main]}",
                      "  ! {at more}: \"more\" has no \"=\": no setting reads it"},
                     4},
        SettingsCase{"UnknownKeyFarFromAnyName",
                     {{"[main]\n", "[main]\nloudness=3\n"}},
                     1,
                     {"  ! {at loudness}: \"loudness\" is no key of the plugin: it is ignored"},
                     1},
        SettingsCase{"KeyInAnotherSection",
                     {{"sideAttackBonusDamage=10\n", ""},
                      {"[main]\n", "[extra]\nsideAttackBonusDamage=10\n[main]\n"}},
                     1,
                     {KeyLine("sideAttackBonusDamage", "0"),
                      "    ! {at sideAttackBonusDamage}: under [extra], not [main]: it reads 0"},
                     1},
        SettingsCase{"KeyAboveTheSectionLine",
                     {{"sideAttackBonusDamage=10\n", ""},
                      {"[main]\n", "sideAttackBonusDamage=10\n[main]\n"}},
                     1,
                     {"    ! {at sideAttackBonusDamage}: above [main], in no section: it reads 0"},
                     1},
        SettingsCase{"NoMainSection",
                     {{"[main]\n", "[Brawlrune]\n"}},
                     1,
                     {"  ! brawlrune.ini has no [main] section: every setting reads 0.",
                      KeyLine("skillGainRate", "0"),
                      "  ! {at [Brawlrune]}: [Brawlrune] holds " + std::to_string(settingKeyCount) +
                          " keys of the plugin, which reads only [main]: name it [main]",
                      DamageLine("no armsman perk", {"0.00", "0.00", "0.00", "0.00", "0.00"})},
                     2},
        SettingsCase{
            "TextValues",
            {{"skillGainRate=5", "skillGainRate=5.5"},
             {"KhajitBonus=14", "KhajitBonus=ten"},
             {"sideAttackBonusDamage=10", "sideAttackBonusDamage=0x10"},
             {"unarmedBackstab=1", "unarmedBackstab="},
             {"uppercutWeakKnockback=4", "uppercutWeakKnockback=4 ; soft"},
             {"uppercutStrongKnockback=10", "uppercutStrongKnockback=99999999999"},
             {"uppercutStaminaCostPerRemainingEnemyHealth=1",
              "uppercutStaminaCostPerRemainingEnemyHealth=-1"}},
            1,
            {KeyLine("skillGainRate", "5"),
             "    ! {at skillGainRate}: \"5.5\" is no whole number: Windows reads 5",
             KeyLine("KhajitBonus", "0"),
             "    ! {at KhajitBonus}: \"ten\" is no whole number: Windows reads 0",
             KeyLine("sideAttackBonusDamage", "16"),
             "    ! {at sideAttackBonusDamage}: \"0x10\" is no whole number: Windows reads 16",
             KeyLine("unarmedBackstab", "0"), "    ! {at unarmedBackstab}: no value: it reads 0",
             "    ! {at uppercutWeakKnockback}: \"4 ; soft\" is no whole number: Windows reads 4",
             KeyLine("uppercutStrongKnockback", "1215752191"),
             "    ! {at uppercutStrongKnockback}: \"99999999999\" is out of range: Windows "
             "reads 1215752191",
             KeyLine("uppercutStaminaCostPerRemainingEnemyHealth", "-1")},
            6},
        SettingsCase{"CalibrateKeyAbove255",
                     {{"calibrateKey=118", "calibrateKey=368"}},
                     1,
                     {KeyLine("calibrateKey", "112", "F1"),
                      "    ! {at calibrateKey}: only the lowest 8 bits count: 368 is taken as 112"},
                     1},
        SettingsCase{"UnusedKeysWithValues",
                     {{"uppercutFinisherKnockback=0", "uppercutFinisherKnockback=3"},
                      {"powerAttackKnockback=0", "powerAttackKnockback=-2"}},
                     1,
                     {KeyLine("uppercutFinisherKnockback", "3", "not used by this version"),
                      KeyLine("powerAttackKnockback", "-2", "not used by this version"),
                      "    ! {at uppercutFinisherKnockback}: it does nothing in this version",
                      "    ! {at powerAttackKnockback}: it does nothing in this version"},
                     2},
        SettingsCase{"UnusedKeyMissing",
                     {{"uppercutStaggerStaminaCostPerRemainingEnemyHealth=0\n", ""}},
                     0,
                     {KeyLine("uppercutStaggerStaminaCostPerRemainingEnemyHealth", "0",
                              "not used by this version")},
                     0},
        SettingsCase{"DamageFallsAsSkillRises",
                     {{"unarmedDamageAt0Skill=4", "unarmedDamageAt0Skill=24"},
                      {"unarmedDamageAt100Skill=24", "unarmedDamageAt100Skill=4"}},
                     1,
                     {DamageLine("no armsman perk", {"24.00", "19.00", "14.00", "9.00", "4.00"}),
                      "  ! the damage falls as One-Handed rises (no armsman perk: 24.00 at 0, "
                      "23.80 at 1; in 12 of the 12 cases)"},
                     1},
        // A negative damage that an armsman bonus above 100 percent turns
        // positive falls as the skill takes it towards zero.
        SettingsCase{"DamageFallsUnderAnArmsmanBonusAbove100Percent",
                     {{"unarmedDamageAt0Skill=4", "unarmedDamageAt0Skill=-20"},
                      {"unarmedDamageAt100Skill=24", "unarmedDamageAt100Skill=20"},
                      {"extraBonusPercentForFirstArmsmanRank=10",
                       "extraBonusPercentForFirstArmsmanRank=300"}},
                     1,
                     {DamageLine("no armsman perk", {"-20.00", "-10.00", "0.00", "10.00", "20.00"}),
                      DamageLine("armsman rank 1", {"40.00", "20.00", "0.00", "40.00", "80.00"}),
                      "  ! the damage falls as One-Handed rises (armsman rank 1: "
                      "40.00 at 0, 39.20 at 1; in 10 of the 12 cases)"},
                     1},
        SettingsCase{"MovesTurnedOffAndAlwaysOn",
                     {{"uppercutSkillRequirement=25", "uppercutSkillRequirement=100"},
                      {"sideAttackSkillRequirement=40", "sideAttackSkillRequirement=99"},
                      {"powerAttackSkillRequirement=50", "powerAttackSkillRequirement=-1"},
                      {"rearShieldDisarmSkillRequirement=60", "rearShieldDisarmSkillRequirement=0"},
                      {"rearWeaponDisarmSkillRequirement=75",
                       "rearWeaponDisarmSkillRequirement=2147483647"}},
                     0,
                     {MoveLine("sneaking uppercut", "never (100: One-Handed stops at 100)"),
                      MoveLine("side attack", "99"),
                      MoveLine("power-attack knock-back and disarm",
                               "always (-1: every skill is above it)"),
                      MoveLine("shield drop (power attack from behind)", "0"),
                      MoveLine("weapon drop (power attack from behind)",
                               "never (2147483647: One-Handed stops at 100)")},
                     0}),
    [](const ::testing::TestParamInfo<SettingsCase>& param) {
        return std::string(param.param.name);
    });

// Where the file is not: the report says where it looked and where it is instead.
struct MissingFileCase {
    const char* name;
    const char* placedAt;  // in the game folder: nullptr for nowhere
    std::vector<std::string> lines;
};

void PrintTo(const MissingFileCase& row, std::ostream* out) { *out << row.name; }

class CheckMissingSettingsFile : public ::testing::TestWithParam<MissingFileCase> {};

TEST_P(CheckMissingSettingsFile, SaysEverySettingReadsZeroAndWhereTheFileIs) {
    const MissingFileCase& row = GetParam();
    GameFolder folder;
    folder.Copy(BinDir() + "\\brawlrune.asi", folder.Asi() + "brawlrune.asi");
    folder.Copy(BinDir() + "\\ScriptDragon.dll", folder.Game() + "ScriptDragon.dll");
    if (row.placedAt) folder.Write(folder.Game() + row.placedAt, ShippedIniText());

    CheckRun result = folder.Run();
    ASSERT_FALSE(result.timedOut) << result.out;
    EXPECT_PRED_FORMAT2(CheckEndedWith, result, 1u);
    std::vector<std::string> lines = row.lines;
    lines.push_back("  ! There is no brawlrune.ini in {game}asi\\: every setting reads 0.");
    lines.push_back("    Put the brawlrune.ini of the Brawlrune archive into {game}asi\\");
    lines.push_back(MoveLine("sneaking uppercut", "0"));
    lines.push_back(Summary(1));
    ExpectLines(result, lines, folder.Game());
    // Looks for the mark anywhere in a line, which is wider than FindingLines, where it has to
    // come first. One absent file makes every setting read 0, and the report must say so once, not
    // once for each key.
    EXPECT_EQ(std::count_if(result.lines.begin(), result.lines.end(),
                            [](const std::string& line) {
                                return line.find("! ") != std::string::npos;
                            }),
              1)
        << result.out;
}

INSTANTIATE_TEST_SUITE_P(Places, CheckMissingSettingsFile,
                         ::testing::Values(MissingFileCase{"Nowhere", nullptr, {}}
                                           // The edits under another name or in another folder,
                                           // which the plugin does not read, are told of below.
                                           ),
                         [](const ::testing::TestParamInfo<MissingFileCase>& param) {
                             return std::string(param.param.name);
                         });

// --- Settings files the plugin does not read ------------------------------

struct UnreadCase {
    const char* name;
    bool original;                                            // asi\brawlrune.ini, as shipped
    std::vector<std::pair<std::string, std::string>> copies;  // in the game folder: path, text
    // 0 where nothing of an edit is lost: the copy sets the same values or is a backup. The test
    // checks this against the values Windows reads.
    DWORD exitCode;
    std::vector<std::string> lines;  // {game}: the game folder
};

void PrintTo(const UnreadCase& row, std::ostream* out) { *out << row.name; }

class CheckUnreadSettings : public ::testing::TestWithParam<UnreadCase> {};

// What Windows reads of each key in the two files: each key that differs
// as the check must name it.
std::vector<std::string> DifferingValues(const std::string& copy, const std::string& read) {
    std::vector<std::string> lines;
    for (const SettingKey& key : settingKeys) {
        // Asks the Windows function for both files, so that the expectation rests on how Windows
        // reads them and not on a second parser here. An absent file or key gives the default 0:
        // without brawlrune.ini, a copy with skillGainRate=9 yields "sets skillGainRate=9; the
        // plugin reads 0". The cast brings back a sign that the unsigned result hides.
        int32_t there = int32_t(GetPrivateProfileIntA("main", key.name, 0, copy.c_str()));
        int32_t here = int32_t(GetPrivateProfileIntA("main", key.name, 0, read.c_str()));
        if (there != here)
            lines.push_back("    Your edit sets " + std::string(key.name) + "=" +
                            std::to_string(there) + "; the plugin reads " + std::to_string(here) +
                            " from brawlrune.ini.");
    }
    return lines;
}

TEST_P(CheckUnreadSettings, NamesEachWithTheValuesThePluginDoesNotRead) {
    const UnreadCase& row = GetParam();
    GameFolder folder;
    folder.Copy(BinDir() + "\\brawlrune.asi", folder.Asi() + "brawlrune.asi");
    folder.Copy(BinDir() + "\\ScriptDragon.dll", folder.Game() + "ScriptDragon.dll");
    if (row.original) folder.Write(folder.Asi() + "brawlrune.ini", ShippedIniText());
    std::vector<std::string> lines = row.lines;
    for (const auto& [path, text] : row.copies) {
        folder.Write(folder.Game() + path, text);
        // A backup, as the check has it made, is no edit.
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".bak") == 0) continue;
        std::vector<std::string> values =
            DifferingValues(folder.Game() + path, folder.Asi() + "brawlrune.ini");
        lines.insert(lines.end(), values.begin(), values.end());
        // Checks the row against the files: status 0 is right only for a copy that changes no
        // value. Should the shipped values come to equal those of `edit`, the row fails here
        // instead of testing nothing.
        EXPECT_EQ(values.empty(), row.exitCode == 0) << path;
    }

    CheckRun result = folder.Run();
    ASSERT_FALSE(result.timedOut) << result.out;
    EXPECT_PRED_FORMAT2(CheckEndedWith, result, row.exitCode);
    ExpectLines(result, lines, folder.Game());
    // A lone edit under another name is the file to keep, not the archive's.
    EXPECT_EQ(result.out.find("Put the brawlrune.ini"), std::string::npos) << result.out;
    // Counted from the row's lines alone; the added value lines belong to the finding above them
    // and carry no mark. A row without brawlrune.ini lists two: the file that is absent and the
    // one that is not read.
    int findings = 0;
    for (const std::string& line : row.lines) findings += line.rfind("  ! ", 0) == 0 ? 1 : 0;
    EXPECT_PRED_FORMAT2(HasFindings, result, findings);
}

// Two values that differ from the shipped ones, for the rows to find in the report. It is built
// while the program's globals are set up, before a test runs, so the shipped file must be readable
// by then.
const std::string edit =
    Edited({{"skillGainRate=5", "skillGainRate=9"}, {"KhajitBonus=14", "KhajitBonus=20"}});
const char* const notReadFrom = " is not read: the plugin reads only {game}asi\\brawlrune.ini";
const char* const keepingTheOriginal =
    "    Rename brawlrune.ini to brawlrune.ini.bak (a backup), then ";

// ABackup has an edited text but expects status 0 and no finding; the test skips its values
// because of the .bak ending. ACopyWithTheSameValues must be named with "ok", so a file that is
// not read is a finding only when it changes something. The other rows differ in where the edit
// lies and whether the original is there, which together decide between renaming and moving, with
// or without a backup.
INSTANTIATE_TEST_SUITE_P(
    Copies, CheckUnreadSettings,
    ::testing::Values(
        UnreadCase{"SavedWithATxtEndingBesideTheOriginal",
                   true,
                   {{"asi\\brawlrune.ini.txt", edit}},
                   1,
                   {"  ! {game}asi\\brawlrune.ini.txt" + std::string(notReadFrom),
                    keepingTheOriginal + std::string("rename brawlrune.ini.txt to brawlrune.ini. "
                                                     "(Windows may hide the .txt at its end.)")}},
        UnreadCase{"SavedWithAnIniEndingAlone",
                   false,
                   {{"asi\\brawlrune.ini.ini", edit}},
                   1,
                   {"  ! There is no brawlrune.ini in {game}asi\\: every setting reads 0.",
                    "  ! {game}asi\\brawlrune.ini.ini" + std::string(notReadFrom),
                    "    Rename brawlrune.ini.ini to brawlrune.ini."}},
        UnreadCase{"ANumberedCopy",
                   true,
                   {{"asi\\brawlrune (1).ini", edit}},
                   1,
                   {"  ! {game}asi\\brawlrune (1).ini" + std::string(notReadFrom),
                    keepingTheOriginal +
                        std::string("rename brawlrune (1).ini to brawlrune.ini.")}},
        UnreadCase{"InTheGameFolder",
                   true,
                   {{"brawlrune.ini", edit}},
                   1,
                   {"  ! {game}brawlrune.ini" + std::string(notReadFrom),
                    keepingTheOriginal +
                        std::string("move {game}brawlrune.ini into {game}asi\\.")}},
        UnreadCase{"InTheGameFolderAlone",
                   false,
                   {{"brawlrune.ini", edit}},
                   1,
                   {"  ! There is no brawlrune.ini in {game}asi\\: every setting reads 0.",
                    "  ! {game}brawlrune.ini" + std::string(notReadFrom),
                    "    Move {game}brawlrune.ini into {game}asi\\."}},
        UnreadCase{"InTheDataFolder",
                   true,
                   {{"Data\\brawlrune.ini", edit}},
                   1,
                   {"  ! {game}Data\\brawlrune.ini" + std::string(notReadFrom),
                    keepingTheOriginal +
                        std::string("move {game}Data\\brawlrune.ini into {game}asi\\.")}},
        UnreadCase{"ACopyWithTheSameValues",
                   true,
                   {{"asi\\brawlrune - Copy.ini", ShippedIniText()}},
                   0,
                   {"  ok {game}asi\\brawlrune - Copy.ini is not read, and it sets every value as "
                    "brawlrune.ini does."}},
        UnreadCase{"ABackup", true, {{"asi\\brawlrune.ini.bak", edit}}, 0, {}}),
    TestSupport::CaseName<UnreadCase>);

// --- The VirtualStore copy of the settings --------------------------------

std::string Variable(const char* name) {
    char value[MAX_PATH + 1] = {};
    DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    // GetEnvironmentVariableA returns 0 for an unset variable and, when the buffer is too small,
    // the size it would need, which is not below sizeof value. Both give an empty text, which the
    // test refuses.
    return length > 0 && length < sizeof value ? value : "";
}

struct StoreCase {
    const char* name;
    std::string program;  // the game's program
    DWORD exitCode;
    std::vector<std::string> lines;  // {asi}, {store}: the asi folder and its copy's folder
};

void PrintTo(const StoreCase& row, std::ostream* out) { *out << row.name; }

class CheckVirtualStore : public ::testing::TestWithParam<StoreCase> {};

// The game under Program Files, the player's edit in the VirtualStore, as
// an editor without administrator rights saves it there on Windows.
TEST_P(CheckVirtualStore, SaysWhichFileTheGameReads) {
    const StoreCase& row = GetParam();
    std::string programFiles = Variable("ProgramFiles");
    std::string local = Variable("LOCALAPPDATA");
    ASSERT_FALSE(programFiles.empty() || local.empty());
    // The redirection concerns folders such as Program Files, so the game has to lie there and not
    // in the temporary folder; the account that runs the test must be able to write to it.
    GameFolder folder(programFiles + "\\");
    folder.Copy(BinDir() + "\\brawlrune.asi", folder.Asi() + "brawlrune.asi");
    folder.Copy(BinDir() + "\\ScriptDragon.dll", folder.Game() + "ScriptDragon.dll");
    folder.Copy(row.program, folder.Game() + "game.exe");
    folder.Write(folder.Asi() + "brawlrune.ini", ShippedIniText());
    std::string top = local + "\\VirtualStore\\" + folder.Work().Path().substr(3);
    std::string store = top + "game\\asi\\";
    // CreateDirectoryA makes one level at a time, so this goes down from the top. The search
    // starts behind the separator after `local`, which makes VirtualStore the first folder asked
    // for; one that exists already just fails unnoticed. `store` ends in a backslash, so its last
    // folder is made too.
    for (size_t at = store.find('\\', local.size() + 1); at != std::string::npos;
         at = store.find('\\', at + 1))
        CreateDirectoryA(store.substr(0, at).c_str(), nullptr);
    std::string storeEdit =
        Edited({{"skillGainRate=5", "skillGainRate=9"}, {"KhajitBonus=14", "KhajitBonus=20"}});
    folder.Write(store + "brawlrune.ini", storeEdit);

    CheckRun result = folder.Run();
    // Comes before the first ASSERT that follows the run, which on failure leaves the test at
    // once: `top` lies in the user's local folder, outside the game's own, and would stay behind.
    // VirtualStore itself is kept.
    Stage::RemoveTree(Stage::Utf16(top));
    ASSERT_FALSE(result.timedOut) << result.out;
    EXPECT_PRED_FORMAT2(CheckEndedWith, result, row.exitCode);
    for (std::string line : row.lines) {
        line = ReplaceAll(ReplaceAll(line, "{asi}", folder.Asi()), "{store}", store);
        EXPECT_TRUE(HasLine(result, line)) << "no line\n" << line << "\nin\n" << result.out;
    }
}

// The same two settings files lead to opposite reports. With redirection the edit is in effect, so
// status 0 and the copy named as the settings read; without it the edit is lost, so status 1 and
// the values the plugin reads instead.
INSTANTIATE_TEST_SUITE_P(
    Programs, CheckVirtualStore,
    ::testing::Values(
        // Windows redirects a 32-bit program whose manifest asks for no
        // execution level: it reads the copy.
        StoreCase{"WithoutAManifest",
                  BinDir() + "\\load-probe.exe",
                  0,
                  {"  The game reads its settings from the VirtualStore copy {store}brawlrune.ini: "
                   "game.exe is a 32-bit program whose manifest asks for no execution level, so "
                   "Windows, which lets it write to no file in {asi}, redirects it there (when it "
                   "runs as administrator, it reads {asi}brawlrune.ini).",
                   "Settings  {store}brawlrune.ini",
                   "  skillGainRate                                               9"}},
        // One that asks for a level reads the file in asi.
        StoreCase{"AskingForALevel",
                  BinDir() + "\\brawlrune-check.exe",
                  1,
                  {"  {store}brawlrune.ini is a VirtualStore copy: an editor without "
                   "administrator rights shows you that file as {asi}brawlrune.ini, but game.exe "
                   "is not redirected to it (its manifest asks for an execution level, which "
                   "turns the redirection off).",
                   "Settings  {asi}brawlrune.ini",
                   "  skillGainRate                                               5",
                   "  ! {store}brawlrune.ini is not read: the plugin reads only {asi}brawlrune.ini",
                   "    Your edit sets skillGainRate=9; the plugin reads 5 from brawlrune.ini.",
                   "    Your edit sets KhajitBonus=20; the plugin reads 14 from brawlrune.ini.",
                   "    Rename brawlrune.ini to brawlrune.ini.bak (a backup), then move "
                   "{store}brawlrune.ini into {asi}."}}),
    TestSupport::CaseName<StoreCase>);

TEST(CheckCommandLine, AnUnknownOptionCannotBeChecked) {
    GameFolder folder;
    // The bare folder would give status 1 for its findings, as the console test below expects, so
    // 2 has to come from the option. The usage line must be printed with it.
    CheckRun result = folder.Run({"--frobnicate"});
    ASSERT_FALSE(result.timedOut) << result.out;
    EXPECT_PRED_FORMAT2(CheckEndedWith, result, 2u);
    EXPECT_NE(result.out.find("brawlrune-check.exe [--exact]"), std::string::npos) << result.out;
}

// --- Its own console window ------------------------------------------------

TEST(CheckConsole, WithAConsoleOfItsOwnItWaitsForEnter) {
    GameFolder folder;
    InputPipe input = MakeInputPipe();
    ASSERT_TRUE(input.readEnd);
    CheckProcess check(folder.Work(), folder.Check(), {}, Console::Own, input.readEnd.get());
    // The check has inherited its own copy by now. With the test's copy closed, a check that has
    // ended leaves the pipe without a reader, and the write below fails at once.
    input.readEnd.Close();
    ASSERT_TRUE(check.Started());

    // Must come before Enter is written, since input already in the pipe would end the wait at
    // once.
    EXPECT_TRUE(check.StillRunsAfter(stillWaitingMs))
        << "the check ended without waiting for Enter";
    DWORD written = 0;
    WriteFile(input.writeEnd.get(), "\r\n", 2, &written, nullptr);
    CheckRun result = check.Finish();
    EXPECT_FALSE(result.timedOut) << "Enter did not end it:\n" << result.out;
    EXPECT_PRED_FORMAT2(CheckEndedWith, result, 1u);
    ASSERT_FALSE(result.lines.empty());
    // The output goes to a file although the check has a console of its own, and the prompt is
    // still expected: the console decides, not where the output goes.
    EXPECT_EQ(result.lines.back(), "Press Enter to close this window.") << result.out;
}

// --- The damage figures against the plugin's ---------------------------------

constexpr const char* armsmanGatePerk = "00079343";
constexpr const char* racialClaws = "0010C4E7";
// The rank perks of weight 1 to 4: armsman ranks 2 to 5.
constexpr const char* rankPerks[] = {"00079342", "00079344", "00079345", "000BABE4"};
// The skill levels of the table's columns, in its order. SweepScenario and ExactTable count with a
// plain 5, so a level added here needs changes in both.
constexpr int skills[] = {0, 25, 50, 75, 100};

struct Row {
    std::string name;
    int rank;  // 0: no armsman perk; 1: the gate perk alone
    bool claws;
};

// The plugin keeps the armsman fraction of the last recalibration that found
// the gate perk, so the rows without the perk come first.
std::vector<Row> RowsInPlayOrder() {
    std::vector<Row> rows = {{"no armsman perk", 0, false}, {"no armsman perk, claws", 0, true}};
    for (int rank = 1; rank <= 5; ++rank) {
        // Both variants of each rank, so with the two rows above there are 2 + 5 * 2 = 12, the
        // size the test asks of the check's table.
        for (bool claws : {false, true}) {
            std::string name = "armsman rank " + std::to_string(rank);
            rows.push_back({name + (claws ? ", claws" : ""), rank, claws});
        }
    }
    return rows;
}

// A scenario that sets each row's perks and effect and then walks the skill
// through the table's levels, one level a pass: every pass recalibrates.
std::string SweepScenario(const std::vector<Row>& rows) {
    std::ostringstream text;
    // Pass 1 runs with the starting skill of -1, so the first level, 0, is a change as well.
    // Twelve rows of five levels take passes 2 to 61, out of 62.
    int pass = 2;
    text << "passes " << 2 + rows.size() * 5 << "\nplayer\n  skill -1\n";
    const Row* before = nullptr;
    for (const Row& row : rows) {
        for (int skill : skills) {
            text << "at pass " << pass++ << "\n  player skill " << skill << "\n";
            if (skill != 0) continue;
            if (row.claws != (before && before->claws))
                text << "  player " << (row.claws ? "" : "no ") << "effect " << racialClaws << "\n";
            // Given from rank 1 on and not taken away again, which is why the rows without it have
            // to come first.
            if (row.rank >= 1) text << "  player perk " << armsmanGatePerk << "\n";
            // Takes the previous rank's perk before giving this row's, so that one at most is
            // held. The order matters between the two rows of a rank, where both lines name the
            // same perk: the other way round it would be gone. Rank 2 is index 0, so the first row
            // of rank 2, the fifth in all, writes no removal at pass 22 and then gives 00079342.
            if (before && before->rank >= 2)
                text << "  player no perk " << rankPerks[before->rank - 2] << "\n";
            if (row.rank >= 2) text << "  player perk " << rankPerks[row.rank - 2] << "\n";
            before = &row;
        }
    }
    return text.str();
}

// The bits of "unarmedDamage" the plugin set, by pass.
std::map<int, std::string> SetByPass(const std::string& trace) {
    std::map<int, std::string> bits;
    int pass = 0;
    for (const std::string& line : Lines(trace)) {
        if (line.rfind("pass ", 0) == 0) pass = std::atoi(line.c_str() + 5);
        size_t at = line.find("player unarmedDamage set to ");
        size_t open = line.find("(0x");
        // Ten characters are "0x" and eight hex digits, the bits of a 32-bit float: from
        // "(0x40800000" it takes "0x40800000", which is 4.0. A second setting in the same pass
        // replaces the first.
        if (at != std::string::npos && open != std::string::npos)
            bits[pass] = line.substr(open + 1, 10);
    }
    return bits;
}

// The check's --exact table: row name -> the five bits.
std::map<std::string, std::vector<std::string>> ExactTable(const std::vector<std::string>& lines) {
    std::map<std::string, std::vector<std::string>> table;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string word; in >> word;) words.push_back(word);
        // A table row is at least one word of name and five of bits; this drops headings and the
        // rest of the report, and keeps the subtraction of 5 below in range.
        if (words.size() < 6 || words.back().rfind("0x", 0) != 0) continue;
        std::string name;
        // Joins the words in front of the last five with single spaces, whatever the padding: "no
        // armsman perk, claws" is nine words with its bits, and the first four make the name.
        for (size_t i = 0; i + 5 < words.size(); ++i) name += (i ? " " : "") + words[i];
        table[name] = std::vector<std::string>(words.end() - 5, words.end());
    }
    return table;
}

struct FiguresCase {
    const char* name;
    std::vector<Edit> edits;
};

void PrintTo(const FiguresCase& row, std::ostream* out) { *out << row.name; }

class CheckDamageFigures : public ::testing::TestWithParam<FiguresCase> {};

TEST_P(CheckDamageFigures, AreTheBitsThePluginSetsInTheSandbox) {
    GameFolder folder;
    std::string ini = Edited(GetParam().edits);
    folder.Write(folder.Asi() + "brawlrune.ini", ini);
    // The folder has no plugin or engine, so the check has findings and its status is not looked
    // at; the table is what counts.
    CheckRun check = folder.Run({"--exact"});
    ASSERT_FALSE(check.timedOut) << check.out;
    auto table = ExactTable(check.lines);
    ASSERT_EQ(table.size(), 12u) << check.out;

    TempFolder work;
    std::vector<Row> rows = RowsInPlayOrder();
    std::string scenario = work.Write("sweep.brawl", SweepScenario(rows));
    std::string iniPath = work.Write("tuning.ini", ini);
    HostResult played = RunHost(work, {scenario, "--ini", iniPath, "--game", work.Path() + "game"});
    ASSERT_FALSE(played.timedOut);
    ASSERT_EQ(played.exitCode, 0u) << played.out << played.err;
    std::map<int, std::string> set = SetByPass(played.out);

    // Counts along with SweepScenario and over the rows without a restart: row r, level i is pass
    // 2 + 5 * r + i. Rank 1 without claws is r = 2, so skill 50 (i = 2) is pass 14.
    int pass = 2;
    for (const Row& row : rows) {
        auto figures = table.find(row.name);
        ASSERT_NE(figures, table.end()) << "no row \"" << row.name << "\" in\n" << check.out;
        for (size_t i = 0; i < std::size(skills); ++i, ++pass) {
            auto plugin = set.find(pass);
            ASSERT_NE(plugin, set.end()) << "the plugin set nothing in pass " << pass << "\n"
                                         << played.out;
            // Compares the bits as text, so a difference in the last bit of a float is a failure,
            // one that figures with two decimals would hide.
            EXPECT_EQ(figures->second[i], plugin->second)
                << row.name << " at One-Handed " << skills[i];
        }
    }
}

// RoundingAtEveryStep takes percentages such as 7, whose fraction 0.07 no float holds exactly, so
// steps done in another order or precision can end in other bits. The last row runs the damage
// from -20 up to 13 with bonuses above 100 percent, so its sign changes within the sweep.
INSTANTIATE_TEST_SUITE_P(
    Settings, CheckDamageFigures,
    ::testing::Values(
        FiguresCase{"ShippedFile", {}},
        FiguresCase{"RoundingAtEveryStep",
                    {{"unarmedDamageAt0Skill=4", "unarmedDamageAt0Skill=5"},
                     {"unarmedDamageAt100Skill=24", "unarmedDamageAt100Skill=25"},
                     {"KhajitBonus=14", "KhajitBonus=15"},
                     {"bonusPercentPerArmsmanRank=10", "bonusPercentPerArmsmanRank=20"},
                     {"extraBonusPercentForFirstArmsmanRank=10",
                      "extraBonusPercentForFirstArmsmanRank=7"}}},
        FiguresCase{"NegativeDamageAndABonusAbove100Percent",
                    {{"unarmedDamageAt0Skill=4", "unarmedDamageAt0Skill=-20"},
                     {"unarmedDamageAt100Skill=24", "unarmedDamageAt100Skill=13"},
                     {"KhajitBonus=14", "KhajitBonus=3"},
                     {"bonusPercentPerArmsmanRank=10", "bonusPercentPerArmsmanRank=33"},
                     {"extraBonusPercentForFirstArmsmanRank=10",
                      "extraBonusPercentForFirstArmsmanRank=130"}}}),
    [](const ::testing::TestParamInfo<FiguresCase>& param) {
        return std::string(param.param.name);
    });

}  // namespace
