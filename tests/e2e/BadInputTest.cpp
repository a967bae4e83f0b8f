// A bad scenario or command line: a clear message naming the place, exit code 2.
#include <gtest/gtest.h>

#include "tests/e2e/HostRun.h"
#include "tests/support/CaseName.h"

namespace {

using namespace E2e;

// Each row runs the sandbox host once in a temporary folder of its own, with a faulty scenario or
// a faulty argument, and expects exit code 2 and one exact line on stderr. Where the first
// argument is "@", that line begins with the scenario's path.
struct BadInput {
    const char* name;
    const char* scenario;           // written as bad.brawl; null: none is written
    std::vector<std::string> args;  // "@" stands for the scenario's path
    const char* message;  // stderr's first line, after the scenario's path when there is one
};

// gtest finds this by argument type and prints the row's name instead of its raw bytes.
void PrintTo(const BadInput& row, std::ostream* out) { *out << row.name; }

class BadInputs : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputs, AreNamedWithTheirPlaceAndEndWithCodeTwo) {
    const BadInput& input = GetParam();
    TempFolder work;
    // Without a scenario the path is still built, but no file stands there.
    std::string path =
        input.scenario ? work.Write("bad.brawl", input.scenario) : work.Path() + "bad.brawl";
    std::vector<std::string> args;
    for (const std::string& arg : input.args) args.push_back(arg == "@" ? path : arg);
    // Added to every row, so that the game folder lies inside the temporary one.
    args.insert(args.end(), {"--game", work.Path() + "game"});
    HostResult result = RunHost(work, args);
    ASSERT_FALSE(result.timedOut);
    EXPECT_PRED_FORMAT2(EndedWith, result, 2u);
    // For MisspeltStatement this gives the path followed by ":3: unknown statement ...";
    // SoakWithoutPasses expects its message alone.
    std::string expected =
        input.args.size() && input.args[0] == "@" ? path + input.message : input.message;
    std::vector<std::string> lines = Lines(result.err);
    bool found = false;
    // The whole line must be equal, but it may stand anywhere on stderr, so other lines around it
    // do no harm.
    for (const std::string& line : lines) found = found || line == expected;
    EXPECT_TRUE(found) << "expected: " << expected << "\nstderr:\n" << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputs,
    ::testing::Values(
        BadInput{"MisspeltStatement",
                 "player\n  skill 40\n  helath 3\n",
                 {"@"},
                 ":3: unknown statement \"helath\"; an actor takes value, skill, percentage, "
                 "perk, effect, keyword, hands, weapon, left-weapon, shield, position, move, "
                 "heading, turn, heading-to, combat, sneaking, weapon-drawn, attack-state, "
                 "blocking, staggered, power-attacking, armsman"},
        BadInput{"UnknownActorOnTheTimeline",
                 "actor bandit\nat pass 2: bnadit attack-state 3\n",
                 {"@"},
                 ":2: no actor named \"bnadit\": did you mean \"bandit\"?"},
        BadInput{"CalibrateKeyWithoutAKey",
                 "at pass 2\n  calibrate-key held\n",
                 {"@"},
                 ":2: calibrate-key: the settings give no calibrateKey (it reads 0)"},
        BadInput{"SoakWithoutPasses",
                 nullptr,
                 {"--soak", "many"},
                 "brawlrune-sandbox: --soak needs a number of passes from 1 to 2147483647"}),
    TestSupport::CaseName<BadInput>);

}  // namespace
