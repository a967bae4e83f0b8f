// The fix the check offers, done as a player does it (F in its own window,
// --fix from a console) on the folder trees of the check's layouts: after
// it, Windows' own view is of a sound install (the engine loaded from the
// game's program's folder, one Brawlrune among the files listed for
// asi\*.asi, every setting read beside the plugin), and --undo gives the
// tree back as Windows lists it, byte for byte. And the fix stopped: a file
// in the way, a file held open, a read-only file.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "platform/Handles.h"
#include "rules/SettingsTable.h"
#include "sandbox/stage/files/Utf8Path.h"
#include "tests/e2e/CheckRun.h"
#include "tests/support/CaseName.h"
#include "tests/support/FolderTree.h"
#include "tests/support/LoaderView.h"

namespace {

using namespace E2e;

// How long a started check is watched before a key is sent to it: one that still runs after this
// time counts as waiting for the key.
constexpr DWORD stillWaitingMs = 1500;
// The exit code expected when --fix or --undo is refused or stopped and the files stand as before.
// It differs from 0, for a fix or undo that went through, and from 1, for a run that leaves
// findings open.
constexpr DWORD nothingChanged = 3;

// The macro has to be a string literal: it is joined to the backslash at compile time.
std::string Fixture(const std::string& name) {
    return std::string(BRAWLRUNE_FIXTURES_DIR "\\") + name + ".asi";
}

// The newline before the key and the = after it make the match a whole key at the start of a line.
// With "[main]\na=1\nb=2\n" and key a, the newline is found at 6, the first 7 characters are kept,
// the next newline is at 10, and the rest from 11 on gives "[main]\nb=2\n". The key must have a
// line, and not the first one.
std::string WithoutLine(const std::string& text, const std::string& key) {
    size_t at = text.find("\n" + key + "=");
    return text.substr(0, at + 1) + text.substr(text.find('\n', at + 1) + 1);
}

// A file added to a layout before the check runs. `to` has to name a folder as well as a file,
// since the part before its last backslash is made as a folder first.
struct Placed {
    std::string from;  // a built file
    std::string to;    // below the work folder
};

// One layout and the offer expected for it. Install reads the layout fields and CheckFix the
// offer, so layouts used by the other tests leave `offer` empty.
struct FixCase {
    const char* name;
    const char* unpackedIn;  // where the archive's asi folder's three files are
    // An empty `from` stands for a file of the game whose content does not matter: a line of text
    // is written at `to` instead of a copy.
    std::vector<Placed> others;
    const char* settingsWithout;  // a key whose line brawlrune.ini lacks; nullptr: none
    bool readOnlyPlugin;
    std::vector<std::string> offer;  // words of the offer, in its order
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FixCase. Without it a failing case would be printed as the bytes of the struct.
void PrintTo(const FixCase& row, std::ostream* out) { *out << row.name; }

// A game folder laid out for the case: the game's program, its data folder
// and the engine in game\, the archive's files where the case unpacked them.
class Install {
public:
    // Folders are made before the files that go into them. `others` come last, so a row can add
    // files beside the three of the archive or in folders that do not exist yet.
    explicit Install(const FixCase& row) {
        // A game folder: the game's program with its data folder beside it.
        Make("game\\Data");
        // Plain text under the program's name. The tests do not start it: load-probe.exe, put into
        // the same folder, takes its place where a running program is needed.
        work.Write("game\\game.exe", "the game's program\n");
        Copy(BinDir() + "\\ScriptDragon.dll", "game\\ScriptDragon.dll");
        std::string in = row.unpackedIn;
        Make(in);
        // The check is run from where the player unpacked it, because its own place is part of
        // what it judges. Once a fix has moved the three files this path is stale; InstalledCheck
        // gives the new one.
        check = work.Path() + in + "\\brawlrune-check.exe";
        Copy(BinDir() + "\\brawlrune-check.exe", in + "\\brawlrune-check.exe");
        Copy(BinDir() + "\\brawlrune.asi", in + "\\brawlrune.asi");
        std::string ini = ReadOutput(ShippedIni());
        // The key's whole line goes, so Windows finds no such key, which is not the same as a key
        // with an empty value.
        if (row.settingsWithout) ini = WithoutLine(ini, row.settingsWithout);
        work.Write(in + "\\brawlrune.ini", ini);
        // Set once the copy is in place, so that the fix meets a plugin file it has to move
        // although it is read-only.
        if (row.readOnlyPlugin)
            SetFileAttributesA((work.Path() + in + "\\brawlrune.asi").c_str(),
                               FILE_ATTRIBUTE_READONLY);
        for (const Placed& other : row.others) {
            Make(other.to.substr(0, other.to.rfind('\\')));
            if (other.from.empty())
                work.Write(other.to, "the game's data\n");
            else
                Copy(other.from, other.to);
        }
    }
    // Makes each folder on the way down: "game\Data\textures" gives game, then game\Data, then the
    // whole path. Calls overlap, as game is asked for again for each folder below it, so
    // MakeFolder has to accept a folder that exists.
    void Make(const std::string& relative) const {
        for (size_t at = relative.find('\\'); at != std::string::npos;
             at = relative.find('\\', at + 1))
            work.MakeFolder(relative.substr(0, at));
        work.MakeFolder(relative);
    }
    // `from` is used as given, `to` is below the work folder. FALSE lets the copy replace a file
    // already there. A failed copy is recorded and the test goes on.
    void Copy(const std::string& from, const std::string& to) const {
        EXPECT_TRUE(CopyFileA(from.c_str(), (work.Path() + to).c_str(), FALSE))
            << from << " -> " << to;
    }
    // The work folder's path ends in a backslash, so At("") is the work folder itself and a
    // relative path can be added as it is.
    std::string At(const std::string& relative) const { return work.Path() + relative; }
    const TempFolder& Work() const { return work; }
    const std::string& Check() const { return check; }
    // Where the check stands after a fix that moved it. For layouts unpacked into game\asi this is
    // the same file as Check().
    std::string InstalledCheck() const { return At("game\\asi\\brawlrune-check.exe"); }
    // A snapshot to compare with a later one. check-output.txt is left out, so that its coming or
    // changing between two snapshots does not count as a change to the install.
    TestSupport::FolderTree Tree() const {
        return TestSupport::TreeOf(Stage::Utf16(work.Path()), {L"check-output.txt"});
    }

private:
    TempFolder work;
    std::string check;
};

// The words in the output, in their order, with the report's line breaks
// taken for spaces.
bool SaysInOrder(const CheckRun& run, const std::vector<std::string>& words) {
    // Each line loses its indent and gets one space in front, so "Done, in the" followed by "
    // game folder" reads " Done, in the game folder" and a phrase is found across the break. For a
    // blank line find_first_not_of gives npos, which std::min brings down to the line's size, as
    // substr would throw beyond it.
    std::string flowing;
    for (const std::string& line : run.lines)
        flowing += " " + line.substr(std::min(line.find_first_not_of(' '), line.size()));
    size_t at = 0;
    for (const std::string& word : words) {
        at = flowing.find(word, at);
        if (at == std::string::npos) return false;
        // The next search starts behind this match, so the same stretch of output cannot serve two
        // phrases, and a phrase that stands too early is not accepted.
        at += word.size();
    }
    return true;
}

// --- Windows' view of the install after the fix -----------------------------

// The engine as the game's process finds it: the probe stands where the
// game's program stands and calls LoadLibraryA("ScriptDragon.dll").
void ExpectTheGameLoadsTheEngine(const Install& install) {
    // Windows looks for a DLL named without a path in the folder of the running program first, so
    // the probe gives the game's answer only from the game's own folder.
    std::string probe = install.At("game\\load-probe.exe");
    // TRUE makes the copy fail rather than replace a file. A failed ASSERT leaves this helper, not
    // the test that called it.
    ASSERT_TRUE(CopyFileA((BinDir() + "\\load-probe.exe").c_str(), probe.c_str(), TRUE));
    CheckRun run = RunCheck(install.Work(), probe);
    // Taken away before the result is judged: a probe left behind would show up as a difference
    // when the tree is compared after the undo.
    DeleteFileA(probe.c_str());
    EXPECT_EQ(run.lines, std::vector<std::string>{"loaded"}) << run.out;
}

// Each setting as GetPrivateProfileIntW reads it beside the plugin: the
// shipped value.
void ExpectEverySettingRead(const Install& install) {
    // The full path matters: given a bare file name, GetPrivateProfileIntW looks in the Windows
    // folder.
    std::wstring ini = Stage::Utf16(install.At("game\\asi\\brawlrune.ini"));
    for (const SettingKey& key : settingKeys) {
        // What Windows returns for a key it does not find. It is unlike shipped values such as 5
        // or 14, so a missing line fails the comparison instead of passing as the default.
        constexpr INT absentKey = -123456;
        // The function returns an unsigned number: the default comes back as 4294843840, and the
        // cast to int makes it -123456 again, so that the failure message is readable.
        EXPECT_EQ(int(GetPrivateProfileIntW(L"main", Stage::Utf16(key.name).c_str(), absentKey,
                                            ini.c_str())),
                  key.shipped)
            << key.name;
    }
}

// --- Each layout with a fix -------------------------------------------------

class CheckFix : public ::testing::TestWithParam<FixCase> {};

// Three runs on one layout: the plain report, --fix, then --undo. The tree taken before the first
// run is the measure twice, after the report, which may change nothing, and after the undo, which
// has to restore it.
TEST_P(CheckFix, LeavesASoundInstallAndTheUndoGivesTheTreeBack) {
    const FixCase& row = GetParam();
    Install install(row);
    TestSupport::FolderTree before = install.Tree();

    CheckRun offered = RunCheck(install.Work(), install.Check());
    ASSERT_FALSE(offered.timedOut) << offered.out;
    // A plain report ends with 1 here because each of these layouts has something to put right.
    EXPECT_PRED_FORMAT2(CheckEndedWith, offered, 1u);
    // The offer is one long line with the real folder in it, built here in full because HasLine is
    // given the complete text.
    std::string offer =
        "The check can do this for you, in the game folder " + install.At("game\\") + ": ";
    // Steps are joined by "; " with none before the first, so a row with two steps reads "move ...
    // which it makes first; add KhajitBonus=14 ...".
    for (size_t i = 0; i < row.offer.size(); ++i) {
        std::string part = row.offer[i];
        // The work folder is known only at run time, so rows write {game}, six characters, for it.
        // One replacement per step is enough: no row has the mark twice in a step.
        size_t at = part.find("{game}");
        if (at != std::string::npos) part.replace(at, 6, install.At("game\\"));
        offer += (i == 0 ? "" : "; ") + part;
    }
    offer += " (its undo record: asi\\brawlrune-undo.txt). Quit the game first.";
    EXPECT_TRUE(HasLine(offered, offer)) << "no line\n" << offer << "\nin\n" << offered.out;
    ASSERT_FALSE(offered.lines.empty());
    EXPECT_EQ(offered.lines.back(),
              "Run brawlrune-check.exe --fix to do this; --undo takes it back.");
    EXPECT_EQ(TestSupport::TreeDifferences(before, install.Tree()), "")
        << "the report changed files";

    // Started from the unpacked place, so in most layouts the check has to move its own running
    // program. Windows allows a running program's file to be renamed within a volume, though not
    // overwritten.
    CheckRun fixed = RunCheck(install.Work(), install.Check(), {"--fix"});
    ASSERT_FALSE(fixed.timedOut) << fixed.out;
    EXPECT_PRED_FORMAT2(CheckEndedWith, fixed, 0u);
    EXPECT_TRUE(SaysInOrder(fixed, {"Done, in the game folder", "The install checked once more:",
                                    "Nothing needs your attention."}))
        << fixed.out;
    // From here Windows is asked instead of the check, so a fix that merely reports success does
    // not pass.
    ExpectTheGameLoadsTheEngine(install);
    // The whole set is compared: a second copy still listed for the loader fails the test just as
    // a missing plugin does.
    EXPECT_EQ(TestSupport::BrawlruneTheLoaderSees(install.At("game\\asi\\")),
              std::set<std::string>{"brawlrune.asi"});
    ExpectEverySettingRead(install);

    // The undo has to start from the installed copy, as a fix that moved the three files leaves
    // nothing to run at Check().
    CheckRun undone = RunCheck(install.Work(), install.InstalledCheck(), {"--undo"});
    ASSERT_FALSE(undone.timedOut) << undone.out;
    EXPECT_PRED_FORMAT2(CheckEndedWith, undone, 0u);
    EXPECT_TRUE(
        SaysInOrder(undone, {"The last fix is taken back:", "The install checked once more:"}))
        << undone.out;
    // The undo record, the backups and the folders the fix made have to be gone too, since they
    // were not in the first tree.
    EXPECT_EQ(TestSupport::TreeDifferences(before, install.Tree()), "");
}

// Has to stand above aBackupCopy, which copies it during start-up: objects at namespace scope in
// one source file are initialised in the order they are defined.
const std::string release = BinDir() + "\\brawlrune.asi";
// In the order in which the offer lists them; the text is compared literally.
const std::string threeFiles = "brawlrune.asi, brawlrune.ini and brawlrune-check.exe";

INSTANTIATE_TEST_SUITE_P(
    Layouts, CheckFix,
    ::testing::Values(
        FixCase{"ArchiveUnpackedIntoAFolderOfItsOwn",
                "game\\brawlrune-1.1.0\\asi",
                {{Fixture("other-mod"), "game\\asi\\other-mod.asi"}},
                nullptr,
                false,
                {"move " + threeFiles + " from brawlrune-1.1.0\\asi\\ into asi\\"}},
        FixCase{"ArchiveUnpackedTwice",
                "game\\brawlrune-1.1.0\\brawlrune-1.1.0\\asi",
                {},
                nullptr,
                false,
                {"move " + threeFiles +
                 " from brawlrune-1.1.0\\brawlrune-1.1.0\\asi\\ into asi\\, which it makes first"}},
        FixCase{"UnpackedIntoAnAsiFolderMadeFirst",
                "game\\asi\\asi",
                {{Fixture("other-mod"), "game\\asi\\other-mod.asi"}},
                nullptr,
                false,
                {"move " + threeFiles + " from asi\\asi\\ into asi\\"}},
        FixCase{"InstalledIntoTheDataFolderByAModManager",
                "game\\Data\\asi",
                {{"", "game\\Data\\game.esm"}, {"", "game\\Data\\textures\\sky.dds"}},
                nullptr,
                false,
                {"move " + threeFiles + " from Data\\asi\\ into asi\\, which it makes first"}},
        FixCase{"FilesOfTheAsiFolderBesideTheEngine",
                "game",
                {},
                nullptr,
                false,
                {"move " + threeFiles + " from {game} into asi\\, which it makes first"}},
        FixCase{"AFolderOfAnotherName",
                "game\\plugins",
                {},
                nullptr,
                false,
                {"move " + threeFiles + " from plugins\\ into asi\\, which it makes first"}},
        FixCase{"ReadOnlyFilesMoved",
                "game\\brawlrune-1.1.0\\asi",
                {},
                nullptr,
                true,
                {"move " + threeFiles +
                 " from brawlrune-1.1.0\\asi\\ into asi\\, which it makes first"}},
        FixCase{"ABackupCopyInAsi",
                "game\\asi",
                {{release, "game\\asi\\brawlrune - Copy.asi"},
                 {Fixture("other-mod"), "game\\asi\\other-mod.asi"}},
                nullptr,
                false,
                {"move brawlrune - Copy.asi from asi\\ into brawlrune-backup\\, which it makes "
                 "first"}},
        FixCase{
            "ARenamedCopyWindowsListsByItsShortName",
            "game\\asi",
            {{release, "game\\asi\\brawlrune.asi_old"}},
            nullptr,
            false,
            {"move brawlrune.asi_old from asi\\ into brawlrune-backup\\, which it makes first"}},
        FixCase{"TheTraceBuildBesideAndAnEarlierBackup",
                "game\\asi",
                {{Fixture("brawlrune-trace"), "game\\asi\\brawlrune-trace.asi"},
                 {release, "game\\brawlrune-backup\\brawlrune-trace.asi"}},
                nullptr,
                false,
                {"move asi\\brawlrune-trace.asi to brawlrune-backup\\brawlrune-trace (2).asi"}},
        FixCase{"ASettingMissing",
                "game\\asi",
                {},
                "skillGainRate",
                false,
                {"add skillGainRate=5 to [main] of asi\\brawlrune.ini, keeping the file as it was "
                 "in brawlrune-backup\\"}},
        FixCase{
            "UnpackedIntoAFolderOfItsOwnWithASettingMissing",
            "game\\brawlrune-1.1.0\\asi",
            {},
            "KhajitBonus",
            false,
            {"move " + threeFiles + " from brawlrune-1.1.0\\asi\\ into asi\\, which it makes first",
             "add KhajitBonus=14 to [main] of asi\\brawlrune.ini, keeping the file as it was in "
             "brawlrune-backup\\"}}),
    TestSupport::CaseName<FixCase>);

// --- The engine and the settings file put where the game reads them --------

struct StartCase {
    const char* name;
    // "game" leaves the engine where Install put it; an empty string means the work folder itself,
    // one level above the game.
    const char* engineIn;             // below the work folder: the engine's folder
    std::vector<Placed> edits;        // `from` is the text of the file written at `to`
    const char* removed;              // a file of the install taken away first; nullptr: none
    // A setting not named here is expected at its shipped value, so a row lists just what the
    // player had changed.
    std::map<std::string, int> read;  // settings the plugin then reads other than shipped
    // Unlike the list in FixCase this is the finished text, with the "; " between steps already in
    // it.
    std::string offer;                // {game}, {work}: those folders
};

void PrintTo(const StartCase& row, std::ostream* out) { *out << row.name; }

class CheckFixOfTheGamesStart : public ::testing::TestWithParam<StartCase> {};

// Replaces from the key up to the line break, so "skillGainRate=5\r\n" with value 9 becomes
// "skillGainRate=9\r\n" and the kind of line break is kept. The text is taken by value because it
// is edited in place. The key must have a line that follows another one.
std::string WithValue(std::string text, const std::string& key, const std::string& value) {
    size_t at = text.find("\n" + key + "=") + 1;
    size_t end = text.find_first_of("\r\n", at);
    return text.replace(at, end - at, key + "=" + value);
}

// The plugin's three files start in game\asi here; what varies is where the engine lies and which
// settings file holds the player's edit. The same report, fix and undo follow, but the settings
// are compared with the player's values.
TEST_P(CheckFixOfTheGamesStart, LeavesWhatTheGameLoadsAndReadsInPlace) {
    const StartCase& row = GetParam();
    Install install(FixCase{row.name, "game\\asi", {}, nullptr, false, {}});
    std::string engineIn = row.engineIn;
    // Install has put the engine into game\, so other rows move it away from there. The target
    // folder is made first, as MoveFileA does not create it; the work folder exists already.
    if (engineIn != "game") {
        if (!engineIn.empty()) install.Make(engineIn);
        std::string to = install.At(engineIn.empty() ? "" : engineIn + "\\") + "ScriptDragon.dll";
        ASSERT_TRUE(MoveFileA(install.At("game\\ScriptDragon.dll").c_str(), to.c_str()));
    }
    if (row.removed) {
        ASSERT_TRUE(DeleteFileA(install.At(row.removed).c_str()));
    }
    // Here `from` is the content itself, so the two fields go to Write as path and text.
    for (const Placed& edit : row.edits) install.Work().Write(edit.to, edit.from);
    // Taken after the engine's move, the removal and the edits, because this is the state the undo
    // has to bring back.
    TestSupport::FolderTree before = install.Tree();
    // Both marks are six characters long, so one length serves both, and the letter after the
    // brace tells them apart: g for the game folder, otherwise the work folder.
    auto with = [&](std::string text) {
        for (const char* mark : {"{game}", "{work}"})
            for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
                text.replace(at, 6, mark[1] == 'g' ? install.At("game\\") : install.At(""));
        return text;
    };

    CheckRun offered = RunCheck(install.Work(), install.Check());
    ASSERT_FALSE(offered.timedOut) << offered.out;
    std::string offer =
        with("The check can do this for you, in the game folder {game}: " + row.offer +
             " (its undo record: asi\\brawlrune-undo.txt). Quit the game first.");
    EXPECT_TRUE(HasLine(offered, offer)) << "no line\n" << offer << "\nin\n" << offered.out;

    CheckRun fixed = RunCheck(install.Work(), install.Check(), {"--fix"});
    ASSERT_FALSE(fixed.timedOut) << fixed.out;
    EXPECT_PRED_FORMAT2(CheckEndedWith, fixed, 0u);
    ExpectTheGameLoadsTheEngine(install);
    std::wstring ini = Stage::Utf16(install.At("game\\asi\\brawlrune.ini"));
    // The player's value has to win: where the edit was saved as brawlrune.ini.txt, Windows must
    // now read skillGainRate as 9, not the shipped 5. A key that is not found gives -123456 and
    // fails.
    for (const SettingKey& key : settingKeys) {
        auto other = row.read.find(key.name);
        EXPECT_EQ(int(GetPrivateProfileIntW(L"main", Stage::Utf16(key.name).c_str(), -123456,
                                            ini.c_str())),
                  other == row.read.end() ? key.shipped : other->second)
            << key.name;
    }

    // No step in these rows moves the check, so its first path still holds after the fix.
    CheckRun undone = RunCheck(install.Work(), install.Check(), {"--undo"});
    ASSERT_FALSE(undone.timedOut) << undone.out;
    EXPECT_PRED_FORMAT2(CheckEndedWith, undone, 0u);
    EXPECT_EQ(TestSupport::TreeDifferences(before, install.Tree()), "");
}

// The same text Install writes as brawlrune.ini, so an edited copy differs from the installed file
// in one value.
const std::string shipped = ReadOutput(ShippedIni());

// Install also leaves a shipped brawlrune.ini in asi\. Where the player's edit has to take that
// name, the offer first renames the shipped file to .bak; the OnlyAnIniIni row removes it
// beforehand, so one rename is enough.
INSTANTIATE_TEST_SUITE_P(
    Layouts, CheckFixOfTheGamesStart,
    ::testing::Values(
        StartCase{"TheEngineInAsi",
                  "game\\asi",
                  {},
                  nullptr,
                  {},
                  "move ScriptDragon.dll from asi\\ into {game}"},
        StartCase{"TheEngineOneFolderUp",
                  "",
                  {},
                  nullptr,
                  {},
                  "move ScriptDragon.dll from {work} into {game}"},
        StartCase{"TheEngineInAFolderOfItsOwn",
                  "game\\ScriptDragon-1.0",
                  {},
                  nullptr,
                  {},
                  "move ScriptDragon.dll from ScriptDragon-1.0\\ into {game}"},
        StartCase{"AnEditSavedAsIniTxt",
                  "game",
                  {{WithValue(shipped, "skillGainRate", "9"), "game\\asi\\brawlrune.ini.txt"}},
                  nullptr,
                  {{"skillGainRate", 9}},
                  "rename asi\\brawlrune.ini to brawlrune.ini.bak; rename asi\\brawlrune.ini.txt "
                  "to brawlrune.ini"},
        StartCase{"OnlyAnIniIni",
                  "game",
                  {{WithValue(shipped, "KhajitBonus", "2"), "game\\asi\\brawlrune.ini.ini"}},
                  "game\\asi\\brawlrune.ini",
                  {{"KhajitBonus", 2}},
                  "rename asi\\brawlrune.ini.ini to brawlrune.ini"},
        StartCase{"AnEditInTheGameFolder",
                  "game",
                  {{WithValue(shipped, "skillGainRate", "9"), "game\\brawlrune.ini"}},
                  nullptr,
                  {{"skillGainRate", 9}},
                  "rename asi\\brawlrune.ini to brawlrune.ini.bak; move brawlrune.ini from {game} "
                  "into asi\\"}),
    TestSupport::CaseName<StartCase>);

// --- The keys in its own window ---------------------------------------------

const FixCase aBackupCopy{
    "ABackupCopy", "game\\asi", {{release, "game\\asi\\brawlrune - Copy.asi"}}, nullptr, false, {}};

// The check started with a console window of its own, its input a pipe the
// test writes the player's keys into.
class OwnWindow {
public:
    // The pipe has to exist before the check starts, since its read end is handed over as the
    // check's input. That is why the process is created at the end of the body and held by
    // pointer.
    explicit OwnWindow(const Install& install) {
        // TRUE makes both ends of the pipe inheritable; the check needs this for the end it reads
        // from.
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE readEnd = nullptr, writeEnd = nullptr;
        EXPECT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 0));
        Platform::Handle input(readEnd);
        keys.Reset(writeEnd);
        // The writing end stays with the test. If the check inherited it too, the pipe would keep
        // a writer after the test closed its own end, and the check could not see the end of its
        // input.
        SetHandleInformation(keys.get(), HANDLE_FLAG_INHERIT, 0);
        check =
            std::make_unique<CheckProcess>(install.Work(), install.Check(),
                                           std::vector<std::string>{}, Console::Own, input.get());
    }
    // Whether it waits for a key, then the key pressed.
    bool Press(const std::string& key) const {
        // A check that has ended by now gives false. The key is written either way, and the result
        // tells of the waiting, not of the writing.
        bool waits = check->StillRunsAfter(stillWaitingMs);
        DWORD written = 0;
        WriteFile(keys.get(), key.data(), DWORD(key.size()), &written, nullptr);
        return waits;
    }
    CheckRun Finish() const { return check->Finish(); }

private:
    // Declared before `check`, so it is destroyed after it: the keys' end of the pipe stays open
    // as long as the process object lives.
    Platform::Handle keys;
    std::unique_ptr<CheckProcess> check;
};

