/*
 * Runs the plugin's script in the simulated engine and checks each finished pass afterwards. SetUp
 * builds the world, a scratch folder and a loaded module; StartMain writes the settings file there
 * and sets the shared moduleHandle before it hands PluginMain to the engine. RunPasses then drives
 * the script, and TearDown inspects the log before Sim::Reset.
 */
#include "tests/rules/MainLoopFixture.h"

#include "platform/ModuleHandle.h"
#include "rules/MainLoop.h"

void MainLoopTest::SetUp() {
    RulesTest::InstallFreshSim();
    folder = scratch.Bare();
    module = RulesTest::LoadProbeModuleIn(folder);
    ASSERT_TRUE(module);
}

void MainLoopTest::TearDown() {
    const Sim::EngineState& state = Sim::State();
    for (const std::string& breach : state.breaches) ADD_FAILURE() << "engine contract: " << breach;
    // Whichever way a pass ends, its last call is its one WaitMs(0).
    for (int pass = 0; pass < state.passesEnded; ++pass) {
        auto waits = RulesTest::CallsNamed("WaitMs", pass);
        int zeroWaits = 0;
        for (const Sim::CallRecord* wait : waits) zeroWaits += wait->milliseconds == 0;
        EXPECT_EQ(zeroWaits, 1) << "pass " << pass;
        EXPECT_EQ(RulesTest::Briefs(pass, true).back(), "WaitMs(0)") << "pass " << pass;
    }
    EXPECT_EQ(Sim::LiveStringCount(), 0);
    Sim::Reset();
    RulesTest::SetKeysDown({});
    // Cleared before the module is released, so the shared handle does not outlive it.
    moduleHandle = nullptr;
    module.Reset();
}

void MainLoopTest::StartMain(const std::string& iniText) {
    RulesTest::WriteTextFile(folder + "\\brawlrune.ini", iniText);
    moduleHandle = module.get();
    Sim::StartScript(&PluginMain);
}

void MainLoopTest::RunPasses(int passes, const std::function<void(int pass)>& beforePass) {
    Sim::RunPasses(passes, [&](int passesEnded) {
        if (beforePass) beforePass(passesEnded);
    });
}
