// The fix the check does itself, on folder trees under the temporary folder:
// the settings lines it adds (byte for byte, and as Windows then reads
// them), the rules that stop a plan before anything is done, a step that
// fails (a full disk, a held file, a refused right) and the steps taken back,
// and the undo from the record.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "platform/Handles.h"
#include "sandbox/stage/files/TreeRemover.h"
#include "tests/support/CaseName.h"
#include "tests/support/FolderTree.h"
#include "tests/support/ScratchFolder.h"
#include "tests/tools/ProfileFiles.h"
#include "text/Utf.h"
#include "tools/check/fix/FixRun.h"
#include "tools/check/fix/FixUndo.h"
#include "tools/check/fix/SettingsEdit.h"
#include "tools/check/fix/UndoRecord.h"
#include "tools/check/install/Folders.h"

namespace {

using Check::FixStep;
using Check::FixStepKind;
using TestSupport::TreeDifferences;
using TestSupport::TreeOf;

// --- The lines added --------------------------------------------------------

struct EditCase {
    const char* name;
    // Kept as wide text and put into bytes by the test, so one row serves all four encodings.
    std::wstring text;
    // Key=value lines; the test cuts them at the first equals sign, so a row without one would
    // look up the wrong key.
    std::vector<std::wstring> lines;
    std::wstring edited;  // empty: the file has no [main]
};

// GoogleTest finds this overload by argument type and prints the row's name in its messages
// instead of a dump of the struct's bytes.
void PrintTo(const EditCase& row, std::ostream* out) { *out << row.name; }

class SettingsLinesAdded : public ::testing::TestWithParam<EditCase> {};

// Input and expected text go through the same encoder, so a mark lost, a line end changed or a
// line added in the wrong encoding shows as a byte difference. The second check asks Windows,
// which proves that the line landed in the section it reads.
TEST_P(SettingsLinesAdded, KeepEveryOtherByteInEachEncoding) {
    const EditCase& row = GetParam();
    ToolsTest::IniFolder folder;
    for (ToolsTest::Encoding encoding :
         {ToolsTest::Encoding::Ansi, ToolsTest::Encoding::Utf8WithMark,
          ToolsTest::Encoding::Utf16LeWithMark, ToolsTest::Encoding::Utf16BeWithMark}) {
        SCOPED_TRACE("encoding " + std::to_string(int(encoding)));
        // A new string in each round, so the bytes of one encoding cannot pass for those of the
        // next.
        std::string edited;
        bool added =
            Check::WithLinesInMain(ToolsTest::Encoded(row.text, encoding), row.lines, edited);
        // An empty expected text stands for a refusal, so the result has to be false exactly
        // there. The assertion ends the test on a mismatch, since the checks below would compare
        // bytes of no meaning.
        ASSERT_EQ(added, !row.edited.empty());
        if (!added) continue;
        EXPECT_EQ(edited, ToolsTest::Encoded(row.edited, encoding));
        // Windows reads each line added from [main].
        std::wstring path = folder.Write(edited);
        for (const std::wstring& line : row.lines) {
            // For skillGainRate=5 the sign is at index 13: the first 13 characters are the key,
            // and the value 5 starts at index 14.
            size_t equals = line.find(L'=');
            EXPECT_EQ(ToolsTest::WindowsString(path, L"main", line.substr(0, equals)),
                      line.substr(equals + 1))
                << Text::Utf8(line);
        }
    }
}

// The rows fix where a line goes and how it ends. It follows the last line of the first [main]
// that is not blank, a comment included, and blank lines stay behind it. It takes the line end the
// file uses, and CR LF if the file has none; a last line left open is closed first. The section
// name matches in capitals or with a space behind it.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsLinesAdded,
    ::testing::Values(
        EditCase{"AfterTheLastKeyOfMain",
                 L"; Brawlrune\r\n[main]\r\ncalibrateKey=118\r\n\r\n[other]\r\nb=2\r\n",
                 {L"skillGainRate=5"},
                 L"; "
                 L"Brawlrune\r\n[main]\r\ncalibrateKey=118\r\nskillGainRate=5\r\n\r\n[other]\r\nb="
                 L"2\r\n"},
        EditCase{"LineFeedsOnly",
                 L"[main]\ncalibrateKey=118\n",
                 {L"skillGainRate=5", L"KhajitBonus=14"},
                 L"[main]\ncalibrateKey=118\nskillGainRate=5\nKhajitBonus=14\n"},
        EditCase{"CarriageReturnsOnly",
                 L"[main]\rcalibrateKey=118\r[x]\r",
                 {L"skillGainRate=5"},
                 L"[main]\rcalibrateKey=118\rskillGainRate=5\r[x]\r"},
        EditCase{"NoLineEndAtTheEnd",
                 L"[main]\r\ncalibrateKey=118",
                 {L"skillGainRate=5"},
                 L"[main]\r\ncalibrateKey=118\r\nskillGainRate=5\r\n"},
        EditCase{"NoLineEndInTheWholeFile",
                 L"[main]",
                 {L"skillGainRate=5"},
                 L"[main]\r\nskillGainRate=5\r\n"},
        EditCase{"AnEmptyMainBeforeAnotherSection",
                 L"[main]\r\n[x]\r\nskillGainRate=9\r\n",
                 {L"skillGainRate=5"},
                 L"[main]\r\nskillGainRate=5\r\n[x]\r\nskillGainRate=9\r\n"},
        EditCase{"TheFirstMainOfTwo",
                 L"[Main] \r\na=1\r\n; note\r\n\r\n[MAIN]\r\nb=2\r\n",
                 {L"skillGainRate=5"},
                 L"[Main] \r\na=1\r\n; note\r\nskillGainRate=5\r\n\r\n[MAIN]\r\nb=2\r\n"},
        EditCase{"LettersBeyondAscii",
                 L"; r\u00e9glages \u00e0 moi\r\n[main]\r\n; \u00e9t\u00e9\r\n",
                 {L"skillGainRate=5"},
                 L"; r\u00e9glages \u00e0 moi\r\n[main]\r\n; \u00e9t\u00e9\r\nskillGainRate=5\r\n"},
        EditCase{"NoMain", L"[other]\r\nskillGainRate=5\r\n", {L"skillGainRate=5"}, L""}),
    TestSupport::CaseName<EditCase>);

