// Where players put the files, and what the check makes of it: the game
// folder it finds (the one whose engine it reports on) and the one thing to
// do; and the other builds of the plugin it finds beside the installed one,
// which the engine would run too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/Handles.h"
#include "sandbox/stage/files/Utf8Path.h"
#include "tests/e2e/CheckRun.h"
#include "tests/support/CaseName.h"
#include "tests/support/LoaderView.h"
#include "tools/check/install/PluginFiles.h"

namespace {

using namespace E2e;

// Works on its own copy of the text and returns it. `from` must not be empty: find would match an
// empty string at each position, and the loop would not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the text just put in, so a replacement that itself holds `from` is
    // not replaced again. With "{work}a{work}" and the 5 characters of "C:\t\", the first match is
    // at 0 and the next search starts at 5.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Takes the name without its extension: Fixture("other-mod") is other-mod.asi in the fixtures
// folder. The macro has to be a string literal, since the backslash is joined to it by literal
// concatenation.
std::string Fixture(const std::string& name) {
    return std::string(BRAWLRUNE_FIXTURES_DIR "\\") + name + ".asi";
}

// Folders under a fresh one; "{work}" in a text stands for its path.
class Folders {
public:
    // Makes the parents first, from the top down, then the folder itself: "game\asi\asi" gives
    // calls for "game", "game\asi" and the whole. Callers append a file name directly to the
    // returned path, so it has to end in a backslash. A test may ask for the same folder several
    // times, as Engine("game") does after Unpack("game\asi").
    std::string Make(const std::string& relative) const {
        for (size_t at = relative.find('\\'); at != std::string::npos;
             at = relative.find('\\', at + 1))
            work.MakeFolder(relative.substr(0, at));
        return work.MakeFolder(relative);
    }
    // `from` is a full path, `to` is relative to the temporary folder. The target's folder has to
    // be there already, because CopyFileA makes none.
    void Copy(const std::string& from, const std::string& to) const {
        // FALSE lets the copy replace a file of that name. A failed copy is recorded with both
        // paths and the test goes on, so the report's own mismatches are still shown after it.
        EXPECT_TRUE(CopyFileA(from.c_str(), (work.Path() + to).c_str(), FALSE))
            << from << " -> " << to;
    }
    // The archive's asi folder unpacked into `relative`.
    std::string Unpack(const std::string& relative) const {
        // The full path goes into the result, which RunCheck can start as it is; the copies below
        // use the relative one.
        std::string folder = Make(relative);
        Copy(BinDir() + "\\brawlrune-check.exe", relative + "\\brawlrune-check.exe");
        Copy(BinDir() + "\\brawlrune.asi", relative + "\\brawlrune.asi");
        Copy(ShippedIni(), relative + "\\brawlrune.ini");
        return folder + "brawlrune-check.exe";
    }
    void Engine(const std::string& relative) const {
        // The engine may be the first thing put into its folder, as in
        // "game\ScriptDragon-1.0\bin", so the folder is made here and not expected from an earlier
        // step.
        Make(relative);
        Copy(BinDir() + "\\ScriptDragon.dll", relative + "\\ScriptDragon.dll");
    }
    // The game's program, with the game's data folder beside it: a program
    // that loads the engine as the game does (LoadLibraryA from its folder).
    void Program(const std::string& relative) const {
        // Making Data also makes `relative` on the way, which the copy below needs. The program
        // and the Data folder together are what the check takes for a game folder; a program
        // alone, as in the Downloads rows, is none.
        Make(relative + "\\Data");
        // The report names the program it found, so the name game.exe also stands in the text of
        // EngineNotLoaded. Change both together.
        Copy(BinDir() + "\\load-probe.exe", relative + "\\game.exe");
    }
    // Whether the game's program in `relative` loads the engine: what the
    // loader itself does there, started from that folder as a game is.
    bool ProgramLoadsEngine(const std::string& relative) const {
        // Program(relative) has to come first, since this starts the game.exe it puts there.
        std::string folder = work.Path() + relative + "\\";
        std::string printed =
            TestSupport::RunLoadProbe(folder + "game.exe", folder, checkEndsWithinMs);
        // Without this, a probe that gave no answer would pass for one that found no engine: its
        // first word is not "loaded", so the method would return false and a row expecting no
        // engine could pass for the wrong reason.
        EXPECT_EQ(printed.rfind("load-probe.exe did not", 0), std::string::npos) << printed;
        std::istringstream words(printed);
        std::string first;
        // The first word alone decides. If nothing was printed, `first` stays empty and the answer
        // is false.
        words >> first;
        return first == "loaded";
    }
    // Expected lines are written in the tables before any temporary folder exists, so the path is
    // filled in for each run. It ends in a backslash, which is why the patterns read "{work}game"
    // with no separator between.
    std::string Text(const std::string& pattern) const {
        return ReplaceAll(pattern, "{work}", work.Path());
    }
    const TempFolder& Work() const { return work; }

private:
    // Each test makes its own Folders for each row it runs, so no row sees files that another left
    // behind.
    TempFolder work;
};

// The report's words for an engine that is missing altogether. The layout test looks for them as
// one of the signs that the engine is not loaded, so they have to match the report's wording
// exactly.
const char* const installEngine = "Install ScriptDragon";

// `game` is relative to the temporary folder: EngineFound("game") is about
// {work}game\ScriptDragon.dll. The layout test uses the line in both directions, so a changed
// wording or count of functions here would also break rows that do not list it.
std::string EngineFound(const std::string& game) {
    return "  ok {work}" + game + "\\ScriptDragon.dll has all 10 functions the plugin needs";
}

// The one move of the archive's three files from where they are into the
// asi folder of the game folder.
std::string MoveFrom(const std::string& from, const std::string& game) {
    return "  ! The engine loads plugins only from {work}" + game + "\\asi\\, not from {work}" +
           from + "\\. Move brawlrune.asi, brawlrune.ini and brawlrune-check.exe from {work}" +
           from + "\\ into {work}" + game + "\\asi\\";
}

// What the check says of the engine of a game folder: found, or not loaded.
std::string EngineNotLoaded(const std::string& from, const std::string& game) {
    // `from` is where the engine lies, `game` where the program is. The leading "  ! " makes the
    // line count as a finding; its companion MoveEngine, called with the same two folders, starts
    // with four spaces and does not.
    return "  ! The game does not load {work}" + from +
           "\\ScriptDragon.dll: Windows looks for it beside the game's program game.exe, in "
           "{work}" +
           game + "\\";
}
// Begins in the middle of a sentence because the report breaks its text into lines and the
// expected text is one such line. The words "that file alone" are part of what is tested: the
// engine's folder may hold other files that must stay.
std::string MoveEngine(const std::string& from, const std::string& game) {
    return "    and the game closes. Move ScriptDragon.dll from {work}" + from + "\\ into {work}" +
           game + "\\ (that file alone).";
}

// Counts as one finding. The advice that follows it in whereTheFilesBelong is its continuation, so
// rows that list both still expect one.
const char* const notAGame =
    "  ! This is not a game folder: no folder from here upwards holds a game's program with its "
    "Data folder beside it.";
// GAME is printed as it stands, for with no game found there is no path to name. Folders::Text
// replaces {work} and leaves it alone.
const char* const whereTheFilesBelong =
    "    The archive's files belong in GAME\\asi\\, GAME the folder of the game's program. "
    "Unpack the archive into GAME and run brawlrune-check.exe there, from GAME\\asi\\.";

// One installation and what the check has to say of it. All folders are relative to the temporary
// folder. At least one of `unpackedIn` and `checkIn` must be given, or there is no check to run.
struct LayoutCase {
    // Becomes the last part of the test's name, so it has to be unique within the table and made
    // of letters and digits.
    const char* name;
    const char* unpackedIn;  // where the asi folder's three files are; nullptr: nowhere
    const char* checkIn;     // a copy of the check run from there; nullptr: the one unpacked
    const char* engineIn;    // nullptr: nowhere
    const char* programIn;   // the game's program; nullptr: nowhere
    // Other files around: other mods' plugins, engines, the game's data;
    // "-PATH" takes a file of the archive away.
    std::vector<std::string> others;
    // 0 goes with rows that list no "  ! " line, 1 with rows that list at least one.
    DWORD exitCode;
    // These do three jobs: each must be in the report, those starting with "  ! " give the number
    // of findings, and the advice in them is the advice the report may give. Leaving a finding out
    // therefore fails the row even if the other lines match.
    std::vector<std::string> lines;
};

// GoogleTest finds this by the argument's type and prints the row's name in failures. Otherwise it
// would dump the bytes of the struct, pointers included.
void PrintTo(const LayoutCase& row, std::ostream* out) { *out << row.name; }

class CheckLayout : public ::testing::TestWithParam<LayoutCase> {};

// The size is compared first because the subtraction below is unsigned: for a text shorter than
// `end` it would wrap, and compare would throw out_of_range. For "a.asi" and ".asi" the comparison
// starts at 5 - 4 = 1.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_P(CheckLayout, FindsTheGameFolderAndTellsTheOneThingToDo) {
    const LayoutCase& row = GetParam();
    Folders folders;
    // Stays empty when nothing is unpacked; the next block then supplies the path.
    std::string check = row.unpackedIn ? folders.Unpack(row.unpackedIn) : "";
    if (row.checkIn) {
        // Takes the place of the unpacked check as the one to run. The unpacked one stays on disk
        // beside the plugin, so these rows show what a second copy makes of a plugin that stands
        // elsewhere.
        check = folders.Make(row.checkIn) + "brawlrune-check.exe";
        folders.Copy(BinDir() + "\\brawlrune-check.exe",
                     std::string(row.checkIn) + "\\brawlrune-check.exe");
    }
    // The engine and the program each make their own folder, so their order is free. The other
    // files come after them, because an entry with "-" deletes a file that has to be there by
    // then.
    if (row.engineIn) folders.Engine(row.engineIn);
    if (row.programIn) folders.Program(row.programIn);
    for (const std::string& other : row.others) {
        // The rest of the entry behind the "-" is the path. DeleteFileA fails on a file that is
        // not there, so a mistyped path fails the row instead of leaving the archive complete.
        if (other[0] == '-') {
            EXPECT_TRUE(DeleteFileA((folders.Work().Path() + other.substr(1)).c_str())) << other;
            continue;
        }
        // Each entry needs a backslash: without one rfind gives npos and the whole name would be
        // made as a folder. For "game\asi\" the part before the last backslash is the folder
        // itself, so it is complete after this line.
        folders.Make(other.substr(0, other.rfind('\\')));
        // The end of the path decides what is made: another mod's plugin, the engine, an empty
        // folder or a small text file. "game\ScriptDragon.dll\" ends in a backslash, so it is not
        // taken for the engine and becomes a folder of that name, which its row needs.
        if (EndsWith(other, ".asi"))
            folders.Copy(Fixture("other-mod"), other);
        else if (EndsWith(other, "ScriptDragon.dll"))
            folders.Copy(BinDir() + "\\ScriptDragon.dll", other);
        else if (EndsWith(other, "\\"))
            folders.Make(other.substr(0, other.size() - 1));
        else
            folders.Work().Write(other, "the game's data\n");
    }

