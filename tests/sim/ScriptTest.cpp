// The script runs as a fiber, one pass per WaitMs(0), and every call it makes must
// come from that fiber.
#include "engine/GameApi.h"
#include "tests/sim/SimFixture.h"

namespace {

void LoopingScript() {
    for (;;) {
        Actor::GetActorValue(Game::GetPlayer(), "oneHanded");
        // Advances the simulated clock within the pass. The WaitMs(0) after it ends the pass and
        // pauses the fiber there until RunPasses resumes it.
        EngineExports.WaitMs(1000);
        EngineExports.WaitMs(0);
    }
}

// A global, because a script entry takes no arguments. The test that uses it sets it back to 0
// first.
int returningScriptRuns = 0;
void ReturningScript() {
    ++returningScriptRuns;
    EngineExports.WaitMs(0);
}

TEST_F(SimTest, RunPassesEndsExactlyTheRequestedPasses) {
    Sim::StartScript(LoopingScript);
    EXPECT_TRUE(Sim::ScriptStarted());
    EXPECT_TRUE(Sim::State().log.empty()) << "the script must not run before RunPasses";

    std::vector<int> seen;
    Sim::RunPasses(3, [&](int passes) { seen.push_back(passes); });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    Sim::RunPasses(2);
    // Passes add up over the calls of RunPasses: 3 + 2 = 5, each with one wait of 1000 ms.
    EXPECT_EQ(Sim::State().passesEnded, 5);
    EXPECT_EQ(World().clockMs, 5000u);

    // Each pass: GetPlayer, Create, GetActorValue, Free, WaitMs(1000), WaitMs(0).
    const auto& log = Sim::State().log;
    ASSERT_EQ(log.size(), 30u);
    // Six records a pass, so records 0 to 5 belong to pass 0 and 6 to 11 to pass 1. The WaitMs(0)
    // counts in the pass it ends.
    for (size_t i = 0; i < log.size(); ++i) EXPECT_EQ(log[i].pass, int(i / 6)) << i;
    EXPECT_EQ(log.back().type, Sim::CallType::Wait);
    EXPECT_EQ(log.back().milliseconds, 0);
    EXPECT_EQ(Breaches(), "");
}

TEST_F(SimTest, CallsFromOutsideTheScriptFiberAreReported) {
    Sim::StartScript(LoopingScript);
    Sim::RunPasses(1);
    EXPECT_EQ(Breaches(), "");
    // The script is paused in its own fiber, so this call comes from the test's side.
    Game::GetPlayer();
    EXPECT_NE(Breaches().find("Game.GetPlayer called outside the script's fiber"),
              std::string::npos)
        << Breaches();

    // Once reset, no script runs and the same call is fine.
    Sim::Reset();
    EXPECT_FALSE(Sim::ScriptStarted());
    Game::GetPlayer();
    EXPECT_EQ(Breaches(), "");
}

TEST_F(SimTest, AScriptThatReturnsIsReportedAndStopsThePasses) {
    returningScriptRuns = 0;
    Sim::StartScript(ReturningScript);
    int between = 0;
    // The script's one WaitMs(0) ends pass 1. Resumed for the second, it returns, so that pass
    // does not end and the callback is not called again.
    Sim::RunPasses(5, [&](int) { ++between; });
    EXPECT_EQ(returningScriptRuns, 1);
    EXPECT_EQ(between, 1);
    EXPECT_EQ(Sim::State().passesEnded, 1);
    EXPECT_NE(Breaches().find("entry returned"), std::string::npos) << Breaches();
    // The finished script is not entered a second time.
    Sim::RunPasses(5);
    EXPECT_EQ(returningScriptRuns, 1);
}

TEST_F(SimTest, ResetAbandonsAPausedScriptAndANewOneStarts) {
    Sim::StartScript(LoopingScript);
    Sim::RunPasses(2);
    // The old script is paused inside WaitMs(0) and is not resumed. The pass count starts over
    // with the new one.
    Sim::Reset();
    Sim::InstallInto(EngineExports);
    Sim::StartScript(LoopingScript);
    Sim::RunPasses(1);
    EXPECT_EQ(Sim::State().passesEnded, 1);
    EXPECT_EQ(Sim::State().log.front().stringHandle, 0u);
    EXPECT_EQ(Breaches(), "");
}

TEST_F(SimTest, RegisterPluginWithoutMainIsReported) {
    // This module is loaded in every Windows process and exports no main. The registration is
    // still counted and its module kept, but no script starts.
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    EngineExports.RegisterPlugin(kernel);
    EXPECT_EQ(Sim::State().registerCount, 1);
    EXPECT_EQ(Sim::State().registeredModule, kernel);
    EXPECT_FALSE(Sim::ScriptStarted());
    EXPECT_NE(Breaches().find("exports no \"main\""), std::string::npos) << Breaches();
}

}  // namespace
