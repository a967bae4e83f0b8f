// A run whose plugin stops at its fatal error box, with no one to press OK:
// the host prints the box's caption and text, closes it and ends with its
// own status, in a few seconds.
#include <gtest/gtest.h>

#include "plugin/BindEngine.h"
#include "tests/e2e/HostRun.h"

namespace {

using namespace E2e;

// The box shows in a blink; this only bounds a run that waits for a click.
constexpr DWORD runTimeoutMs = 10000;
constexpr DWORD errorBoxStatus = 4;

struct BoxRun {
    const char* name;
    std::vector<std::string> args;
    std::string text;
};

void PrintTo(const BoxRun& row, std::ostream* out) { *out << row.name; }

class ErrorBoxRun : public ::testing::TestWithParam<BoxRun> {};

TEST_P(ErrorBoxRun, PrintsTheBoxAndEndsWithoutAClick) {
    const BoxRun& run = GetParam();
    TempFolder work;
    std::vector<std::string> args = {FixtureScenario("brawl.brawl"), "--game",
                                     work.Path() + "game"};
    args.insert(args.end(), run.args.begin(), run.args.end());
    HostResult result = HostProcess(work, args).Wait(runTimeoutMs);
    ASSERT_FALSE(result.timedOut) << "the run waits for a click:\n" << result.out << result.err;
    EXPECT_PRED_FORMAT2(EndedWith, result, errorBoxStatus);
    std::vector<std::string> lines = Lines(result.err);
    for (const std::string& expected :
         {std::string("host: error box caption: ScriptDragon plugin critical error"),
          "host: error box text: " + run.text})
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end())
            << "no line \"" << expected << "\" in:\n"
            << result.err;
    EXPECT_EQ(CountOf(result.out, "-> module"), 0) << result.out;
}

const std::string loadFailure =
    std::string("Can't load ScriptDragon.dll, download latest version from ") + engineDownloadPage;
const std::string incomplete =
    "ScriptDragon engine dll `ScriptDragon.dll` has not all needed functions inside, exiting";

INSTANTIATE_TEST_SUITE_P(
    Runs, ErrorBoxRun,
    ::testing::Values(
        BoxRun{"NoEngine", {"--no-engine"}, loadFailure},
        BoxRun{"NoEngineWatched", {"--no-engine", "--watch-error-box"}, loadFailure},
        BoxRun{"IncompleteEngine", {"--engine", IncompleteEngine("WaitMs")}, incomplete}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