    CheckRun run = RunCheck(folders.Work(), check);
    // Ends the test here, since a check that was stopped has no full report and each comparison
    // below would fail for that reason alone.
    ASSERT_FALSE(run.timedOut) << run.out;
    EXPECT_PRED_FORMAT2(CheckEndedWith, run, row.exitCode);
    // Each line is looked up by itself: neither the order of the lines nor what stands between
    // them is compared.
    for (const std::string& line : row.lines)
        EXPECT_TRUE(HasLine(run, folders.Text(line))) << "no line\n"
                                                      << folders.Text(line) << "\nin\n"
                                                      << run.out;
    // Whether the check has the engine loaded is what the loader does from
    // the game's program.
    if (row.programIn) {
        // The expected answer comes from Windows and not from the table, so a row whose author was
        // wrong about the loader fails here.
        bool loads = folders.ProgramLoadsEngine(row.programIn);
        // Compared with `loads`, not just expected: the report must name the engine as found when
        // the program loads it, and must not when it does not. This holds also for rows that do
        // not list the line, such as "AModManagersFolderInTheGameFolder".
        EXPECT_EQ(HasLine(run, folders.Text(EngineFound(row.programIn))), loads) << run.out;
        // The three ways the report says the engine is not loaded: missing, lying in another
        // folder, or a folder of that name. If the program loads the engine none of them may
        // appear; if it does not, at least one must. A new wording for a fourth case would have to
        // be added here.
        EXPECT_EQ(run.out.find(installEngine) == std::string::npos &&
                      run.out.find("The game does not load") == std::string::npos &&
                      run.out.find("is a folder, not the engine") == std::string::npos,
                  loads)
            << run.out;
    }
    // No advice the row does not ask for: a move of files that are right,
    // of a folder's contents, or a settings file put where nothing reads it.
    for (const char* advice :
         {"Move brawlrune.asi", "Move ScriptDragon.dll", "contents of", "Put the brawlrune.ini"}) {
        // Whether advice is allowed follows from the row's own lines, so there is no second list
        // to keep. A row with MoveFrom holds "Move brawlrune.asi" and allows it; no row holds
        // "contents of", so that advice is refused in each of them.
        bool asked = std::any_of(row.lines.begin(), row.lines.end(), [&](const std::string& line) {
            return line.find(advice) != std::string::npos;
        });
        // The whole output is searched, so advice in a continuation line is caught as well as in a
        // finding.
        if (!asked) {
            EXPECT_EQ(run.out.find(advice), std::string::npos) << advice << " in\n" << run.out;
        }
    }
    // Findings are counted from the row: "EngineAndPluginBothInTheDataFolder" lists three lines,
    // of which MoveFrom and EngineNotLoaded start with "  ! " and MoveEngine does not, so the
    // check must report exactly 2. This catches a finding that no row line mentions.
    int findings = 0;
    for (const std::string& line : row.lines) findings += line.rfind("  ! ", 0) == 0 ? 1 : 0;
    EXPECT_PRED_FORMAT2(HasFindings, run, findings);
}

