// The sandbox's command line, word by word: each bad word or option is named
// with the status it ends with; a file that cannot be opened or written says
// why; --help shows the usage. The host runs in a folder of a few files and
// is given relative names, as a developer types them.
#include <gtest/gtest.h>

#include "tests/e2e/HostRun.h"

namespace {

using namespace E2e;

// A row passes when the host, given these words, ends with this status and prints this line; the
// two are checked apart, so a right message with a wrong status still fails.
struct OptionCase {
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // characters googletest allows in a name: letters and digits, no spaces or dashes.
    const char* name;
    // The words without --game, which the test adds itself. An empty string counts as a word of
    // its own: IniWithAnEmptyName passes one as the file of --ini.
    std::vector<std::string> args;
    DWORD status;
    // Compared for equality, not searched for: it must hold the whole text of the line, without
    // the newline. Which stream it comes on is left open.
    std::string line;  // a whole line of the output
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// OptionCase. Without it a failing row would be shown as raw bytes instead of its name.
void PrintTo(const OptionCase& row, std::ostream* out) { *out << row.name; }

// Holds no state: each row makes its own folder and its own host process, so rows can run in any
// order or alone.
class SandboxOptions : public ::testing::TestWithParam<OptionCase> {};

// Every row gets the same small set of files, whether it uses them or not, so a row differs from
// the others only in its words and what it expects.
TEST_P(SandboxOptions, NameTheBadWordAndEndWithItsStatus) {
    const OptionCase& c = GetParam();
    TempFolder work;
    // The shortest scenario that plays. Most rows naming it are refused before it matters, but
    // IniThatIsNoIniFile plays it through and needs it to end with 0.
    work.Write("play.brawl", "passes 1\n");
    // Readable settings for the damage table, so that the chart rows get past the INI file and
    // fail only at writing the chart, with status 3.
    work.Write("tuning.ini", "[main]\nunarmedDamageAt0Skill=4\n");
    // Has the [main] section but no key=value line in it, which brings out the warning and not a
    // failure to open the file.
    work.Write("junk.ini", "[main]\nthis is no settings file\n");
    // A folder standing where a file is expected, once as the scenario and once as the chart. The
    // name nowhere/ in other rows must stay unmade, since they expect "no such folder".
    work.MakeFolder("folder");
    // Exists but is no trace, so --replay notes.log ends with 2, where the missing gone.log ends
    // with 3.
    work.Write("notes.log", "not a trace\n");
    std::vector<std::string> args = c.args;
    // Added after the row's words, so a row ending in a bare option is followed by another option:
    // play.brawl --ini becomes play.brawl --ini --game and the folder. The host must not take
    // --game for the file's name. Naming a game folder inside the work folder also keeps the host
    // from making one of its own.
    args.insert(args.end(), {"--game", work.Path() + "game"});
    // The third argument is the folder the host runs in. The relative names resolve there, and the
    // expected lines can quote them as typed, with no temporary path in them.
    HostResult result = RunHost(work, args, work.Path());
    // Stops here, as the status and output of a host that did not end by itself say nothing about
    // its words.
    ASSERT_FALSE(result.timedOut);
    // Does not stop the test, so a wrong status still lets the line be checked and both streams be
    // shown.
    EXPECT_EQ(result.exitCode, c.status) << result.out << result.err;
    bool found = false;
    // Looks through both streams, since usage and complaints need not share one. One equal line is
    // enough; whatever else the host prints is ignored.
    for (const std::string* stream : {&result.out, &result.err})
        for (const std::string& line : Lines(*stream)) found = found || line == c.line;
    EXPECT_TRUE(found) << "expected the line: " << c.line << "\nstdout:\n"
                       << result.out << "stderr:\n"
                       << result.err;
}

// Starts the host's complaints about its words. A file that cannot be opened or written is
// reported with the file's name in front instead, as in "gone.ini: cannot open the INI file: no
// such file".
const char* const prefix = "brawlrune-sandbox: ";

// Refused("no scenario given") is "brawlrune-sandbox: no scenario given". It fixes the text alone,
// not the status: the warning about junk.ini is built with it too, and that run ends with 0.
std::string Refused(const std::string& problem) { return prefix + problem; }

// Status 2 stands for words that make no sense together and for a file that is no trace, 3 for a
// file that cannot be opened or written, 0 for help and for a run that only warns. Rows such as
// ReplayCallsAndAnswers name notes.log, which is no trace, yet expect the complaint about the
// options: the words must be judged before the file. A new row may use only the files the test
// writes, or names it leaves missing on purpose.
INSTANTIATE_TEST_SUITE_P(
    Words, SandboxOptions,
    ::testing::Values(
        OptionCase{"HelpShowsTheUsage",
                   {"--help"},
                   0,
                   "usage: brawlrune-sandbox SCENARIO [--calls] [--why [MOVE]] [--ini FILE]"},
        OptionCase{"ShortHelpListsTheStatuses",
                   {"-h"},
                   0,
                   "  3  a file could not be read or written (scenario, INI, chart, trace, game "
                   "folder)"},
        OptionCase{"MisspeltOptionGetsTheNearest",
                   {"play.brawl", "--clals"},
                   2,
                   Refused("unknown option --clals (did you mean --calls?)")},
        OptionCase{"UnknownOption",
                   {"--frobnicate", "play.brawl"},
                   2,
                   Refused("unknown option --frobnicate")},
        OptionCase{"StrayWordAfterTheScenario",
                   {"play.brawl", "extra"},
                   2,
                   Refused("one scenario at a time (extra is a second, after play.brawl)")},
        OptionCase{"IniAtTheEnd", {"play.brawl", "--ini"}, 2, Refused("--ini needs a file")},
        OptionCase{"IniBeforeAnotherOption",
                   {"--ini", "--calls", "play.brawl"},
                   2,
                   Refused("--ini needs a file")},
        OptionCase{"MovesSvgAlone", {"--moves-svg"}, 2, Refused("--moves-svg needs a file")},
        OptionCase{
            "IniWithAnEmptyName", {"--ini", "", "play.brawl"}, 2, Refused("--ini needs a file")},
        OptionCase{
            "GameWithoutItsFolder", {"play.brawl", "--game"}, 2, Refused("--game needs a folder")},
        OptionCase{"SeedThatIsNoNumber",
                   {"--soak", "5", "--seed", "x"},
                   2,
                   Refused("--seed needs a whole number from 0 to 18446744073709551615")},
        OptionCase{"SeedWithoutTheSoak",
                   {"play.brawl", "--seed", "7"},
                   2,
                   Refused("--seed goes with --soak")},
        OptionCase{"OptionGivenTwice",
                   {"play.brawl", "--calls", "--calls"},
                   2,
                   Refused("--calls is given twice")},
        OptionCase{"SoakWithAScenario",
                   {"--soak", "5", "play.brawl"},
                   2,
                   Refused("--soak makes its own world; give no scenario with it (play.brawl)")},
        OptionCase{"MovesChartWithAScenario",
                   {"--moves-svg", "moves.svg", "play.brawl"},
                   2,
                   Refused("--moves-svg runs on its own: no scenario (play.brawl), --soak, "
                           "--calls, --damage-table, --ini or --svg with it")},
        OptionCase{"DamageTableWithAStrayWord",
                   {"--damage-table", "extra", "--ini", "tuning.ini"},
                   2,
                   Refused("--damage-table runs on its own: no scenario (extra), --soak or "
                           "--calls with it")},
        OptionCase{"EngineAndNoEngine",
                   {"play.brawl", "--no-engine", "--engine", "x.dll"},
                   2,
                   Refused("--engine and --no-engine exclude each other")},
        OptionCase{"SvgWithoutTheTable",
                   {"play.brawl", "--svg", "chart.svg"},
                   2,
                   Refused("--svg goes with --damage-table")},
        OptionCase{"NothingToPlay", {"--calls"}, 2, Refused("no scenario given")},
        OptionCase{"ScenarioThatIsMissing",
                   {"missing.brawl"},
                   3,
                   "missing.brawl: cannot open the scenario file: no such file"},
        OptionCase{"ScenarioThatIsAFolder",
                   {"folder"},
                   3,
                   "folder: cannot open the scenario file: it is a folder"},
        OptionCase{"IniThatIsMissing",
                   {"play.brawl", "--ini", "gone.ini"},
                   3,
                   "gone.ini: cannot open the INI file: no such file"},
        OptionCase{"IniInAMissingFolder",
                   {"play.brawl", "--ini", "nowhere/x.ini"},
                   3,
                   "nowhere/x.ini: cannot open the INI file: no such folder nowhere/"},
        OptionCase{"ChartIntoAMissingFolder",
                   {"--damage-table", "--ini", "tuning.ini", "--svg", "nowhere/chart.svg"},
                   3,
                   "nowhere/chart.svg: cannot write the chart: no such folder nowhere/"},
        OptionCase{"ChartOntoAFolder",
                   {"--damage-table", "--ini", "tuning.ini", "--svg", "folder"},
                   3,
                   "folder: cannot write the chart: it is a folder"},
        OptionCase{"MovesChartIntoAMissingFolder",
                   {"--moves-svg", "nowhere/moves.svg"},
                   3,
                   "nowhere/moves.svg: cannot write the moves chart: no such folder nowhere/"},
        OptionCase{"ReplayWithASoak",
                   {"--replay", "notes.log", "--soak", "5"},
                   2,
                   Refused("--replay runs the plugin over the trace alone: no scenario, --soak, "
                           "--ini, --damage-table, --moves-svg or --svg with it")},
        OptionCase{"ReplayCallsAndAnswers",
                   {"--replay", "notes.log", "--calls", "--answers"},
                   2,
                   Refused("--calls and --answers exclude each other")},
        OptionCase{"AnswersWithoutAReplay",
                   {"play.brawl", "--answers"},
                   2,
                   Refused("--answers goes with --replay")},
        OptionCase{"PassesWithoutCallsOrAnswers",
                   {"--replay", "notes.log", "--passes", "3-4"},
                   2,
                   Refused("--passes goes with --calls, --answers or --why")},
        OptionCase{"PassesOfAScenarioWithoutWhy",
                   {"play.brawl", "--passes", "3-4"},
                   2,
                   Refused("--passes goes with --replay or --why")},
        OptionCase{"WhyWithAMisspeltMove",
                   {"play.brawl", "--why", "upercut"},
                   2,
                   Refused("--why asks about uppercut, power-attack, rear-disarm or side-attack, "
                           "not upercut (did you mean uppercut?)")},
        OptionCase{"WhyBeforeTheScenario",
                   {"--why", "play.brawl", "--why"},
                   2,
                   Refused("--why is given twice")},
        OptionCase{"WhyWithAnswers",
                   {"--replay", "notes.log", "--why", "--answers"},
                   2,
                   Refused("--why and --answers exclude each other")},
        OptionCase{"WhyWithTheDamageTable",
                   {"--damage-table", "--why"},
                   2,
                   Refused("--why explains the blows of a scenario, a soak or a replay: not with "
                           "--damage-table")},
        OptionCase{"PassesBackwards",
                   {"--replay", "notes.log", "--calls", "--passes", "9-3"},
                   2,
                   Refused("--passes needs FROM-TO: pass numbers or times (20m, 90s), FROM at "
                           "most TO")},
        OptionCase{"PassesInHours",
                   {"--replay", "notes.log", "--calls", "--passes", "1h-2h"},
                   2,
                   Refused("--passes needs FROM-TO: pass numbers or times (20m, 90s), FROM at "
                           "most TO")},
        OptionCase{"TraceThatIsMissing",
                   {"--replay", "gone.log"},
                   3,
                   "gone.log: cannot open the trace: no such file"},
        OptionCase{"TraceThatIsNoTrace",
                   {"--replay", "notes.log"},
                   2,
                   "notes.log: not a Brawlrune trace (it does not begin as brawlrune-trace.log "
                   "does)"},
        // The plugin reads such a file as all zeros; the run goes on and says so.
        OptionCase{"IniThatIsNoIniFile",
                   {"play.brawl", "--ini", "junk.ini"},
                   0,
                   Refused("warning: junk.ini: none of the plugin's settings stands under [main]: "
                           "it reads 0 for every one")}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