// One run goes through all three prompts. F and U are sent as single characters without a line
// break, and Enter as "\r\n". The output is judged once, after the end, so the order of the
// phrases shows which prompt came when.
TEST(CheckFixKeys, FDoesTheFixAndUTakesItBack) {
    Install install(aBackupCopy);
    TestSupport::FolderTree before = install.Tree();
    OwnWindow window(install);
    EXPECT_TRUE(window.Press("f")) << "the check did not wait for F";
    EXPECT_TRUE(window.Press("u")) << "the check did not wait for U";
    EXPECT_TRUE(window.Press("\r\n")) << "the check did not wait for Enter";
    CheckRun run = window.Finish();
    ASSERT_FALSE(run.timedOut) << run.out;
    EXPECT_PRED_FORMAT2(CheckEndedWith, run, 0u);
    EXPECT_TRUE(
        SaysInOrder(run, {"The check can do this for you",
                          "Press F to do this, or Enter to leave everything as it is.",
                          "Done, in the game folder", "Nothing needs your attention.",
                          "Press U to take this fix back, or Enter to close this window.",
                          "The last fix is taken back:", "Press Enter to close this window."}))
        << run.out;
    EXPECT_EQ(TestSupport::TreeDifferences(before, install.Tree()), "");
}

TEST(CheckFixKeys, EnterLeavesEverythingAsItIs) {
    Install install(aBackupCopy);
    TestSupport::FolderTree before = install.Tree();
    OwnWindow window(install);
    EXPECT_TRUE(window.Press("\r\n")) << "the check did not wait for a key";
    CheckRun run = window.Finish();
    ASSERT_FALSE(run.timedOut) << run.out;
    // The finding still stands when nothing is fixed, so the run ends with 1 like a plain report.
    EXPECT_PRED_FORMAT2(CheckEndedWith, run, 1u);
    ASSERT_FALSE(run.lines.empty());
    // The prompt for F is the last line: Enter closes the window at once, without a second
    // question.
    EXPECT_EQ(run.lines.back(), "Press F to do this, or Enter to leave everything as it is.");
    EXPECT_EQ(TestSupport::TreeDifferences(before, install.Tree()), "");
}