// A note, not a finding: it has no "!" and so leaves the exit code at 0 in the rows of a sound
// install. It names the folder the check turned to, which the lines after it then speak of.
const std::string checkedThere =
    "  This copy of the check stands outside the asi folder: it checks the plugin in "
    "{work}game\\asi\\";
// With the check outside the asi folder the plugin's folder is written out. pluginHere is the same
// result for a check that stands beside the plugin, where the report says "this folder"; a row has
// to use the one that fits its place.
const std::string pluginThere =
    "  ok brawlrune.asi is in {work}game\\asi\\ (version " BRAWLRUNE_VERSION ")";
const std::string pluginHere =
    "  ok brawlrune.asi is in this folder (version " BRAWLRUNE_VERSION ")";

// The rows go from a game folder with the files in the wrong place, over engines in the wrong
// place, to folders with no game and those of mod managers. A row without a program skips the
// comparison with the loader, since there is no program to start; its engine, if it has one, is
// then covered only by its lines and its count of findings.
INSTANTIATE_TEST_SUITE_P(
    Installs, CheckLayout,
    ::testing::Values(
        LayoutCase{
            "AsExpected", "game\\asi", nullptr, "game", "game", {}, 0, {EngineFound("game")}},
        LayoutCase{"AsExpectedWithoutTheEngine",
                   "game\\asi",
                   nullptr,
                   nullptr,
                   "game",
                   {},
                   1,
                   {"  ! There is no ScriptDragon.dll in the game folder {work}game\\",
                    "    and the game closes. Install ScriptDragon into the game folder from "
                    "that address."}},
        LayoutCase{"ArchiveUnpackedIntoAFolderOfItsOwn",
                   "game\\brawlrune-1.1.0\\asi",
                   nullptr,
                   "game",
                   "game",
                   {"game\\asi\\other-mod.asi"},
                   1,
                   {MoveFrom("game\\brawlrune-1.1.0\\asi", "game"), EngineFound("game")}},
        LayoutCase{"ArchiveUnpackedTwice",
                   "game\\brawlrune-1.1.0\\brawlrune-1.1.0\\asi",
                   nullptr,
                   "game",
                   "game",
                   {},
                   1,
                   {MoveFrom("game\\brawlrune-1.1.0\\brawlrune-1.1.0\\asi", "game"),
                    EngineFound("game")}},
        LayoutCase{"UnpackedIntoAnAsiFolderMadeFirst",
                   "game\\asi\\asi",
                   nullptr,
                   "game",
                   "game",
                   {"game\\asi\\other-mod.asi"},
                   1,
                   {MoveFrom("game\\asi\\asi", "game"),
                    "    Move nothing else: the other files there stay where they are.",
                    EngineFound("game")}},
        LayoutCase{"UnpackedIntoAnAsiFolderMadeFirstWithoutTheEngine",
                   "game\\asi\\asi",
                   nullptr,
                   nullptr,
                   "game",
                   {},
                   1,
                   {MoveFrom("game\\asi\\asi", "game"),
                    "  ! There is no ScriptDragon.dll in the game folder {work}game\\"}},
        LayoutCase{"InstalledIntoTheDataFolderByAModManager",
                   "game\\Data\\asi",
                   nullptr,
                   "game",
                   "game",
                   {"game\\Data\\game.esm", "game\\Data\\textures\\sky.dds"},
                   1,
                   {MoveFrom("game\\Data\\asi", "game"), EngineFound("game")}},
        LayoutCase{"FilesOfTheAsiFolderBesideTheEngine",
                   "game",
                   nullptr,
                   "game",
                   "game",
                   {},
                   1,
                   {MoveFrom("game", "game"),
                    "    Make the folder asi in the game folder first. Move nothing else.",
                    EngineFound("game")}},
        LayoutCase{"AFolderOfAnotherName",
                   "game\\plugins",
                   nullptr,
                   "game",
                   "game",
                   {},
                   1,
                   {MoveFrom("game\\plugins", "game"), EngineFound("game")}},
        // Only the files that are there are named in the move.
        LayoutCase{
            "AFolderOfAnotherNameWithoutTheSettings",
            "game\\plugins",
            nullptr,
            "game",
            "game",
            {"-game\\plugins\\brawlrune.ini"},
            1,
            {"  ! The engine loads plugins only from {work}game\\asi\\, not from "
             "{work}game\\plugins\\. Move brawlrune.asi and brawlrune-check.exe from "
             "{work}game\\plugins\\ into {work}game\\asi\\",
             "  ! There is no brawlrune.ini in {work}game\\plugins\\: every setting reads 0.",
             "    Put the brawlrune.ini of the Brawlrune archive into {work}game\\plugins\\"}},
        LayoutCase{"ACopyOfTheCheckInTheGameFolderOfASoundInstall",
                   "game\\asi",
                   "game",
                   "game",
                   "game",
                   {},
                   0,
                   {checkedThere, pluginThere, "Settings  {work}game\\asi\\brawlrune.ini",
                    EngineFound("game")}},
        LayoutCase{"ACopyOfTheCheckInOptionalOfASoundInstall",
                   "game\\asi",
                   "game\\optional",
                   "game",
                   "game",
                   {},
                   0,
                   {checkedThere, pluginThere, "Settings  {work}game\\asi\\brawlrune.ini"}},
        // A copy of the check with no plugin anywhere has nothing to move.
        LayoutCase{"ALoneCopyOfTheCheckInTheGameFolder",
                   nullptr,
                   "game",
                   "game",
                   "game",
                   {"game\\asi\\"},
                   1,
                   {checkedThere, "  ! There is no brawlrune.asi in {work}game\\asi\\.",
                    "  ! There is no brawlrune.ini in {work}game\\asi\\: every setting reads 0.",
                    "    Put the brawlrune.ini of the Brawlrune archive into {work}game\\asi\\"}},
        // The engine where the game's program does not load it: the one
        // move is the engine's, and the plugin stays where it is right.
        LayoutCase{"EngineOneFolderAboveTheGame",
                   "Games\\RPG\\asi",
                   nullptr,
                   "Games",
                   "Games\\RPG",
                   {},
                   1,
                   {pluginHere, EngineNotLoaded("Games", "Games\\RPG"),
                    MoveEngine("Games", "Games\\RPG")}},
        LayoutCase{"EngineOnlyInTheAsiFolder",
                   "game\\asi",
                   nullptr,
                   "game\\asi",
                   "game",
                   {},
                   1,
                   {pluginHere, EngineNotLoaded("game\\asi", "game"),
                    MoveEngine("game\\asi", "game")}},
        LayoutCase{"EngineInTheDataFolder",
                   "game\\asi",
                   nullptr,
                   "game\\Data",
                   "game",
                   {},
                   1,
                   {pluginHere, EngineNotLoaded("game\\Data", "game"),
                    MoveEngine("game\\Data", "game")}},
        LayoutCase{"EngineInAFolderOfItsOwn",
                   "game\\asi",
                   nullptr,
                   "game\\ScriptDragon-1.0\\bin",
                   "game",
                   {},
                   1,
                   {pluginHere, EngineNotLoaded("game\\ScriptDragon-1.0\\bin", "game"),
                    MoveEngine("game\\ScriptDragon-1.0\\bin", "game")}},
        // Two moves, each of the files it needs.
        LayoutCase{"EngineAndPluginBothInTheDataFolder",
                   "game\\Data\\asi",
                   nullptr,
                   "game\\Data\\asi",
                   "game",
                   {},
                   1,
                   {MoveFrom("game\\Data\\asi", "game"), EngineNotLoaded("game\\Data\\asi", "game"),
                    MoveEngine("game\\Data\\asi", "game")}},
        LayoutCase{"AStrayCopyOfTheEngineInTheAsiFolder",
                   "game\\asi",
                   nullptr,
                   "game",
                   "game",
                   {"game\\asi\\ScriptDragon.dll"},
                   0,
                   {pluginHere, EngineFound("game"),
                    "  ok {work}game\\asi\\ScriptDragon.dll is a copy of the engine that nothing "
                    "loads: the game loads the one beside its program."}},
        LayoutCase{"AFolderOfTheEnginesName",
                   "game\\asi",
                   nullptr,
                   nullptr,
                   "game",
                   {"game\\ScriptDragon.dll\\", "game\\asi\\ScriptDragon.dll"},
                   1,
                   {"  ! {work}game\\ScriptDragon.dll is a folder, not the engine's file."}},
        // No game anywhere: no move, and nothing asked for where nothing
        // reads it.
        LayoutCase{"ArchiveRunWhereItWasUnpacked",
                   "Downloads\\brawlrune-1.1.0\\asi",
                   nullptr,
                   nullptr,
                   nullptr,
                   {},
                   1,
                   {notAGame, whereTheFilesBelong, pluginHere}},
        LayoutCase{"FilesUnpackedFlatInDownloadsBesideInstallers",
                   "Downloads",
                   nullptr,
                   nullptr,
                   nullptr,
                   {"Downloads\\setup.exe", "Downloads\\other-game-installer.exe"},
                   1,
                   {notAGame, whereTheFilesBelong}},
        LayoutCase{"TheCheckAloneInDownloads",
                   nullptr,
                   "Downloads",
                   nullptr,
                   nullptr,
                   {},
                   1,
                   {notAGame, whereTheFilesBelong}},
        LayoutCase{"TheEnginesOwnFolderInDownloads",
                   "Downloads\\ScriptDragon\\asi",
                   nullptr,
                   "Downloads\\ScriptDragon",
                   nullptr,
                   {},
                   1,
                   {notAGame, whereTheFilesBelong}},
        LayoutCase{"StartedFromInsideTheArchive",
                   "Temp\\Temp1_brawlrune-1.1.0.zip\\asi",
                   nullptr,
                   nullptr,
                   nullptr,
                   {},
                   1,
                   {"  ! This is not a game folder: this runs inside the archive "
                    "Temp1_brawlrune-1.1.0.zip, which Windows opened into a temporary folder.",
                    whereTheFilesBelong}},
        LayoutCase{"AModManagersFolder",
                   "mods\\Brawlrune\\asi",
                   nullptr,
                   nullptr,
                   nullptr,
                   {"mods\\Brawlrune\\meta.ini"},
                   1,
                   {"  ! This is a mod manager's folder, not the game folder: "
                    "{work}mods\\Brawlrune\\ holds its meta.ini. Move nothing here: the manager "
                    "puts these files into the game.",
                    "    After that, run the check from the game's asi folder, GAME\\asi\\"}},
        LayoutCase{
            "AModManagersFolderInTheGameFolder",
            "game\\mods\\Brawlrune\\asi",
            nullptr,
            "game",
            "game",
            {"game\\mods\\Brawlrune\\meta.ini"},
            1,
            {"  ! This is a mod manager's folder, not the game folder: "
             "{work}game\\mods\\Brawlrune\\ holds its meta.ini. Move nothing here: the "
             "manager puts these files into the game.",
             "    After that, run the check from the game's asi folder, {work}game\\asi\\"}}),
    [](const ::testing::TestParamInfo<LayoutCase>& param) {
        // GoogleTest refuses duplicate names and characters other than letters, digits and
        // underscores, so row names have to keep to that.
        return std::string(param.param.name);
    });

