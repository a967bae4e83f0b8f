// Runs the plugin's script against the simulated engine, with its settings
// file beside a real module in a folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Handles.h"
#include "tests/rules/Support.h"
#include "tests/support/ScratchFolder.h"

class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes brawlrune.ini with the text and starts the script; nothing runs yet.
    void StartMain(const std::string& iniText);
    // Runs passes; before pass k > 0, beforePass(k) may change the world.
    void RunPasses(int passes, const std::function<void(int pass)>& beforePass = {});

    Sim::World& World() { return Sim::State().world; }
    Sim::ActorState& Player() { return Sim::State().world.Player(); }

    TestSupport::ScratchFolder scratch{"loop"};
    std::string folder;  // without its trailing backslash
    Platform::LoadedModule module;
};
