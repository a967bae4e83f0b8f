// The plugin at play in the sandbox: what it shows, where it reads its
// settings, the calibrate key, and the default brawl's trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "tests/e2e/HostRun.h"
#include "tests/e2e/TraceLines.h"
#include "tests/support/CaseName.h"

namespace {

using namespace E2e;

// Runs the host as a child process on short scenarios and checks the text it prints. A test builds
// its arguments here, which puts the game folder inside the test's own TempFolder, then checks for
// a timeout before it looks at the exit status and the output. Effects are compared with the pass
// they came in or by their text, and the closing totals by counting exact phrases. Runs that are
// compared with each other use separate folders, since the game folder and the output files lie
// there.
std::vector<std::string> GameArgs(const TempFolder& work, const std::string& scenario) {
    return {scenario, "--game", work.Path() + "game"};
}

TEST(StartText, ReachesTheDebuggerOutputAndTheScreenOnce) {
    TempFolder work;
    // The debugger is needed here: debugOutput is filled only by a run under it.
    HostResult result = RunHostUnderDebugger(work, GameArgs(work, FixtureScenario("brawl.brawl")));
    ASSERT_FALSE(result.timedOut);
    EXPECT_PRED_FORMAT2(EndedWith, result, 0u);
    int starts = 0;
    // The comparison adds 1 only when the whole text matches, so a text that merely contains the
    // phrase is not counted.
    for (const std::string& text : result.debugOutput) starts += text == "[Brawlrune] active";
    EXPECT_EQ(starts, 1) << ::testing::PrintToString(result.debugOutput);

    std::vector<TraceLine> notifications;
    // rfind with position 0 can match only at the start of the text, so this is a prefix test.
    for (const TraceLine& line : EffectLines(result.out))
        if (line.text.rfind("notification", 0) == 0) notifications.push_back(line);
    // This must stop the test on failure, because the lines below index the first element.
    ASSERT_EQ(notifications.size(), 1u) << result.out;
    EXPECT_EQ(notifications[0].pass, 1);
    EXPECT_EQ(notifications[0].text, "notification \"[Brawlrune] active\"");
}

// brawlrune.ini is read beside the plugin: a different one in the host's
// current folder must not count.
struct IniCase {
    const char* name;
    bool iniBesidePlugin;
    // The expected value as printed: the number, then the bits of the float in hex.
    const char* damage;
};

void PrintTo(const IniCase& row, std::ostream* out) { *out << row.name; }

class SettingsFile : public ::testing::TestWithParam<IniCase> {};

TEST_P(SettingsFile, IsReadFromThePluginsFolderNotTheCurrentOne) {
    TempFolder work;
    std::string current = work.MakeFolder("current");
    // The current folder's file sets 30, a damage neither row expects, so reading the wrong file
    // shows in the result. The unnamed stream closes at the end of the statement, before the host
    // starts.
    std::ofstream(current + "brawlrune.ini")
        << "[main]\nunarmedDamageAt0Skill=30\nunarmedDamageAt100Skill=30\n";
    // Both ends of the skill range are 10, so the expected damage at skill 50 is 10 too. The file
    // lies in the work folder under another name and reaches the plugin only through --ini.
    std::string pluginIni =
        work.Write("plugin.ini", "[main]\nunarmedDamageAt0Skill=10\nunarmedDamageAt100Skill=10\n");
    std::string scenario = work.Write("skill.brawl", "passes 2\nplayer\n  skill 50\n");

    std::vector<std::string> args = GameArgs(work, scenario);
    if (GetParam().iniBesidePlugin) args.insert(args.end(), {"--ini", pluginIni});
    HostResult result = RunHost(work, args, current);
    ASSERT_FALSE(result.timedOut);
    EXPECT_PRED_FORMAT2(EndedWith, result, 0u);
    std::vector<TraceLine> effects = EffectLines(result.out);
    // Without this flag a run that never sets the damage would pass, since the loop would compare
    // nothing.
    bool found = false;
    for (const TraceLine& line : effects)
        if (line.text.rfind("player unarmedDamage set to", 0) == 0) {
            EXPECT_EQ(line.text, std::string("player unarmedDamage set to ") + GetParam().damage);
            found = true;
        }
    EXPECT_TRUE(found) << result.out;
}

// With no file beside the plugin its settings read as zero, so the damage is 0 and not the 30 of
// the current folder's file.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsFile,
                         ::testing::Values(IniCase{"GivenBesideThePlugin", true, "10 (0x41200000)"},
                                           IniCase{"NoneBesideThePlugin", false, "0 (0x00000000)"}),
                         TestSupport::CaseName<IniCase>);