// --- The fix stopped --------------------------------------------------------

// A file the test holds open as the game or another program would: for
// reading and writing, letting others read and write it, not move it.
Platform::Handle HeldFile(const std::string& path) {
    // FILE_SHARE_DELETE is left out on purpose: while this handle is open, Windows refuses to
    // rename or delete the file. OPEN_EXISTING means the file has to be there already. The caller
    // keeps the handle for as long as the file is to be held.
    Platform::Handle held(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_TRUE(held) << path;
    return held;
}

// A layout that could be fixed, plus an obstacle. `inTheWay`, `readOnly` and `held` are paths
// below the work folder, and an empty one leaves that obstacle out.
struct StopCase {
    const char* name;
    FixCase layout;
    std::string inTheWay;            // a file put there first, below the work folder; empty: none
    std::string readOnly;            // a file made read-only
    std::string held;                // a file held open during the fix
    bool offered;                    // the report offers the fix (its rules let it be done)
    // Complete lines that --fix has to print; other lines may stand around them.
    std::vector<std::string> lines;  // {work}: the work folder
};

void PrintTo(const StopCase& row, std::ostream* out) { *out << row.name; }

class CheckFixStopped : public ::testing::TestWithParam<StopCase> {};

// Sets up the obstacle, then runs the report and --fix. Whether the obstacle is seen beforehand or
// met halfway, the exit code is the same and the tree has to be unchanged.
TEST_P(CheckFixStopped, ChangesNothingAndNamesTheFile) {
    const StopCase& row = GetParam();
    Install install(row.layout);
    if (!row.inTheWay.empty()) {
        install.Make(row.inTheWay.substr(0, row.inTheWay.rfind('\\')));
        install.Work().Write(row.inTheWay, "the player's own\n");
    }
    if (!row.readOnly.empty())
        SetFileAttributesA(install.At(row.readOnly).c_str(), FILE_ATTRIBUTE_READONLY);
    // Taken before the file is held, and compared after it is let go: a reader that does not share
    // writing is refused a file open for writing.
    TestSupport::FolderTree before = install.Tree();
    Platform::Handle held;
    if (!row.held.empty()) held = HeldFile(install.At(row.held));

    CheckRun report = RunCheck(install.Work(), install.Check());
    ASSERT_FALSE(report.timedOut) << report.out;
    bool offered = SaysInOrder(report, {"The check can do this for you"});
    // A file in the way or a read-only settings file can be seen in advance, so the report says it
    // cannot do the fix. A file held open still gets the offer and stops the fix while it is being
    // done.
    EXPECT_EQ(offered, row.offered) << report.out;
    if (!row.offered) {
        EXPECT_TRUE(SaysInOrder(report, {"The check cannot do this for you:"})) << report.out;
    }

    CheckRun fixed = RunCheck(install.Work(), install.Check(), {"--fix"});
    ASSERT_FALSE(fixed.timedOut) << fixed.out;
    EXPECT_PRED_FORMAT2(CheckEndedWith, fixed, nothingChanged);
    for (std::string line : row.lines) {
        size_t at = line.find("{work}");
        if (at != std::string::npos) line.replace(at, 6, install.Work().Path());
        EXPECT_TRUE(HasLine(fixed, line)) << "no line\n" << line << "\nin\n" << fixed.out;
    }
    // Let go before the tree is read again, for the same reason it was taken after the first
    // reading.
    held.Close();
    EXPECT_EQ(TestSupport::TreeDifferences(before, install.Tree()), "");
}

// Needs two kinds of step, moving the three files and adding skillGainRate, so a stop may come
// with part of the work done and to be taken back.
const FixCase unpackedOwnFolder{
    "UnpackedIntoAFolderOfItsOwn", "game\\brawlrune-1.1.0\\asi", {}, "skillGainRate", false, {}};
// The files are in place and just the settings file needs a change, so its read-only mark alone
// stands against the fix.
const FixCase settingMissing{"ASettingMissing", "game\\asi", {}, "skillGainRate", false, {}};

// The first row puts a file of the player's own where brawlrune.ini would be moved to, and it has
// to survive. The second holds the source of a move, and expects a second line saying that the
// steps already done were taken back.
INSTANTIATE_TEST_SUITE_P(
    Faults, CheckFixStopped,
    ::testing::Values(
        StopCase{"ADestinationInTheWay",
                 unpackedOwnFolder,
                 "game\\asi\\brawlrune.ini",
                 "",
                 "",
                 false,
                 {"Nothing was done: {work}game\\asi\\brawlrune.ini is in the way: the check never "
                  "replaces a file. Move or rename it, then run the check again."}},
        StopCase{"AFileHeldOpen",
                 unpackedOwnFolder,
                 "",
                 "",
                 "game\\brawlrune-1.1.0\\asi\\brawlrune.ini",
                 true,
                 {"The fix stopped: {work}game\\brawlrune-1.1.0\\asi\\brawlrune.ini is held open "
                  "by another program, perhaps the game: quit the game and every program that may "
                  "use the file, then try again.",
                  "Everything it had done is taken back: the files stand as before."}},
        StopCase{"AReadOnlySettingsFile",
                 settingMissing,
                 "",
                 "game\\asi\\brawlrune.ini",
                 "",
                 false,
                 {"Nothing was done: {work}game\\asi\\brawlrune.ini is read-only, so the check "
                  "does not change it. Clear Read-only in its Properties, or add the lines "
                  "yourself."}}),
    TestSupport::CaseName<StopCase>);

// --- Nothing to fix, nothing to undo ----------------------------------------

TEST(CheckFixNothing, ASoundInstallHasNothingToFixOrUndo) {
    // The sound layout: no extra file, no setting left out, the engine in game\. With no finding,
    // --fix ends with 0, although it did nothing.
    Install install(FixCase{"Sound", "game\\asi", {}, nullptr, false, {}});
    TestSupport::FolderTree before = install.Tree();
    CheckRun fixed = RunCheck(install.Work(), install.Check(), {"--fix"});
    ASSERT_FALSE(fixed.timedOut) << fixed.out;
    EXPECT_PRED_FORMAT2(CheckEndedWith, fixed, 0u);
    EXPECT_TRUE(SaysInOrder(fixed, {"Nothing needs your attention.",
                                    "Nothing was done: there is nothing the check can fix."}))
        << fixed.out;
    CheckRun undone = RunCheck(install.Work(), install.Check(), {"--undo"});
    ASSERT_FALSE(undone.timedOut) << undone.out;
    // Having no record is not a refusal: the undo ends with 0, not with nothingChanged.
    EXPECT_PRED_FORMAT2(CheckEndedWith, undone, 0u);
    EXPECT_TRUE(SaysInOrder(undone, {"There is no fix to take back"})) << undone.out;
    EXPECT_EQ(TestSupport::TreeDifferences(before, install.Tree()), "");
}

// Unpacked where no game is, the files have no place the check could move
// them to: it moves nothing, and there is no record to undo.
TEST(CheckFixNothing, WhereNoGameIsNothingIsMoved) {
    Install install(
        FixCase{"InDownloads", "Downloads\\brawlrune-1.1.0\\asi", {}, nullptr, false, {}});
    TestSupport::FolderTree before = install.Tree();
    CheckRun fixed = RunCheck(install.Work(), install.Check(), {"--fix"});
    ASSERT_FALSE(fixed.timedOut) << fixed.out;
    // The finding remains although there is no step to offer, hence 1 and not 0.
    EXPECT_PRED_FORMAT2(CheckEndedWith, fixed, 1u);
    EXPECT_TRUE(HasLine(fixed, "Nothing was done: there is nothing the check can fix."))
        << fixed.out;
    CheckRun undone = RunCheck(install.Work(), install.Check(), {"--undo"});
    ASSERT_FALSE(undone.timedOut) << undone.out;
    EXPECT_PRED_FORMAT2(CheckEndedWith, undone, 0u);
    EXPECT_TRUE(HasLine(undone, "There is no fix to take back: this is in no game folder."))
        << undone.out;
    EXPECT_EQ(TestSupport::TreeDifferences(before, install.Tree()), "");
}

TEST(CheckFixNothing, AnUndoRecordThatNoLongerMatchesIsRefused) {
    Install install(aBackupCopy);
    CheckRun fixed = RunCheck(install.Work(), install.Check(), {"--fix"});
    // Without a finished fix there would be no undo record to refuse, so the test stops here if
    // the fix fails.
    ASSERT_PRED_FORMAT2(CheckEndedWith, fixed, 0u);
    // The player moves the copy on from the backup folder.
    ASSERT_TRUE(MoveFileA(install.At("game\\brawlrune-backup\\brawlrune - Copy.asi").c_str(),
                          install.At("game\\brawlrune - Copy.asi").c_str()));
    // The refused undo has to leave the files as the player last arranged them, so the tree is
    // taken after that move, not before the fix.
    TestSupport::FolderTree moved = install.Tree();
    CheckRun undone = RunCheck(install.Work(), install.Check(), {"--undo"});
    ASSERT_FALSE(undone.timedOut) << undone.out;
    EXPECT_PRED_FORMAT2(CheckEndedWith, undone, nothingChanged);
    EXPECT_TRUE(SaysInOrder(undone, {"Nothing was changed: the undo record",
                                     "no longer matches the files:", "it was moved since."}))
        << undone.out;
    EXPECT_EQ(TestSupport::TreeDifferences(moved, install.Tree()), "");
}

}  // namespace