// A folder name of characters beyond the Basic Multilingual Plane (two
// UTF-16 units each), long enough that the report cuts the path within it:
// once as it is, once a unit later, so that one of the two would put a cut
// between the units of a character.
TEST(CheckLayoutPaths, AreShownWholeWhereTheReportCutsThem) {
    // Each character is 4 bytes in UTF-8 and 2 units in UTF-16, so the run is 120 bytes but 60
    // units long. Windows limits a folder's name by units, and 60 leaves ample room below its 255.
    std::string run30;
    for (int i = 0; i < 30; ++i) run30 += "\xF0\x9F\x8E\xAE";  // U+1F3AE, a game controller
    for (const std::string& shift : {std::string(), std::string("x")}) {
        Folders folders;
        // Below the temporary folder this makes 5 + 60 + 1 + 60 + 4 = 130 units, or 131 with the
        // "x". The run stands there twice so that nearly all of the path is made of such
        // characters and a cut is likely to fall among them.
        std::string relative = "game\\" + shift + run30 + "\\" + run30 + "\\asi";
        std::string folder = folders.Make(relative);
        folders.Engine("game");
        folders.Program("game");
        // Folders::Copy is not used here: CopyFileA reads a path in the process's code page, which
        // may not have these characters. The UTF-8 paths are turned into UTF-16 for the wide call
        // instead.
        for (std::string file : {"brawlrune-check.exe", "brawlrune.asi"})
            EXPECT_TRUE(CopyFileW(Stage::Utf16(BinDir() + "\\" + file).c_str(),
                                  Stage::Utf16(folder + file).c_str(), FALSE))
                << file;
        CopyFileW(Stage::Utf16(ShippedIni()).c_str(),
                  Stage::Utf16(folder + "brawlrune.ini").c_str(), FALSE);

        CheckRun run = RunCheck(folders.Work(), folder + "brawlrune-check.exe");
        ASSERT_FALSE(run.timedOut) << run.out;
        // These three bytes are U+FFFD in UTF-8, the character a conversion puts in place of half
        // a surrogate pair. Finding it means the text was cut between two units and each part
        // converted by itself.
        EXPECT_EQ(run.out.find("\xEF\xBF\xBD"), std::string::npos) << "a character cut in two:\n"
                                                                   << run.out;
        // Puts the lines together without their indentation, so that a path broken over several
        // lines is one piece again and can be searched for.
        std::string joined;
        // For a blank line find_first_not_of gives npos, and substr would throw; the minimum with
        // the line's size makes it an empty string.
        for (const std::string& line : run.lines)
            joined += line.substr(std::min(line.find_first_not_of(' '), line.size()));
        // Holds only if the report broke the path without dropping a character or adding one, such
        // as a hyphen at the break. The check for U+FFFD alone would miss a path that was
        // shortened between two whole characters.
        EXPECT_NE(joined.find(folder), std::string::npos) << "the path not whole:\n" << run.out;
    }
}

