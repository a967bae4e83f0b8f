// The trace build in the sandbox, and its traces replayed: the trace build
// makes the release build's calls, and the release build (and the
// explaining build) replays its traces as identical; a plugin changed on
// purpose is caught where it departs.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>

#include "recorder/TraceFormat.h"
#include "sandbox/stage/command/ExitStatus.h"
#include "tests/e2e/HostRun.h"
#include "tests/e2e/TraceBytes.h"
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
    EXPECT_EQ(Replayed(replay.out), c.passes) << replay.out;

    // The explaining build replays it as identical too.
    HostResult explained = RunHost(work, {"--replay", TraceIn(game), "--why"});
    EXPECT_PRED_FORMAT2(EndedWith, explained, 0u);
    EXPECT_EQ(Replayed(explained.out), c.passes) << explained.out;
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

namespace {

std::string VarintBytes(uint32_t value) {
    std::string bytes;
    while (value >= 0x80) {
        bytes += char(value | 0x80);
        value >>= 7;
    }
    return bytes + char(value);
}

uint32_t FloatBitsOf(const std::string& text) {
    float value = std::stof(text);
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

struct ChangeCase {
    const char* name;
    const char* scenario;
    // The recorded bytes to change, found in the replay's --calls listing,
    // and what they become (of the same length).
    std::string (*from)(const std::string& calls);
    std::string (*to)(const std::string& from);
    const char* recorded;  // the departure's recorded call, as changed
};
void PrintTo(const ChangeCase& row, std::ostream* out) { *out << row.name; }

class ChangedArgument : public ::testing::TestWithParam<ChangeCase> {};

// One argument of one call changed in the trace: the release build, which
// passes the value recorded first, departs at that pass, at that call.
TEST_P(ChangedArgument, IsADepartureAtItsPass) {
    const ChangeCase& c = GetParam();
    TempFolder work;
    std::string folder = Record(work, TracePlugin(), {ScenarioFile(c.scenario)});
    std::string trace = folder + "brawlrune-trace.log";
    HostResult listing = RunHost(work, {"--replay", trace, "--calls"});
    ASSERT_EQ(listing.exitCode, 0u) << listing.out << listing.err;
    std::string bytes = Bytes(trace);
    std::string from = c.from(listing.out), to = c.to(from);
    ASSERT_EQ(from.size(), to.size());
    std::vector<size_t> starts = BlockStarts(bytes);
    size_t at = bytes.find(from, starts.at(1));
    ASSERT_NE(at, std::string::npos);
    size_t block = 0;
    while (block + 1 < starts.size() && starts[block + 1] <= at) ++block;
    bytes.replace(at, from.size(), to);
    RefitBlock(bytes, starts[block]);

    HostResult replay = RunHost(work, {"--replay", work.Write("changed.log", bytes)});
    EXPECT_EQ(replay.exitCode, 1u) << replay.out << replay.err;
    EXPECT_NE(replay.out.find("pass " + std::to_string(block) + ": the plugin departs"),
              std::string::npos)
        << replay.out;
    EXPECT_NE(replay.out.find(std::string("  recorded: ") + c.recorded), std::string::npos)
        << replay.out;
    EXPECT_EQ(replay.out.find("identical"), std::string::npos) << replay.out;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ChangedArgument,
    ::testing::Values(
        ChangeCase{"DamageSet", "calibrate-key.brawl",
                   [](const std::string& calls) {
                       std::smatch match;
                       std::regex_search(calls, match,
                                         std::regex("SetActorValue\\(player, \"unarmedDamage\", "
                                                    "([-0-9.e+]+)"));
                       return VarintBytes(FloatBitsOf(match[1]));
                   },
                   [](const std::string& from) {
                       std::string to = from;
                       to[0] = char(to[0] ^ 1);  // the last bit of the float
                       return to;
                   },
                   "Actor.SetActorValue(player, \"unarmedDamage\", "},
        ChangeCase{"FormAsked", "calibrate-key.brawl",
                   [](const std::string&) { return VarintBytes(360976); },
                   [](const std::string&) { return VarintBytes(360977); },
                   "Game.GetForm(0x00058211)"},
        ChangeCase{"EngineStringText", "calibrate-key.brawl",
                   [](const std::string&) { return std::string("\x0DunarmedDamage"); },
                   [](const std::string&) { return std::string("\x0DunarmedDamagE"); },
                   "BSString_Create(\"unarmedDamagE\")"},
        ChangeCase{"KeyRead", "calibrate-key.brawl",
                   [](const std::string&) {
                       return std::string{char(TraceFormat::keyRead), char(118)};
                   },
                   [](const std::string&) {
                       return std::string{char(TraceFormat::keyRead), char(119)};
                   },
                   "Windows: GetKeyState(119)"},
        ChangeCase{"SettingsKeyRead", "calibrate-key.brawl",
                   [](const std::string&) { return std::string("skillGainRate"); },
                   [](const std::string&) { return std::string("skillGainRatE"); },
                   "Windows: settings key \"skillGainRatE\" read as"}),
    TestSupport::CaseName<ChangeCase>);

// A trace of another plugin version replays against the build given, which
// is named with both versions.
TEST(AnotherPluginVersion, ReplaysAgainstTheBuildGiven) {
    TempFolder work;
    std::string folder = Record(work, TracePlugin(), {FixtureScenario("brawl.brawl")});
    std::string bytes = Bytes(folder + "brawlrune-trace.log");
    size_t version = bytes.find(BRAWLRUNE_VERSION);
    ASSERT_NE(version, std::string::npos);
    bytes.replace(version, 5, "1.0.9");
    RefitBlock(bytes, sizeof TraceFormat::magic);
    std::string trace = work.Write("old.log", bytes);
    HostResult replay =
        RunHost(work, {"--replay", trace, "--plugin", BinDir() + "\\brawlrune.asi"});
    EXPECT_EQ(replay.exitCode, 0u) << replay.out << replay.err;
    EXPECT_NE(replay.out.find("recorded by Brawlrune 1.0.9 "), std::string::npos) << replay.out;
    EXPECT_NE(replay.out.find("brawlrune.asi, Brawlrune " BRAWLRUNE_VERSION ", another version\n"),
              std::string::npos)
        << replay.out;
    EXPECT_EQ(Replayed(replay.out), 16) << replay.out;
}

// The plugin that uses an engine string after freeing it, over a trace in
// which the game answered it all the same: the replay knows the string is
// no longer alive.
TEST(FreedEngineString, IsAContractBreachAtItsPass) {
    TempFolder work;
    constexpr uint32_t player = 0x14, health = 0x80000005;
    TraceWriter writer(BRAWLRUNE_VERSION);
    for (uint32_t pass = 1; pass <= 3; ++pass) {
        writer.BeginPass(pass, 16 * pass);
        if (pass == 1) writer.Register();
        writer.Native("Game", "GetPlayer", {0}, 0, player);
        if (pass == 3) {
            writer.Create("health", health);
            writer.Free(health);
            writer.Native("Actor", "GetActorValue", {player, health}, 1 << 1, 0x42C80000);
        }
        writer.Wait(0);
        writer.EndPass();
    }
    SetEnvironmentVariableA("BRAWLRUNE_FAULT", "freed_string");
    HostResult replay = RunHost(work, {"--replay", work.Write("faulty.log", writer.Bytes()),
                                       "--plugin", FaultyPlugin()});
    SetEnvironmentVariableA("BRAWLRUNE_FAULT", nullptr);
    EXPECT_EQ(replay.exitCode, 1u) << replay.out << replay.err;
    EXPECT_NE(replay.out.find("pass 3: the plugin breaks the engine contract: it passes engine "
                              "string 0x80000005 to Actor.GetActorValue, a string not alive"),
              std::string::npos)
        << replay.out;
}

}  // namespace

namespace {

// Two swings: 3, two NaN states and 3 again; then 2.99 alone. Without
// settings the calibrate key is 0.
constexpr const char* swingsScenario = R"(passes 9
player
  skill 42
  combat yes
at pass 2: player attack-state 3
at pass 3: player attack-state nan
at pass 4: player attack-state nan
at pass 5: player attack-state 3
at pass 6: player attack-state 0
at pass 7: player attack-state 2.99
at pass 8: player attack-state 0
)";

std::string SwingsTrace(const TempFolder& work) {
    return Record(work, TracePlugin(), {work.Write("swings.brawl", swingsScenario)}) +
           "brawlrune-trace.log";
}

// Repeats of NaN merge as those of any number; numbers in their order and
// shortest form, each with the first passes it came in; counts that agree.
TEST(Answers, MergeRepeatsAndShowWhereEachValueCame) {
    TempFolder work;
    HostResult answers = RunHost(work, {"--replay", SwingsTrace(work), "--answers"});
    ASSERT_EQ(answers.exitCode, 0u) << answers.out << answers.err;
    for (const char* line :
         {"\nGetAttackState on the player: 9 calls, 0 .. 3, 2 not a number, 0 (4 times, passes 1, "
          "6, 8, ...); 2.99 (1 time, pass 7); 3 (2 times, passes 2, 5); nan (2 times, passes 3, "
          "4)\n",
          "\nActor.HasMagicEffect: 1 call, false (1 time, pass 1)\n",
          "\n  2.99: 1 swing, pass 7\n  3 nan 3: 1 swing, pass 2\n"})
        EXPECT_NE(answers.out.find(line), std::string::npos) << line << "\n---\n" << answers.out;
    // Only the passes asked for.
    HostResult some =
        RunHost(work, {"--replay", SwingsTrace(work), "--answers", "--passes", "7-9"});
    EXPECT_NE(some.out.find("the game's answers in 3 passes, "), std::string::npos) << some.out;
    EXPECT_NE(some.out.find("\n  2.99: 1 swing, pass 7\n"), std::string::npos) << some.out;
    EXPECT_EQ(some.out.find("3 nan 3"), std::string::npos) << some.out;
}

struct RangeCase {
    const char* name;
    const char* range;
    std::vector<int> shown;  // the passes listed
    const char* end;
};
void PrintTo(const RangeCase& row, std::ostream* out) { *out << row.name; }

class CallsOfPasses : public ::testing::TestWithParam<RangeCase> {};

// --calls --passes lists the passes asked for, each with its game time and
// the Windows reads among its calls, and the replay stops after them.
TEST_P(CallsOfPasses, ListsThoseWithTheirReads) {
    const RangeCase& c = GetParam();
    TempFolder work;
    HostResult replay =
        RunHost(work, {"--replay", SwingsTrace(work), "--calls", "--passes", c.range});
    ASSERT_EQ(replay.exitCode, 0u) << replay.out << replay.err;
    std::vector<int> shown;
    for (const std::string& line : Lines(replay.out)) {
        int pass = Number(line, "^pass (\\d+)  \\(game time \\d+:\\d\\d:\\d\\d\\.\\d\\d\\d\\)$");
        if (pass > 0) shown.push_back(pass);
    }
    EXPECT_EQ(shown, c.shown) << replay.out;
    EXPECT_EQ(CountOf(replay.out, "    Windows: GetKeyState(0) -> 0x0000 (up)\n"),
              int(c.shown.size()))
        << replay.out;
    EXPECT_NE(replay.out.find(c.end), std::string::npos) << replay.out;
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, CallsOfPasses,
    ::testing::Values(
        RangeCase{"TwoPasses", "3-4", {3, 4}, ": identical up to the end of --passes\n"},
        RangeCase{"ToTheEnd", "8-", {8, 9}, "calls, simulated time 1000 ms: identical\n"},
        RangeCase{"TheFirstMinute", "0m-0m", {1, 2, 3, 4, 5, 6, 7, 8, 9}, ": identical\n"}),
    TestSupport::CaseName<RangeCase>);

// A trace of format 1, whose passes carry no time, replays; its passes are
// listed by the plugin's waits before them.
TEST(FirstFormatTrace, Replays) {
    TempFolder work;
    TraceWriter writer(BRAWLRUNE_VERSION, 1);
    for (uint32_t pass = 1; pass <= 3; ++pass) {
        writer.BeginPass(pass, 0);
        if (pass == 1) writer.Register();
        writer.Native("Game", "GetPlayer", {0}, 0, 0x14);
        writer.Wait(0);
        writer.EndPass();
    }
    HostResult replay = RunHost(work, {"--replay", work.Write("first.log", writer.Bytes()),
                                       "--plugin", FaultyPlugin(), "--calls"});
    EXPECT_EQ(replay.exitCode, 0u) << replay.out << replay.err;
    EXPECT_EQ(Replayed(replay.out), 3) << replay.out;
    EXPECT_NE(replay.out.find("pass 2  (after 0 ms of the plugin's waits)\n"), std::string::npos)
        << replay.out;
}

}  // namespace
