// The trace build in the sandbox, and its traces replayed: the trace build
// makes the release build's calls, and the release build replays its traces
// as identical; a plugin changed on purpose is caught where it departs.
#include <gtest/gtest.h>

#include <regex>

#include "sandbox/stage/command/ExitStatus.h"
#include "tests/e2e/HostRun.h"
#include "tests/support/CaseName.h"

namespace {

using namespace E2e;

struct RunCase {
    const char* name;
    std::vector<std::string> args;  // a scenario, or a soak
    int passes;
};

void PrintTo(const RunCase& row, std::ostream* out) { *out << row.name; }

// The output without the host's lines and the engine's note of the
// registration, which name the game folder and the address the plugin was
// loaded at.
std::string WithoutHostLines(const std::string& out) {
    std::string kept;
    for (const std::string& line : Lines(out))
        if (line.rfind("host: ", 0) != 0 && line.rfind("engine: RegisterPlugin", 0) != 0 &&
            line.rfind("  speed:", 0) != 0)
            kept += line + "\n";
    return kept;
}

std::string TraceIn(const std::string& game) { return game + "\\asi\\brawlrune-trace.log"; }

int Number(const std::string& text, const std::string& pattern) {
    std::smatch match;
    if (!std::regex_search(text, match, std::regex(pattern))) return -1;
    return std::stoi(match[1]);
}

class BothBuilds : public ::testing::TestWithParam<RunCase> {};

TEST_P(BothBuilds, MakeTheSameCallsAndTheTraceReplaysAsIdentical) {
    const RunCase& c = GetParam();
    TempFolder work;
    std::vector<std::string> args = c.args;
    args.push_back("--calls");
    HostResult release = RunHost(work, args);
    // Whether the moves do what a scenario expects is that scenario's own
    // test: played with a rule changed, it ends unmet in both builds alike.
    DWORD played = release.exitCode == DWORD(Stage::exitUnmet) ? DWORD(Stage::exitUnmet) : 0u;
    ASSERT_PRED_FORMAT2(EndedWith, release, played);

    std::string game = work.Path() + "game";
    args.insert(args.end(), {"--plugin", TracePlugin(), "--game", game});
    HostResult trace = RunHost(work, args);
    ASSERT_PRED_FORMAT2(EndedWith, trace, played);
    EXPECT_EQ(WithoutHostLines(trace.out), WithoutHostLines(release.out));

    HostResult replay = RunHost(work, {"--replay", TraceIn(game)});
    EXPECT_PRED_FORMAT2(EndedWith, replay, 0u);
    EXPECT_EQ(Number(replay.out,
                     "replayed (\\d+) passes, \\d+ calls, simulated time \\d+ ms: "
                     "identical\n"),
              c.passes)
        << replay.out;
}

INSTANTIATE_TEST_SUITE_P(
    ScenariosAndSoaks, BothBuilds,
    ::testing::Values(RunCase{"Brawl", {FixtureScenario("brawl.brawl")}, 16},
                      RunCase{"CalibrateKey", {ScenarioFile("calibrate-key.brawl")}, 8},
                      RunCase{"RearDisarm", {ScenarioFile("rear-disarm.brawl")}, 10},
                      RunCase{"ArmsmanRanks", {ScenarioFile("armsman-ranks.brawl")}, 27},
                      RunCase{"FlankSneak", {ScenarioFile("flank-sneak.brawl")}, 17},
                      RunCase{"PowerBlocker", {ScenarioFile("power-blocker.brawl")}, 17},
                      RunCase{"SoakSeed3", {"--soak", "4000", "--seed", "3"}, 4000},
                      RunCase{"SoakSeed11", {"--soak", "4000", "--seed", "11"}, 4000},
                      RunCase{"SoakSeed12345", {"--soak", "4000", "--seed", "12345"}, 4000}),
    TestSupport::CaseName<RunCase>);

// The soaks above hold blows, recalibrations and presses of the calibrate key.
TEST(SoakTrace, HoldsBlowsRecalibrationsAndKeyPresses) {
    TempFolder work;
    std::string game = work.Path() + "game";
    HostResult trace =
        RunHost(work, {"--soak", "4000", "--seed", "3", "--plugin", TracePlugin(), "--game", game});
    ASSERT_PRED_FORMAT2(EndedWith, trace, 0u);
    HostResult answers = RunHost(work, {"--replay", TraceIn(game), "--answers"});
    ASSERT_PRED_FORMAT2(EndedWith, answers, 0u);
    EXPECT_GT(Number(answers.out, "Game.AdvanceSkill \"oneHanded\": (\\d+) calls"), 0)
        << answers.out;
    EXPECT_GT(Number(answers.out, "Actor.SetActorValue \"unarmedDamage\": (\\d+) calls"), 1)
        << answers.out;
    EXPECT_GT(Number(answers.out, "calibrate key: \\d+ reads, (\\d+) of them down"), 0)
        << answers.out;
    EXPECT_NE(answers.out.find("the player's attack states within a swing"), std::string::npos);
    // Form ids in hex, as the scenarios write them.
    EXPECT_NE(answers.out.find("Game.GetForm 0x00058210: "), std::string::npos) << answers.out;
}

// The recorder writes into its one buffer, allocated at the load: neither
// build allocates in its passes.
TEST(BothBuildsReplayed, MakeNoHeapAllocationInTheirPasses) {
    TempFolder work;
    std::string game = work.Path() + "game";
    HostResult trace = RunHost(work, {"--soak", "3000", "--seed", "11", "--plugin", TracePlugin(),
                                      "--game", game});
    ASSERT_PRED_FORMAT2(EndedWith, trace, 0u);
    for (const std::string& plugin : {std::string(), TracePlugin()}) {
        std::vector<std::string> args = {"--replay", TraceIn(game)};
        if (!plugin.empty()) args.insert(args.end(), {"--plugin", plugin});
        HostResult replay = RunHost(work, args);
        EXPECT_PRED_FORMAT2(EndedWith, replay, 0u);
        EXPECT_NE(replay.out.find("plugin heap allocations: 0 in pass 1, 0 in the 2999 passes "
                                  "after it\n"),
                  std::string::npos)
            << (plugin.empty() ? "release build" : "trace build") << "\n"
            << replay.out;
    }
}

// The engine that plays scenarios cannot answer from a trace.
TEST(ReplayWithTheScenarioEngine, CannotRun) {
    TempFolder work;
    std::string game = work.Path() + "game";
    HostResult trace = RunHost(work, {ScenarioFile("calibrate-key.brawl"), "--plugin",
                                      TracePlugin(), "--game", game});
    ASSERT_PRED_FORMAT2(EndedWith, trace, 0u);
    HostResult replay =
        RunHost(work, {"--replay", TraceIn(game), "--engine", BinDir() + "\\ScriptDragon.dll"});
    EXPECT_PRED_FORMAT2(EndedWith, replay, 4u);
    EXPECT_NE(replay.err.find("engine: this ScriptDragon.dll plays scenarios; --replay needs the "
                              "sandbox's replay engine (give no --engine)\n"),
              std::string::npos)
        << replay.err;
}

// Pass 3 is the first with the key held; the changed plugin does not
// recalibrate there, and asks whether the player is in combat instead.
TEST(ChangedPlugin, DepartsFromTheTraceAtTheFirstAffectedPass) {
    TempFolder work;
    std::string game = work.Path() + "game";
    HostResult trace = RunHost(work, {ScenarioFile("calibrate-key.brawl"), "--plugin",
                                      TracePlugin(), "--game", game});
    ASSERT_PRED_FORMAT2(EndedWith, trace, 0u);

    HostResult replay = RunHost(work, {"--replay", TraceIn(game), "--plugin", TogglingKeyPlugin()});
    EXPECT_PRED_FORMAT2(EndedWith, replay, 1u);
    EXPECT_NE(replay.out.find("pass 3: the plugin departs from the trace at its call 5\n"
                              "  recorded: Game.GetForm(0x00058210) -> form 0x00058210\n"
                              "  made:     Actor.IsInCombat(player)\n"),
              std::string::npos)
        << replay.out;
    EXPECT_NE(replay.out.find("the passes before it, as recorded:\npass 1"), std::string::npos)
        << replay.out;
    EXPECT_EQ(replay.out.find("identical"), std::string::npos) << replay.out;

    HostResult release = RunHost(work, {"--replay", TraceIn(game)});
    EXPECT_PRED_FORMAT2(EndedWith, release, 0u);
}

}  // namespace