// --- The engine of the game folder found ----------------------------------

std::string TestEngine(const std::string& subdir, const std::string& file) {
    // Libraries built for tests lie in a subfolder each, because the engines among them must all
    // be named ScriptDragon.dll.
    return std::string(BRAWLRUNE_TEST_ENGINES_DIR "\\") + subdir + "\\" + file;
}

// The rows differ in one thing, the folder of the helper library, so a different report can only
// come from where the library is looked for.
struct HelperCase {
    const char* name;
    // Has to be a folder that the test makes anyway, as Folders::Copy makes none. Both rows use
    // one that Unpack leaves behind.
    const char* helperIn;  // where the library the engine needs stands
    std::string line;
};

void PrintTo(const HelperCase& row, std::ostream* out) { *out << row.name; }

class CheckEngineOfTheLayout : public ::testing::TestWithParam<HelperCase> {};

// The archive unpacked into a folder of its own: the engine two folders up
// needs a library, which the loader looks for in the game folder, not where
// the check stands.
TEST_P(CheckEngineOfTheLayout, IsJudgedFromTheGameFolderFound) {
    const HelperCase& row = GetParam();
    Folders folders;
    std::string check = folders.Unpack("game\\brawlrune-1.1.0\\asi");
    folders.Program("game");
    // This engine takes the place of the one Folders::Engine copies, which would load without a
    // helper and show nothing about the search. The game folder is there already from the steps
    // before.
    folders.Copy(TestEngine("needs-helper", "ScriptDragon.dll"), "game\\ScriptDragon.dll");
    folders.Copy(TestEngine("helper", "EngineHelper.dll"),
                 std::string(row.helperIn) + "\\EngineHelper.dll");

    CheckRun run = RunCheck(folders.Work(), check);
    ASSERT_FALSE(run.timedOut) << run.out;
    // Just the engine's line is compared. In both rows the plugin stands outside the game's asi
    // folder, which is a finding of its own, so the exit code would not tell the rows apart.
    EXPECT_TRUE(HasLine(run, folders.Text(row.line))) << "no line\n"
                                                      << folders.Text(row.line) << "\nin\n"
                                                      << run.out;
}

// The second row is the telling one. Windows searches the folder of the running program, and for
// the check that is where the helper lies; a check that simply loaded the engine from its own
// process could find it and call an engine good that the game cannot load.
INSTANTIATE_TEST_SUITE_P(
    OwnFolder, CheckEngineOfTheLayout,
    ::testing::Values(HelperCase{"HelperInTheGameFolder", "game", EngineFound("game")},
                      HelperCase{"HelperOnlyBesideTheCheck", "game\\brawlrune-1.1.0\\asi",
                                 "  ! {work}game\\ScriptDragon.dll needs EngineHelper.dll, which "
                                 "is not installed."}),
    TestSupport::CaseName<HelperCase>);

// --- Other builds of the plugin beside it ----------------------------------

struct PluginInFolder {
    // May also be one of the marks defined further down, damagedVersion or a text that starts with
    // brokenMark. The file is then made by the test and not copied.
    std::string from;  // a built file
    std::string name;  // its name in asi
};

// The game, the engine, the settings and the check are in their right places in each row, so what
// the report finds comes from the plugins listed here.
struct CopiesCase {
    const char* name;
    std::vector<PluginInFolder> plugins;
    DWORD exitCode;
    std::vector<std::string> lines;
};