// --- A game folder to fix ---------------------------------------------------

std::string FileBytes(const std::string& path) {
    // Binary mode keeps CR LF as two bytes, which the byte comparisons need. A file that cannot be
    // opened reads as an empty string, not as an error; the check of the undo record counts on
    // this while no record exists.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Read once, before main runs, and shared by the tests; the lambdas and the Game constructor use
// it only while a test runs.
const std::string shippedIni = FileBytes(BRAWLRUNE_SHIPPED_INI_PATH);

// Cuts out the line that sets a key, its line end included. With "a=1\r\nk=2\r\nb=3\r\n" and k,
// the line feed before k is at 4 and the next at 9, so the text up to 4 and from 10 on stays:
// "a=1\r\nb=3\r\n". Searching with the line feed in front skips longer keys that end alike. The
// key must therefore be present, not on the first line, and its line must end in a line feed.
std::string WithoutLine(const std::string& text, const std::string& key) {
    size_t at = text.find("\n" + key + "=");
    return text.substr(0, at + 1) + text.substr(text.find('\n', at + 1) + 1);
}

// game\ with the game's program, its asi folder with the plugin, another
// mod and settings that lack skillGainRate, and the archive unpacked once
// more into game\brawlrune-1.1.0\asi\.
class Game {
public:
    // CreateDirectoryW makes one level at a time, so parents come before children in the list. The
    // first entry is the root itself; the call's result is not looked at, so a folder that exists
    // already does no harm. Relative paths are appended to the root with no separator put between.
    Game() : scratch("fix"), root(scratch.WidePath()) {
        for (const wchar_t* folder :
             {L"", L"game", L"game\\asi", L"game\\brawlrune-1.1.0", L"game\\brawlrune-1.1.0\\asi"})
            CreateDirectoryW((root + folder).c_str(), nullptr);
        Put(L"game\\game.exe", "the game's program\n");
        Copy(BRAWLRUNE_BIN_DIR "\\brawlrune.asi", L"game\\asi\\brawlrune.asi");
        // A second copy of the plugin beside the first: the finding that the Move step of
        // FixOfFindings takes out.
        Copy(BRAWLRUNE_BIN_DIR "\\brawlrune.asi", L"game\\asi\\brawlrune - Copy.asi");
        Copy(BRAWLRUNE_FIXTURES_DIR "\\other-mod.asi", L"game\\asi\\other-mod.asi");
        // Lacks just the one key that the AddLines step puts in, while the archive's settings
        // below stay whole.
        Put(L"game\\asi\\brawlrune.ini", WithoutLine(shippedIni, "skillGainRate"));
        Copy(BRAWLRUNE_BIN_DIR "\\brawlrune.asi", L"game\\brawlrune-1.1.0\\asi\\brawlrune.asi");
        Put(L"game\\brawlrune-1.1.0\\asi\\brawlrune.ini", shippedIni);
    }
    // A copy would stand for the same folder on disk, so two objects would change each other's
    // files.
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    std::wstring At(const std::wstring& relative) const { return root + relative; }
    // Replaces a file that exists, and writes in binary so that line ends land as given. It is
    // const because it changes the disk and not the object, which lets the table's lambdas work on
    // a const Game.
    void Put(const std::wstring& relative, const std::string& bytes) const {
        std::ofstream(At(relative).c_str(), std::ios::binary) << bytes;
    }
    // The last argument, FALSE, lets the copy replace a file of that name. A failed copy is
    // reported with its source path, but the test goes on.
    void Copy(const char* from, const std::wstring& relative) const {
        EXPECT_TRUE(CopyFileW(Text::Utf16(from).c_str(), At(relative).c_str(), FALSE)) << from;
    }
    // Taken from the root and not from game\, so a file that ends up beside the game folder is
    // noticed as well.
    TestSupport::FolderTree Tree() const { return TreeOf(root); }
    // Sets the game folder, with its closing backslash, and the steps. A case that needs
    // unpackedFolders fills it in on the returned plan.
    Check::FixPlan Plan(const std::vector<FixStep>& steps) const {
        Check::FixPlan plan;
        plan.gameFolder = At(L"game\\");
        plan.steps = steps;
        return plan;
    }
    // The fix of the game's own findings: the extra copy out, the missing
    // line added, the backup folder made for both.
    Check::FixPlan FixOfFindings() const {
        // The folder comes first because both later steps put a file into it. For AddLines the
        // second path is where the settings file as it was is kept; for Move it is the
        // destination.
        return Plan({{FixStepKind::MakeFolder, At(L"game\\brawlrune-backup\\"), L"", {}},
                     {FixStepKind::AddLines,
                      At(L"game\\asi\\brawlrune.ini"),
                      At(L"game\\brawlrune-backup\\brawlrune.ini"),
                      {L"skillGainRate=5"}},
                     {FixStepKind::Move,
                      At(L"game\\asi\\brawlrune - Copy.asi"),
                      At(L"game\\brawlrune-backup\\brawlrune - Copy.asi"),
                      {}}});
    }

private:
    // Must stay declared before root: members are initialised in the order of declaration, and
    // root is taken from this one.
    TestSupport::ScratchFolder scratch;
    std::wstring root;
};

// Makes one text of the lines, so a test can search them in a single call and print them when a
// check fails. No lines give an empty string.
std::string Joined(const std::vector<std::wstring>& lines) {
    std::string text;
    for (const std::wstring& line : lines) text += Text::Utf8(line) + "\n";
    return text;
}

// Follows one plan there and back: the line is added, the extra copy is gone from the asi folder,
// and the settings as they were lie in the backup folder. The undo must then leave the tree as it
// stood.
TEST(Fix, DoneAndTakenBackGivesTheTreeBack) {
    Game game;
    TestSupport::FolderTree before = game.Tree();
    Check::FileActions actions;
    Check::FixResult fix = Check::DoFix(game.FixOfFindings(), actions);
    ASSERT_EQ(fix.outcome, Check::FixOutcome::Done) << Joined(fix.lines);
    EXPECT_EQ(ToolsTest::WindowsString(game.At(L"game\\asi\\brawlrune.ini"), L"main",
                                       L"skillGainRate"),
              L"5");
    // These attributes are what Windows returns when the path cannot be found, so the copy has
    // left the folder.
    EXPECT_EQ(GetFileAttributesW(game.At(L"game\\asi\\brawlrune - Copy.asi").c_str()),
              INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(FileBytes(Text::Utf8(game.At(L"game\\brawlrune-backup\\brawlrune.ini"))),
              WithoutLine(shippedIni, "skillGainRate"));

    // The undo is given the game folder and nothing of the first result, so what it takes back has
    // to come from the record on disk.
    Check::UndoResult undo = Check::UndoLastFix(game.At(L"game\\"), actions);
    ASSERT_EQ(undo.outcome, Check::UndoOutcome::Done) << Joined(undo.lines);
    // The first tree had neither a backup folder nor an undo record, so both must be gone again
    // too.
    EXPECT_EQ(TreeDifferences(before, game.Tree()), "");
    EXPECT_EQ(Check::UndoLastFix(game.At(L"game\\"), actions).outcome,
              Check::UndoOutcome::NothingToUndo);
}

// A second fix over the first: each undo takes back one, the last first.
TEST(Fix, TwoFixesAreTakenBackOneAtATime) {
    Game game;
    TestSupport::FolderTree before = game.Tree();
    Check::FileActions actions;
    ASSERT_EQ(Check::DoFix(game.FixOfFindings(), actions).outcome, Check::FixOutcome::Done);
    // Holds the backup folder and the record of the first run, so the first undo below must stop
    // here and not go on to the start.
    TestSupport::FolderTree afterFirst = game.Tree();
    // The name has a (2) because the first run has put a brawlrune.ini into the backup folder, and
    // a destination already taken stops a plan. The folder stands as well, so no MakeFolder step
    // is needed.
    Check::FixPlan second = game.Plan({{FixStepKind::Move,
                                        game.At(L"game\\brawlrune-1.1.0\\asi\\brawlrune.ini"),
                                        game.At(L"game\\brawlrune-backup\\brawlrune (2).ini"),
                                        {}}});
    ASSERT_EQ(Check::DoFix(second, actions).outcome, Check::FixOutcome::Done);

    ASSERT_EQ(Check::UndoLastFix(game.At(L"game\\"), actions).outcome, Check::UndoOutcome::Done);
    EXPECT_EQ(TreeDifferences(afterFirst, game.Tree()), "");
    ASSERT_EQ(Check::UndoLastFix(game.At(L"game\\"), actions).outcome, Check::UndoOutcome::Done);
    EXPECT_EQ(TreeDifferences(before, game.Tree()), "");
}

// --- The rules that stop a plan ---------------------------------------------

struct RuleCase {
    const char* name;
    // A function and not a finished plan, since the paths exist only once the test has made its
    // Game. It may also prepare files.
    std::function<Check::FixPlan(const Game&)> plan;
    std::string named;  // the file the refusal names, below the root
    // Part of the sentence expected, so a plan refused for another reason does not pass.
    std::string why;
};

void PrintTo(const RuleCase& row, std::ostream* out) { *out << row.name; }

class FixRules : public ::testing::TestWithParam<RuleCase> {};

// One check for all the rules: the outcome is a refusal, the text names the file and the reason,
// and the tree is the same as before, even if earlier steps of the plan were in order.
TEST_P(FixRules, StopThePlanBeforeAnythingIsDone) {
    const RuleCase& row = GetParam();
    Game game;
    // Done for every row, though only AReadOnlySettingsFile has a plan that touches this file.
    SetFileAttributesW(game.At(L"game\\brawlrune-1.1.0\\asi\\brawlrune.ini").c_str(),
                       FILE_ATTRIBUTE_READONLY);
    // Built before the tree is taken, because a row may add files of its own, as
    // BelowAFolderUnpackedInto does.
    Check::FixPlan plan = row.plan(game);
    TestSupport::FolderTree before = game.Tree();
    Check::FileActions actions;
    Check::FixResult fix = Check::DoFix(plan, actions);
    EXPECT_EQ(fix.outcome, Check::FixOutcome::Refused) << Joined(fix.lines);
    std::string said = Joined(fix.lines);
    EXPECT_NE(said.find(Text::Utf8(game.At(Text::Utf16(row.named)))), std::string::npos) << said;
    EXPECT_NE(said.find(row.why), std::string::npos) << said;
    EXPECT_EQ(TreeDifferences(before, game.Tree()), "");
}

// Both paths are given below the root; the list of lines stays empty, as a move adds none.
FixStep MoveStep(const Game& game, const wchar_t* from, const wchar_t* to) {
    return {FixStepKind::Move, game.At(from), game.At(to), {}};
}

INSTANTIATE_TEST_SUITE_P(
    Plans, FixRules,
    ::testing::Values(
        RuleCase{"TheGamesProgram",
                 [](const Game& game) {
                     // The source is inside the game folder and the destination is free, so only
                     // what the file is can stop this step.
                     return game.Plan({MoveStep(game, L"game\\game.exe", L"game\\asi\\game.exe")});
                 },
                 "game\\game.exe", "is no file of Brawlrune"},
        RuleCase{"AnotherModsPlugin",
                 [](const Game& game) {
                     return game.Plan(
                         {MoveStep(game, L"game\\asi\\other-mod.asi", L"game\\other-mod.asi")});
                 },
                 "game\\asi\\other-mod.asi", "is no file of Brawlrune"},
        RuleCase{"OutOfTheGameFolder",
                 [](const Game& game) {
                     // The destination begins with the game folder as text but leads out through
                     // the two dots, so comparing the start of the path would let it by. The
                     // message has to show the path as the step gave it.
                     return game.Plan({MoveStep(game, L"game\\asi\\brawlrune - Copy.asi",
                                                L"game\\..\\brawlrune - Copy.asi")});
                 },
                 "game\\..\\brawlrune - Copy.asi", "is outside the game folder"},
        RuleCase{"FromOutsideTheGameFolder",
                 [](const Game& game) {
                     Check::FixPlan plan =
                         game.Plan({MoveStep(game, L"game\\asi\\brawlrune.asi", L"brawlrune.asi")});
                     // Turns the step round: its source is now beside the game folder, where no
                     // such file stands, and its destination is taken. The refusal still has to
                     // speak of the place outside.
                     std::swap(plan.steps[0].path, plan.steps[0].to);
                     return plan;
                 },
                 "brawlrune.asi", "is outside the game folder"},
        RuleCase{"BelowAFolderUnpackedInto",
                 [](const Game& game) {
                     // A real copy of the plugin, so its content gives no reason to refuse. It
                     // lies one level below the root, which the plan names as a folder unpacked
                     // into.
                     CreateDirectoryW(game.At(L"elsewhere").c_str(), nullptr);
                     game.Copy(BRAWLRUNE_BIN_DIR "\\brawlrune.asi", L"elsewhere\\brawlrune.asi");
                     Check::FixPlan plan = game.Plan(
                         {MoveStep(game, L"elsewhere\\brawlrune.asi", L"game\\copy.asi")});
                     // The folder above the game folder: its own files only.
                     plan.unpackedFolders.push_back(game.At(L""));
                     return plan;
                 },
                 "elsewhere\\brawlrune.asi", "is outside the game folder"},
        RuleCase{"ADestinationInTheWay",
                 [](const Game& game) {
                     // The first step alone would be in order. The second meets the plugin that
                     // stands in the asi folder, and the tree check then shows that the first was
                     // not carried out either.
                     return game.Plan(
                         {MoveStep(game, L"game\\asi\\brawlrune - Copy.asi", L"game\\copy.asi"),
                          MoveStep(game, L"game\\brawlrune-1.1.0\\asi\\brawlrune.asi",
                                   L"game\\asi\\brawlrune.asi")});
                 },
                 "game\\asi\\brawlrune.asi", "is in the way"},
        RuleCase{"TwoStepsOntoOnePlace",
                 [](const Game& game) {
                     // Nothing stands at game\copy.asi on disk; the clash is only between the two
                     // steps, so the rules must look at the destinations of earlier steps too.
                     return game.Plan(
                         {MoveStep(game, L"game\\asi\\brawlrune - Copy.asi", L"game\\copy.asi"),
                          MoveStep(game, L"game\\asi\\brawlrune.asi", L"game\\copy.asi")});
                 },
                 "game\\copy.asi", "is in the way"},
        RuleCase{"IntoAFolderThatIsNotThere",
                 [](const Game& game) {
                     // The message is to name the folder that is not there, with its closing
                     // backslash, and not the file meant for it.
                     return game.Plan({MoveStep(game, L"game\\asi\\brawlrune - Copy.asi",
                                                L"game\\nowhere\\copy.asi")});
                 },
                 "game\\nowhere\\", "there is no folder"},
        RuleCase{"AReadOnlySettingsFile",
                 [](const Game& game) {
                     return game.Plan({{FixStepKind::AddLines,
                                        game.At(L"game\\brawlrune-1.1.0\\asi\\brawlrune.ini"),
                                        game.At(L"game\\kept.ini"),
                                        {L"skillGainRate=5"}}});
                 },
                 "game\\brawlrune-1.1.0\\asi\\brawlrune.ini", "is read-only"},
        RuleCase{"LinesThatAreNoSettings",
                 [](const Game& game) {
                     // The line break inside the one line would open a section [other] in the
                     // settings file, so it cannot count as a single setting.
                     return game.Plan({{FixStepKind::AddLines,
                                        game.At(L"game\\asi\\brawlrune.ini"),
                                        game.At(L"game\\kept.ini"),
                                        {L"skillGainRate=5\r\n[other]"}}});
                 },
                 "game\\asi\\brawlrune.ini", "are no settings of the plugin"}),
    TestSupport::CaseName<RuleCase>);

// --- A step that fails ------------------------------------------------------

// Windows' own file operations, but the n-th operation of the fix (a folder
// made, a move, a file written) fails with `error`, and after it the m-th
// step taken back fails too; or the first write of the record fails.
class FailingActions : public Check::FileActions {
public:
    // Counted from 1. The counter is raised before it is compared, so 0 never matches and no
    // operation fails by number.
    int failAt = 0;
    DWORD error = 0;
    // Counted from 1 as well, but only from the first failure on; 0 lets the taking back succeed.
    int failBackAt = 0;
    bool recordFails = false;

    // Go is asked first, so an operation chosen to fail never reaches the disk, and the error it
    // set is still the last one when the caller gets false. The other operations work alike.
    bool MakeFolder(const std::wstring& path) override {
        return Go() && FileActions::MakeFolder(path);
    }
    bool Move(const std::wstring& from, const std::wstring& to) override {
        return Go() && FileActions::Move(from, to);
    }
    bool WriteNew(const std::wstring& path, const std::string& bytes) override {
        return Go() && FileActions::WriteNew(path, bytes);
    }
    bool RemoveFile(const std::wstring& path) override {
        return Go() && FileActions::RemoveFile(path);
    }
    // Does not go through Go, so writing the record does not shift the operation numbers the
    // failure table relies on.
    bool Append(const std::wstring& path, const std::string& bytes) override {
        if (recordFails) return Fail(ERROR_DISK_FULL);
        return FileActions::Append(path, bytes);
    }

private:
    int done = 0, back = 0;
    bool failed = false;
    // Returns false so that it can end the conditions in Go. From here on the operations count as
    // steps taken back.
    bool Fail(DWORD why) {
        failed = true;
        SetLastError(why);
        return false;
    }
    // Counts an operation and says whether it may run. With failAt 5 and failBackAt 1, calls one
    // to four pass, the fifth fails with the chosen error, the sixth is the first one back and
    // fails with a sharing violation, and the seventh passes.
    bool Go() {
        if (!failed) return ++done != failAt || Fail(error);
        return ++back != failBackAt || Fail(ERROR_SHARING_VIOLATION);
    }
};

struct FailureCase {
    const char* name;
    // Number of the operation that fails, in the order listed above the test; 0 when only the
    // record is to fail.
    int failAt;
    DWORD error;
    bool recordFails;
    std::string named;  // below the root
    std::string why;
};

void PrintTo(const FailureCase& row, std::ostream* out) { *out << row.name; }

class FixStepFailing : public ::testing::TestWithParam<FailureCase> {};

// The operations of the fix of the findings: 1 the backup folder made,
// 2 the new settings file written, 3 the old one moved into the backup
// folder, 4 the new one moved into its place, 5 the copy moved out.
TEST_P(FixStepFailing, TakesBackTheStepsBeforeIt) {
    const FailureCase& row = GetParam();
    Game game;
    TestSupport::FolderTree before = game.Tree();
    FailingActions actions;
    actions.failAt = row.failAt;
    actions.error = row.error;
    actions.recordFails = row.recordFails;
    Check::FixResult fix = Check::DoFix(game.FixOfFindings(), actions);
    std::string said = Joined(fix.lines);
    EXPECT_EQ(fix.outcome, Check::FixOutcome::TakenBack) << said;
    EXPECT_NE(said.find(Text::Utf8(game.At(Text::Utf16(row.named)))), std::string::npos) << said;
    EXPECT_NE(said.find(row.why), std::string::npos) << said;
    // However far the plan came, the backup folder, the new settings file and the record must be
    // gone again.
    EXPECT_EQ(TreeDifferences(before, game.Tree()), "");
}

// The later the failure, the more there is to take back: only the folder at operation 2, four
// operations at 5. Each row also ties a Windows error to the words the player reads and to the
// file concerned. In the last row the numbers are 0, so just the writing of the record fails.
INSTANTIATE_TEST_SUITE_P(
    Faults, FixStepFailing,
    ::testing::Values(FailureCase{"DiskFullAtTheSecondStep", 2, ERROR_DISK_FULL, false,
                                  "game\\brawlrune-backup\\brawlrune.ini.new", "the disk is full"},
                      FailureCase{"HeldOpenAtTheThirdStep", 3, ERROR_SHARING_VIOLATION, false,
                                  "game\\asi\\brawlrune.ini", "quit the game"},
                      FailureCase{"NoRightAtTheLastStep", 5, ERROR_ACCESS_DENIED, false,
                                  "game\\asi\\brawlrune - Copy.asi", "you have no right"},
                      FailureCase{"NoRoomForTheUndoRecord", 0, 0, true,
                                  "game\\asi\\brawlrune-undo.txt", "the disk is full"}),
    TestSupport::CaseName<FailureCase>);

// A step fails, and so does taking back one before it: the files are named
// where they stand, the record stays, and the undo finishes the work once
// the file is free.
TEST(Fix, HalfDoneIsNamedAndTheUndoFinishesIt) {
    Game game;
    TestSupport::FolderTree before = game.Tree();
    FailingActions actions;
    // The last operation, moving the copy out, fails, and so does the first attempt to take an
    // earlier one back.
    actions.failAt = 5;
    actions.error = ERROR_SHARING_VIOLATION;
    actions.failBackAt = 1;
    Check::FixResult fix = Check::DoFix(game.FixOfFindings(), actions);
    std::string said = Joined(fix.lines);
    ASSERT_EQ(fix.outcome, Check::FixOutcome::HalfDone) << said;
    EXPECT_NE(said.find(Text::Utf8(game.At(L"game\\asi\\brawlrune.ini stands at "))),
              std::string::npos)
        << said;

    // Plain file operations without planned failures, which stand for the file being free again.
    Check::FileActions free;
    Check::UndoResult undo = Check::UndoLastFix(game.At(L"game\\"), free);
    ASSERT_EQ(undo.outcome, Check::UndoOutcome::Done) << Joined(undo.lines);
    EXPECT_EQ(TreeDifferences(before, game.Tree()), "");
}

// Windows' own file operations that look into the undo record before each
// operation of the fix: its line must be there already.
class RecordWatchingActions : public Check::FileActions {
public:
    explicit RecordWatchingActions(std::wstring recordPath) : record(std::move(recordPath)) {}
    // Gathered in a string and not checked on the spot, so the test can show them together; empty
    // means that none was found.
    std::string missing;  // the operations the record did not hold before them

    bool MakeFolder(const std::wstring& path) override {
        // The asi folder itself holds the record only once it is made.
        if (path != Check::FolderOf(record)) Expect(path);
        return FileActions::MakeFolder(path);
    }
    // The record is expected to hold both paths with a tab between them, so a line with only one
    // of them does not count.
    bool Move(const std::wstring& from, const std::wstring& to) override {
        Expect(from + L"\t" + to);
        return FileActions::Move(from, to);
    }
    bool WriteNew(const std::wstring& path, const std::string& bytes) override {
        Expect(path);
        return FileActions::WriteNew(path, bytes);
    }

private:
    std::wstring record;
    // Reads the record anew at each call, since it grows between operations. A record not yet
    // there reads as empty, so the operation is noted as not written down.
    void Expect(const std::wstring& line) {
        if (FileBytes(Text::Utf8(record)).find(Text::Utf8(line)) == std::string::npos)
            missing += Text::Utf8(line) + "\n";
    }
};

TEST(Fix, WritesEachOperationToTheRecordBeforeItIsMade) {
    Game game;
    Check::FixPlan plan = game.FixOfFindings();
    // The archive's files into an asi folder the fix makes first.
    Stage::RemoveTree(game.At(L"game\\asi\\"));
    // Replaces the steps but keeps the plan's game folder. The order matters: the asi folder is
    // made before files move into it, and AddLines works on the settings file that the second move
    // brings. The rules must therefore accept paths that only earlier steps create.
    plan.steps = {{FixStepKind::MakeFolder, game.At(L"game\\asi\\"), L"", {}},
                  MoveStep(game, L"game\\brawlrune-1.1.0\\asi\\brawlrune.asi",
                           L"game\\asi\\brawlrune.asi"),
                  MoveStep(game, L"game\\brawlrune-1.1.0\\asi\\brawlrune.ini",
                           L"game\\asi\\brawlrune.ini"),
                  {FixStepKind::MakeFolder, game.At(L"game\\brawlrune-backup\\"), L"", {}},
                  {FixStepKind::AddLines,
                   game.At(L"game\\asi\\brawlrune.ini"),
                   game.At(L"game\\brawlrune-backup\\brawlrune.ini"),
                   {L"skillGainRate=5"}}};
    // The archive's settings normally hold the key; without it here, AddLines has something to add
    // after the move.
    game.Put(L"game\\brawlrune-1.1.0\\asi\\brawlrune.ini",
             WithoutLine(shippedIni, "skillGainRate"));
    RecordWatchingActions actions(game.At(L"game\\asi\\brawlrune-undo.txt"));
    Check::FixResult fix = Check::DoFix(plan, actions);
    ASSERT_EQ(fix.outcome, Check::FixOutcome::Done) << Joined(fix.lines);
    EXPECT_EQ(actions.missing, "");
}

// --- The undo refused -------------------------------------------------------

struct ChangeCase {
    const char* name;
    // Runs between DoFix and the undo, on the files as the plan left them.
    std::function<void(const Game&)> change;  // what the player did after the fix
    std::string why;
};

void PrintTo(const ChangeCase& row, std::ostream* out) { *out << row.name; }

class UndoAfterChanges : public ::testing::TestWithParam<ChangeCase> {};

// The changed tree is taken after the player's step, so the last check shows that the refusal
// touched nothing, neither the player's change nor what the plan had done.
TEST_P(UndoAfterChanges, IsRefusedAndChangesNothing) {
    const ChangeCase& row = GetParam();
    Game game;
    Check::FileActions actions;
    ASSERT_EQ(Check::DoFix(game.FixOfFindings(), actions).outcome, Check::FixOutcome::Done);
    row.change(game);
    TestSupport::FolderTree changed = game.Tree();
    Check::UndoResult undo = Check::UndoLastFix(game.At(L"game\\"), actions);
    std::string said = Joined(undo.lines);
    EXPECT_EQ(undo.outcome, Check::UndoOutcome::Refused) << said;
    EXPECT_NE(said.find("no longer matches the files"), std::string::npos) << said;
    EXPECT_NE(said.find(row.why), std::string::npos) << said;
    EXPECT_EQ(TreeDifferences(changed, game.Tree()), "");
}

// The rows change, one at a time, what the undo depends on: a file it must move back, the content
// of the settings file, the place a file returns to, and the record itself.
INSTANTIATE_TEST_SUITE_P(
    Changes, UndoAfterChanges,
    ::testing::Values(
        ChangeCase{"TheCopyMovedOnAgain",
                   [](const Game& game) {
                       MoveFileW(game.At(L"game\\brawlrune-backup\\brawlrune - Copy.asi").c_str(),
                                 game.At(L"game\\copy.asi").c_str());
                   },
                   "it was moved since"},
        ChangeCase{"TheSettingsEditedAgain",
                   [](const Game& game) {
                       game.Put(L"game\\asi\\brawlrune.ini", shippedIni + "; mine\r\n");
                   },
                   "it has changed since"},
        ChangeCase{"ACopyPutBackInTheWay",
                   [](const Game& game) {
                       game.Copy(BRAWLRUNE_BIN_DIR "\\brawlrune.asi",
                                 L"game\\asi\\brawlrune - Copy.asi");
                   },
                   "is in the way"},
        ChangeCase{"TheRecordDamaged",
                   [](const Game& game) {
                       std::string record =
                           FileBytes(Text::Utf8(game.At(L"game\\asi\\brawlrune-undo.txt")));
                       // The lines already there stay whole and one bad line follows them, so a
                       // single damaged line is enough to refuse the whole undo.
                       game.Put(L"game\\asi\\brawlrune-undo.txt", record + "moved\tsomewhere\r\n");
                   },
                   "a line of it is damaged"}),
    TestSupport::CaseName<ChangeCase>);

}  // namespace
