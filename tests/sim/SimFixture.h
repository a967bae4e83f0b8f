/*
 * Gives each test an empty simulated engine behind EngineExports and short ways to fill and
 * question it. Tests call Fresh again to start over midway, after which earlier references and
 * handles no longer count.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/EngineExports.h"
#include "sandbox/sim/Engine.h"
#include "sandbox/sim/Install.h"

class SimTest : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    /* Drops a script still paused, so that nothing reaches the next test. */
    void TearDown() override { Sim::Reset(); }

    static void Fresh() {
        Sim::Reset();
        Sim::InstallInto(EngineExports);
    }

    static Sim::World& World() { return Sim::State().world; }

    static Sim::ActorState& Place(const std::string& name, float x, float y, float z = 0,
                                  float heading = 0) {
        Sim::ActorState& actor = World().AddActor(name);
        actor.x = x;
        actor.y = y;
        actor.z = z;
        actor.heading = heading;
        return actor;
    }

    static std::string Breaches() {
        std::string text;
        for (const std::string& breach : Sim::State().breaches) text += breach + "\n";
        return text;
    }
};