TEST(CalibrateKey, HeldOnTheScriptThreadRecalibratesEveryPass) {
    TempFolder work;
    // Skill 50 lies midway between the two damage settings: 4 + (24 - 4) * 50 / 100 = 14, the
    // value expected below.
    std::string scenario = work.Write("key.brawl",
                                      "passes 8\n"
                                      "settings\n"
                                      "  calibrateKey 118\n"
                                      "  unarmedDamageAt0Skill 4\n"
                                      "  unarmedDamageAt100Skill 24\n"
                                      "player\n"
                                      "  skill 50\n"
                                      "at pass 3: calibrate-key held\n"
                                      "at pass 6: calibrate-key released\n");
    HostResult result = RunHost(work, GameArgs(work, scenario));
    ASSERT_FALSE(result.timedOut);
    EXPECT_PRED_FORMAT2(EndedWith, result, 0u);
    // Pass 1 recalibrates for the skill's first reading; 3 to 5 for the key alone.
    EXPECT_EQ(PassesWith(result.out, "player unarmedDamage set to 14 (0x41600000)"),
              (std::vector<int>{1, 3, 4, 5}))
        << result.out;
    EXPECT_EQ(PassesWith(result.out, "waits 1000 ms"), (std::vector<int>{1, 3, 4, 5}));
    // Four recalibrating passes of 1000 ms each make 4000 ms, so the other four passes must add no
    // simulated time.
    EXPECT_EQ(CountOf(result.out, "simulated time:     4000 ms"), 1) << result.out;
}

// The default brawl, effect by effect: the Khajit brawler's damage at skill
// 42, then one blow of each kind, each followed by the recalibration for the skill it gained.
TEST(DefaultBrawl, TraceShowsTheExpectedEffectsInOrder) {
    // Blows land in passes 3, 7, 10 and 13, and the damage is set again one pass after each, in 4,
    // 8, 11 and 14, rising by about 0.68 each time. The float's bits are part of the text, so even
    // a change in the last bit of the arithmetic fails.
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "notification \"[Brawlrune] active\""},
        {1, "console \"setgs fCombatSneakHandMult 6\""},
        {1, "player unarmedDamage set to 27.880003 (0x41DF0A3F)"},
        {1, "waits 1000 ms"},
        // The plain blow: its swing lasts passes 3 and 4 but lands once.
        {3, "blow lands on bandit (health fraction 0.45)"},
        {3, "oneHanded advanced by 2"},
        {4, "console \"setgs fCombatSneakHandMult 6\""},
        {4, "player unarmedDamage set to 28.559998 (0x41E47AE0)"},
        {4, "waits 1000 ms"},
        // The side blow.
        {7, "blow lands on guard (health fraction 1)"},
        {7, "oneHanded advanced by 2"},
        {7, "guard loses 10 health"},
        {8, "console \"setgs fCombatSneakHandMult 6\""},
        {8, "player unarmedDamage set to 29.240002 (0x41E9EB86)"},
        {8, "waits 1000 ms"},
        // The sneaking uppercut on the staggered bandit at 45 health: the strong push.
        {10, "blow lands on bandit (health fraction 0.45)"},
        {10, "oneHanded advanced by 2"},
        {10, "player loses 45 stamina"},
        {10, "player pushes bandit away with force 10"},
        {11, "console \"setgs fCombatSneakHandMult 6\""},
        {11, "player unarmedDamage set to 29.92 (0x41EF5C29)"},
        {11, "waits 1000 ms"},
        // The power attack from behind: disarm, area knock, rear drop, side damage.
        {13, "blow lands on chief (health fraction 1)"},
        {13, "oneHanded advanced by 2"},
        {13, "chief unequips iron-sword"},
        {13, "area knock around player (magnitude 1, radius 80): chief knocked back 1"},
        {13, "chief drops iron-shield"},
        {13, "chief loses 10 health"},
        {14, "console \"setgs fCombatSneakHandMult 6\""},
        {14, "player unarmedDamage set to 30.6 (0x41F4CCCD)"},
        {14, "waits 1000 ms"},
    };
    TempFolder work;
    HostResult result = RunHost(work, GameArgs(work, ScenarioFile("default.brawl")));
    ASSERT_FALSE(result.timedOut);
    EXPECT_PRED_FORMAT2(EndedWith, result, 0u);
    // The whole lists are compared, so an extra effect, a changed order or an effect in another
    // pass fails as well as a missing one.
    std::vector<std::pair<int, std::string>> actual;
    for (const TraceLine& line : EffectLines(result.out)) actual.emplace_back(line.pass, line.text);
    EXPECT_EQ(actual, expected) << result.out;
    EXPECT_EQ(CountOf(result.out, "passes:             16"), 1);
    // The damage is set five times, in passes 1, 4, 8, 11 and 14, each with a wait of 1000 ms.
    EXPECT_EQ(CountOf(result.out, "simulated time:     5000 ms"), 1);
    EXPECT_EQ(CountOf(result.out, "contract breaches:  none"), 1);
}