void PrintTo(const CopiesCase& row, std::ostream* out) { *out << row.name; }

class CheckPluginCopies : public ::testing::TestWithParam<CopiesCase> {};

// A copy of the release build whose version resource is damaged: its
// strings and its fixed part unreadable, the rest as built.
void CopyWithDamagedVersion(const std::string& from, const std::string& to) {
    // Binary mode matters in both directions: in text mode Windows would change line ends and
    // could stop at a Ctrl-Z byte, which would damage far more than the version.
    std::ifstream in(from, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const char16_t key[] = u"StringFileInfo";
    // Version resources keep their strings in UTF-16, so the search is for the raw bytes. sizeof
    // counts the terminator too: 15 units are 30 bytes, and minus 2 leaves the 28 bytes of the 14
    // letters.
    std::string wide(reinterpret_cast<const char*>(key), sizeof key - 2);
    size_t at = bytes.find(wide);
    // Guards the write below, which would be out of range at npos. A failed ASSERT leaves this
    // function but not the test that called it.
    ASSERT_NE(at, std::string::npos) << "no version strings in " << from;
    // One byte is changed and none added, so the name no longer matches while every offset in the
    // file stays right and the library still loads.
    bytes[at] = 'X';
    // The signature that opens the fixed part of a version resource, in the byte order it has in
    // the file. The length is given explicitly when the string is made, so that exactly these 4
    // bytes are searched for.
    const char signature[] = "\xBD\x04\xEF\xFE";
    at = bytes.find(std::string(signature, 4));
    ASSERT_NE(at, std::string::npos) << "no fixed version in " << from;
    // Four zero bytes for four, which again keeps the file's size and layout.
    bytes.replace(at, 4, 4, '\0');
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the check is started.
    std::ofstream(to, std::ios::binary) << bytes;
}

// A mark, not a path: the tests compare `from` with it before treating it as a file.
const std::string damagedVersion = "damaged version resource";

// Files broken as downloads break them.
const std::string brokenMark = "broken: ";
// Each kind of damage starts with brokenMark, by which the test recognises it. brokenMark has to
// be defined above these, as they are initialised in the order they are written.
const std::string emptyFile = brokenMark + "empty";
const std::string cutToAThird = brokenMark + "cut to a third";
const std::string webPage = brokenMark + "a web page";

// Starts from the bytes of the release build and then applies the one damage that matches. A mark
// that matches none would write the plugin unharmed, so a new kind needs its own branch here.
void WriteBroken(const std::string& how, const std::string& to) {
    std::ifstream in(BinDir() + "\\brawlrune.asi", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (how == emptyFile) bytes.clear();
    // The start of the file with its headers is kept and the sections they describe run past the
    // end: of 300,000 bytes 100,000 would be left. This is the file that the report calls cut
    // short of its sections.
    if (how == cutToAThird) bytes.resize(bytes.size() / 3);
    // The page starts with a UTF-8 byte order mark, as real pages may, so the check has to
    // recognise it although "<" is not the first byte.
    if (how == webPage)
        bytes =
            "\xEF\xBB\xBF<!DOCTYPE html>\n<html><head><title>Brawlrune</title></head>"
            "<body>Download brawlrune-1.1.0.zip</body></html>\n";
    std::ofstream(to, std::ios::binary) << bytes;
}

// "{short NAME}" in a line as the 8.3 name Windows lists for NAME.
std::string WithShortNames(std::string line, const std::string& folder) {
    // Short names cannot stand in the table, since Windows chooses them when the file is made. The
    // file must therefore exist in `folder` before this is called.
    const std::string mark = "{short ";
    // Searches from the start each time; every pass removes one mark, also when no short name was
    // found, so the loop ends. Each mark needs its closing brace.
    for (size_t at = line.find(mark); at != std::string::npos; at = line.find(mark)) {
        size_t end = line.find('}', at);
        // The name lies between the 7 characters of the mark and the brace: "{short
        // brawlrune.asi_old}" gives brawlrune.asi_old.
        std::string name = line.substr(at + mark.size(), end - at - mark.size());
        WIN32_FIND_DATAA entry;
        Platform::FindHandle find(FindFirstFileA((folder + name).c_str(), &entry));
        std::string shortName = find ? entry.cAlternateFileName : "";
        // Fails where the volume keeps no short names. The message tells that apart from a wrong
        // report, which would otherwise be the only thing to see.
        EXPECT_FALSE(shortName.empty()) << "Windows keeps no short name for " << name;
        // The length end + 1 - at covers the mark from its opening brace through its closing one.
        line.replace(at, end + 1 - at, shortName);
    }
    return line;
}

TEST_P(CheckPluginCopies, NamesEachCopyTheEngineWouldRunToo) {
    const CopiesCase& row = GetParam();
    Folders folders;
    folders.Engine("game");
    folders.Program("game");
    // The files are put in one by one instead of with Unpack, which would always bring
    // brawlrune.asi; rows such as "TraceBuildAlone" are about a folder without it.
    std::string asi = folders.Make("game\\asi");
    folders.Copy(BinDir() + "\\brawlrune-check.exe", "game\\asi\\brawlrune-check.exe");
    folders.Copy(ShippedIni(), "game\\asi\\brawlrune.ini");
    for (const PluginInFolder& plugin : row.plugins) {
        // The marks are tested before the path, because a mark given to Folders::Copy would be a
        // file that does not exist. The two helpers take the full target path, Folders::Copy the
        // relative one.
        if (plugin.from == damagedVersion)
            CopyWithDamagedVersion(BinDir() + "\\brawlrune.asi", asi + plugin.name);
        else if (plugin.from.rfind(brokenMark, 0) == 0)
            WriteBroken(plugin.from, asi + plugin.name);
        else
            folders.Copy(plugin.from, "game\\asi\\" + plugin.name);
    }

    CheckRun run = RunCheck(folders.Work(), folders.Text("{work}game\\asi\\brawlrune-check.exe"));
    ASSERT_FALSE(run.timedOut) << run.out;
    EXPECT_PRED_FORMAT2(CheckEndedWith, run, row.exitCode);
    for (const std::string& pattern : row.lines) {
        // Lines of this table speak of "this folder" and hold no {work}, so only the short names
        // have to be filled in.
        std::string line = WithShortNames(pattern, asi);
        EXPECT_TRUE(HasLine(run, line)) << "no line\n" << line << "\nin\n" << run.out;
    }
    int findings = 0;
    // As in the layout test, each finding must be listed in its row. "ThreeAtOnce" lists two, one
    // for each plugin beside the one that is kept.
    for (const std::string& line : row.lines) findings += line.rfind("  ! ", 0) == 0 ? 1 : 0;
    EXPECT_PRED_FORMAT2(HasFindings, run, findings);
}

const std::string release = BinDir() + "\\brawlrune.asi";
// Defined ahead of releaseHere and recording's neighbours in the table, which build their text
// from it: within a file such constants are initialised in the order they are written.
const std::string version = BRAWLRUNE_VERSION;
// Stops before the full stop because the report may go on: rows with a release copy add ".", the
// row with a trace build adds the other choice in brackets. It fits only where two plugins run and
// brawlrune.asi is the one to keep.
const std::string countsTwice =
    " too: the engine runs every .asi in the asi folder, so each blow would count twice. Remove it "
    "and keep brawlrune.asi";
// The part of the sentence that holds whatever file is kept. Rows add their own advice to it, such
// as keeping brawlrune-trace.asi or moving a renamed copy out.
const std::string runsToo =
    " too: the engine runs every .asi in the asi folder, so each blow would count twice.";
// The second line of each finding about a file that cannot run. It starts with four spaces, so
// such a row still counts one finding.
const std::string redownload =
    "    Download the Brawlrune archive again and unpack asi\\brawlrune.asi from it into this "
    "folder.";
const std::string releaseHere = "  ok brawlrune.asi is in this folder (version " + version + ")";
// The 0 MB is right because the folder is fresh and no trace has been written into it. The line
// also states that the folder can be written to, which holds for the temporary folder.
const std::string recording =
    "    It records the game session in brawlrune-trace.log in this folder, which it can write: "
    "its trace files may take 256 MB together and take 0 MB now; the oldest go first when a "
    "session needs room. Put the release brawlrune.asi back when you are done.";

// The number of blows counts the copies that run, not the files. "ThreeAtOnce" has three that run,
// so its lines say 3 times; "CopiesThatDoNotRunBesideTheRelease" has five files, but one has no
// main, one is cut short and one is not listed, which leaves two and the word "twice".
INSTANTIATE_TEST_SUITE_P(
    Folders, CheckPluginCopies,
    ::testing::Values(
        CopiesCase{"ReleaseAlone", {{release, "brawlrune.asi"}}, 0, {releaseHere}},
        CopiesCase{"BackupCopy",
                   {{release, "brawlrune.asi"}, {release, "brawlrune - Copy.asi"}},
                   1,
                   {releaseHere,
                    "  ! brawlrune - Copy.asi is Brawlrune " + version + countsTwice + "."}},
        CopiesCase{"OlderVersionBeside",
                   {{release, "brawlrune.asi"}, {Fixture("brawlrune-old"), "brawlrune 1.0.asi"}},
                   1,
                   {releaseHere, "  ! brawlrune 1.0.asi is Brawlrune 1.0.0" + countsTwice + "."}},
        CopiesCase{"TraceBuildBeside",
                   {{release, "brawlrune.asi"},
                    {Fixture("brawlrune-trace"), "brawlrune-trace.asi"}},
                   1,
                   {releaseHere, "  ! brawlrune-trace.asi is the trace build of Brawlrune " +
                                     version + countsTwice +
                                     " (or, to record a session, move brawlrune.asi out "
                                     "instead)."}},
        CopiesCase{"TraceBuildAlone",
                   {{Fixture("brawlrune-trace"), "brawlrune-trace.asi"}},
                   0,
                   {"  ok brawlrune-trace.asi is in this folder (version " + version +
                        "): the trace build of Brawlrune " + version,
                    recording}},
        CopiesCase{
            "ThreeAtOnce",
            {{release, "brawlrune.asi"},
             {release, "old brawlrune.asi"},
             {Fixture("brawlrune-trace"), "brawlrune-trace.asi"}},
            1,
            {"  ! brawlrune-trace.asi is the trace build of Brawlrune " + version +
                 " too: the engine runs every .asi in the asi folder, so each blow would "
                 "count 3 times. Remove it and keep brawlrune.asi (or, to record a session, move "
                 "brawlrune.asi "
                 "out instead).",
             "  ! old brawlrune.asi is Brawlrune " + version +
                 " too: the engine runs every .asi in the asi folder, so each blow would count 3 "
                 "times. Remove it and keep brawlrune.asi."}},
        CopiesCase{"RenamedCopyWindowsListsByItsShortName",
                   {{release, "brawlrune.asi"}, {release, "brawlrune.asi_old"}},
                   1,
                   {releaseHere,
                    "  ! brawlrune.asi_old is Brawlrune " + version + runsToo +
                        " Renaming it did not switch it off: Windows lists it for *.asi by its "
                        "short name {short brawlrune.asi_old}. Move it out of the asi folder and "
                        "keep brawlrune.asi."}},
        CopiesCase{"RenamedCopyWindowsDoesNotList",
                   {{release, "brawlrune.asi"}, {release, "brawlrune.asi.bak"}},
                   0,
                   {releaseHere,
                    "  ok brawlrune.asi.bak is Brawlrune " + version +
                        " too, and the engine does not run it: Windows does not list it for "
                        "*.asi.",
                    "    To switch a copy off for sure, move it out of the asi folder: a new name "
                    "may still match *.asi by its short name."}},
        CopiesCase{"CopyWithADamagedVersionResource",
                   {{release, "brawlrune.asi"}, {damagedVersion, "brawlrune (2).asi"}},
                   1,
                   {releaseHere, "  ! brawlrune (2).asi is Brawlrune" + countsTwice + "."}},
        CopiesCase{"TwoTraceBuilds",
                   {{Fixture("brawlrune-trace"), "brawlrune-trace - Copy.asi"},
                    {Fixture("brawlrune-trace"), "brawlrune-trace.asi"}},
                   1,
                   {"  ok brawlrune-trace.asi is in this folder (version " + version +
                        "): the trace build of Brawlrune " + version,
                    "  ! brawlrune-trace - Copy.asi is the trace build of Brawlrune " + version +
                        runsToo +
                        " Remove it and keep brawlrune-trace.asi. Both write the same trace, "
                        "brawlrune-trace.log."}},
        // Without brawlrune.asi the trace build is the plugin installed, also
        // where a copy of the release build comes first by name.
        CopiesCase{"TraceBuildAndAReleaseCopy",
                   {{release, "a copy.asi"}, {Fixture("brawlrune-trace"), "brawlrune-trace.asi"}},
                   1,
                   {"  ok brawlrune-trace.asi is in this folder (version " + version +
                        "): the trace build of Brawlrune " + version,
                    recording,
                    "  ! a copy.asi is Brawlrune " + version + runsToo +
                        " Remove it and keep brawlrune-trace.asi."}},
        CopiesCase{"AnotherModBeside",
                   {{release, "brawlrune.asi"}, {Fixture("other-mod"), "other-mod.asi"}},
                   0,
                   {releaseHere}},
        CopiesCase{"OlderRelease",
                   {{Fixture("brawlrune-old"), "brawlrune.asi"}},
                   1,
                   {"  ! brawlrune.asi is version 1.0.0, older than this check (" + version +
                    "). Put the brawlrune.asi of the " + version + " archive in its place."}},
        CopiesCase{"LaterRelease",
                   {{Fixture("brawlrune-new"), "brawlrune.asi"}},
                   0,
                   {"  ok brawlrune.asi is in this folder (version 9.0.0)",
                    "    It is newer than this check (" + version +
                        "): the check of its own archive knows it better."}},
        CopiesCase{"AnEmptyFile",
                   {{emptyFile, "brawlrune.asi"}},
                   1,
                   {"  ! brawlrune.asi is empty (an interrupted download?), so the engine cannot "
                    "run it.",
                    redownload}},
        CopiesCase{"CutToAThird",
                   {{cutToAThird, "brawlrune.asi"}},
                   1,
                   {"  ! brawlrune.asi is cut short of its sections (a broken download?), so the "
                    "engine cannot run it.",
                    redownload}},
        CopiesCase{"AWebPageUnderItsName",
                   {{webPage, "brawlrune.asi"}},
                   1,
                   {"  ! brawlrune.asi is a web page saved under its name, not a program, so the "
                    "engine cannot run it.",
                    redownload}},
        CopiesCase{"ALibraryWithoutMainUnderItsName",
                   {{Fixture("brawlrune-no-main"), "brawlrune.asi"}},
                   1,
                   {"  ! brawlrune.asi exports no main, so the engine cannot run it.", redownload}},
        // Copies the engine does not run count no blow twice.
        CopiesCase{"CopiesThatDoNotRunBesideTheRelease",
                   {{release, "brawlrune.asi"},
                    {Fixture("brawlrune-no-main"), "brawlrune-no-main.asi"},
                    {cutToAThird, "brawlrune (3).asi"},
                    {release, "brawlrune.asi.bak"},
                    {release, "brawlrune - Copy.asi"}},
                   1,
                   {releaseHere,
                    "  ! brawlrune - Copy.asi is Brawlrune " + version + countsTwice + "."}},
        // A copy Windows does not list is no plugin installed.
        CopiesCase{"OnlyACopyWindowsDoesNotList",
                   {{release, "brawlrune.asi.bak"}},
                   1,
                   {"  ! There is no brawlrune.asi in this folder."}},
        CopiesCase{"AnotherModUnderThePluginsName",
                   {{Fixture("other-mod"), "brawlrune.asi"}},
                   1,
                   {"  ! brawlrune.asi is not Brawlrune: its file names another product or none. "
                    "Put the brawlrune.asi of the Brawlrune archive in its place."}}),
    [](const ::testing::TestParamInfo<CopiesCase>& param) {
        return std::string(param.param.name);
    });

// --- Which files are Brawlrune, as the loader sees them --------------------

TEST(CheckPluginFiles, AreTheFilesTheLoaderSeesAsBrawlrune) {
    Folders folders;
    std::string asi = folders.Make("game\\asi");
    // One build under five names, so only the name can make a difference. A short name keeps the
    // first three letters of the last extension: .asi_old and .asi1 become .ASI and match *.asi,
    // while .bak and .off stay what they are and do not.
    for (const char* name : {"brawlrune.asi", "brawlrune.asi_old", "brawlrune.asi1",
                             "brawlrune.asi.bak", "old.asi.off"})
        folders.Copy(release, std::string("game\\asi\\") + name);
    CopyWithDamagedVersion(release, asi + "brawlrune (2).asi");
    // The name says nothing of Brawlrune but the contents do. The copies of other-mod below are
    // the reverse, one of them with a name that starts like the plugin's, so a search by name
    // would be wrong both ways.
    folders.Copy(Fixture("brawlrune-trace"), "game\\asi\\trace.asi");
    folders.Copy(Fixture("other-mod"), "game\\asi\\other-mod.asi");
    folders.Copy(Fixture("other-mod"), "game\\asi\\brawlrune-extras.asi");
    folders.Copy(Fixture("other-mod"), "game\\asi\\other-mod.asi_old");
    // Starts with the two letters that open a Windows program and then has no program behind them,
    // so a look at the first bytes is not enough.
    folders.Work().Write("game\\asi\\notes.asi", "MZ, and nothing else\n");
    folders.Copy(Fixture("brawlrune-no-main"), "game\\asi\\no-main.asi");
    WriteBroken(cutToAThird, asi + "cut.asi");

    // The yardstick is found by separate test code, so the check's own reading of the files is not
    // compared with itself.
    std::set<std::string> truth = TestSupport::BrawlruneTheLoaderSees(asi);
    std::set<std::string> named, notListed;
    Check::PluginFiles plugins = Check::FindPluginFiles(Stage::Utf16(asi));
    // Files that are not Brawlrune go into neither set. The names are converted to UTF-8 to be
    // comparable with the loader's view.
    for (const Check::PluginFile& file : plugins.files) {
        if (file.brawlrune && file.listed) named.insert(Stage::Utf8(file.name));
        if (file.brawlrune && !file.listed) notListed.insert(Stage::Utf8(file.name));
    }
    // Equal sets rule out both errors: a plugin that runs and is not named, and a file named that
    // does not run as Brawlrune.
    EXPECT_EQ(named, truth);
    // The loader's own view holds the renamed copies only where Windows
    // lists them by their short names: the case this test is about.
    EXPECT_EQ(truth.count("brawlrune.asi_old"), 1u);
    // The exact set is expected, so other-mod.asi_old or a broken file turning up here as a
    // switched-off copy would fail too.
    EXPECT_EQ(notListed, (std::set<std::string>{"brawlrune.asi.bak", "old.asi.off"}));
}

}  // namespace
