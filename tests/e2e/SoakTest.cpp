// The soak: a bounded run of the seeded random world passes clean, and a
// plugin that breaks the contract on purpose does not.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/e2e/HostRun.h"
#include "tests/support/CaseName.h"

namespace {

using namespace E2e;

// Serves as the --soak argument and as the count the summary must report, so a run that stops
// early fails.
constexpr int soakPasses = 20000;

// The number after "NAME:" in the summary, or -1.
long long SummaryNumber(const std::string& out, const std::string& name) {
    for (const std::string& line : Lines(out)) {
        size_t at = line.find(name + ":");
        // Skips the name and its colon; atoll then passes over blanks and stops at the first
        // character that is no digit. With "passes: 20000" it reads from offset 7 and gives 20000.
        if (at != std::string::npos) return std::atoll(line.c_str() + at + name.size() + 1);
    }
    // A missing line gives -1, which fails both the equality check and the checks for more than 0.
    return -1;
}

class Soak : public ::testing::TestWithParam<int> {};

TEST_P(Soak, ABoundedRunKeepsTheContractAndLandsBlows) {
    TempFolder work;
    HostResult result = RunHost(work, {"--soak", std::to_string(soakPasses), "--seed",
                                       std::to_string(GetParam()), "--game", work.Path() + "game"});
    ASSERT_FALSE(result.timedOut);
    EXPECT_PRED_FORMAT2(EndedWith, result, 0u);
    EXPECT_EQ(SummaryNumber(result.out, "passes"), soakPasses) << result.out;
    EXPECT_EQ(CountOf(result.out, "contract breaches:  none"), 1) << result.out;
    // A soak that never lands a blow or recalibrates would check little.
    EXPECT_GT(SummaryNumber(result.out, "blows landed"), 0) << result.out;
    EXPECT_GT(SummaryNumber(result.out, "recalibrations"), 0) << result.out;
    EXPECT_EQ(CountOf(result.out, "passes per second"), 1) << result.out;
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& seed) {
                             return "Seed" + std::to_string(seed.param);
                         });

struct Fault {
    const char* name;
    const char* breach;  // what the first breach of pass 3 says
};

// GoogleTest finds this by the argument's namespace and prints the case name instead of the
// struct's raw bytes.
void PrintTo(const Fault& row, std::ostream* out) { *out << row.name; }

class BrokenPlugin : public ::testing::TestWithParam<Fault> {};

TEST_P(BrokenPlugin, ItsBreachIsCaughtInThePassItHappens) {
    TempFolder work;
    SetEnvironmentVariableA("BRAWLRUNE_FAULT", GetParam().name);
    HostResult result = RunHost(work, {"--soak", "50", "--plugin", E2e::FaultyPlugin(), "--game",
                                       work.Path() + "game"});
    // Cleared before the first assertion, since a failed ASSERT returns at once and would leave
    // the fault set for the tests that follow in this process.
    SetEnvironmentVariableA("BRAWLRUNE_FAULT", nullptr);
    ASSERT_FALSE(result.timedOut);
    EXPECT_PRED_FORMAT2(EndedWith, result, 1u);
    // The blank after "pass 3" keeps pass 30 to 39 from matching.
    EXPECT_NE(result.out.find(std::string("the first pass with a contract breach:\npass 3 ")),
              std::string::npos)
        << result.out;
    // The breach must stand directly after the pass number, but the line may go on, so a row can
    // give just the beginning of its message.
    EXPECT_NE(result.out.find(std::string("    pass 3: ") + GetParam().breach), std::string::npos)
        << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenPlugin,
    ::testing::Values(
        Fault{"leak", "1 engine string(s) still alive at the end of the pass (\"leaked\")"},
        Fault{"unknown_call", "unknown function Actor.Kill"},
        Fault{"dyn_cast", "dyn_cast called; the plugin never calls it"},
        Fault{"freed_string", "Actor.GetActorValue argument 1 (string) word"},
        Fault{"other_command", "console command \"tgm\", which is neither of the plugin's two"}),
    TestSupport::CaseName<Fault>);

}  // namespace