TEST(Trace, WithCallsAlsoListsEveryDecodedCall) {
    TempFolder plainWork, callsWork;
    HostResult plain = RunHost(plainWork, GameArgs(plainWork, FixtureScenario("brawl.brawl")));
    std::vector<std::string> args = GameArgs(callsWork, FixtureScenario("brawl.brawl"));
    args.push_back("--calls");
    HostResult calls = RunHost(callsWork, args);
    ASSERT_FALSE(calls.timedOut);
    EXPECT_PRED_FORMAT2(EndedWith, calls, 0u);

    std::vector<std::string> lines = Lines(calls.out);
    // Whole lines are compared, with the four leading spaces that set a call apart in the listing.
    auto count = [&](const std::string& line) {
        return int(std::count(lines.begin(), lines.end(), line));
    };
    // The scenario plays 16 passes, which makes one such wait for each.
    EXPECT_EQ(count("    WaitMs(0)"), 16);
    EXPECT_EQ(count("    Actor.SetActorValue(player, \"unarmedDamage\", 27.880003)"), 1);
    EXPECT_EQ(count("    Game.FindClosestActor(0, 80, 0, 75) -> bandit"), 2) << calls.out;
    // Form ids in hex, as the scenarios write them.
    EXPECT_GT(count("    Game.GetForm(0x00058210) -> form 0x00058210"), 0) << calls.out;
    std::vector<std::string> plainEffects, callsEffects;
    for (const TraceLine& line : EffectLines(plain.out)) plainEffects.push_back(line.text);
    for (const TraceLine& line : EffectLines(calls.out)) callsEffects.push_back(line.text);
    // Listing the calls must add lines only: the effects have to keep their texts and their order.
    // Pass numbers are not compared here.
    EXPECT_EQ(callsEffects, plainEffects);
}

TEST(Trace, AContractBreachIsShownInItsPassAndFailsTheRun) {
    TempFolder work;
    // The host inherits this process's environment, so the variable has to be set before the
    // start. It is cleared right after the run, ahead of the assertions, because a failing ASSERT
    // returns at once and would leave the fault switched on for later tests.
    SetEnvironmentVariableA("BRAWLRUNE_FAULT", "leak");
    std::vector<std::string> args = GameArgs(work, FixtureScenario("brawl.brawl"));
    args.insert(args.end(), {"--plugin", FaultyPlugin()});
    HostResult result = RunHost(work, args);
    SetEnvironmentVariableA("BRAWLRUNE_FAULT", nullptr);
    ASSERT_FALSE(result.timedOut);
    EXPECT_PRED_FORMAT2(EndedWith, result, 1u);
    // The string leaked in pass 3 stays alive; it is one breach, not one a pass.
    EXPECT_EQ(PassesWith(result.out,
                         "! contract breach: 1 engine string(s) still alive at the "
                         "end of the pass (\"leaked\")"),
              (std::vector<int>{3}))
        << result.out;
    // The line end in the searched text keeps a count such as 10 from matching.
    EXPECT_EQ(CountOf(result.out, "contract breaches:  1\n"), 1) << result.out;
}

}  // namespace
