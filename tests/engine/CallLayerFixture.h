// A fresh simulated engine behind EngineExports, with a player, one other actor and
// one item at fixed handles, and helpers to pick calls out of the log.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/EngineExports.h"
#include "engine/NativeCallBlock.h"
#include "sandbox/sim/Engine.h"
#include "sandbox/sim/Install.h"

constexpr uint32_t player = Sim::defaultPlayerHandle;
constexpr uint32_t bandit = 0x100;
constexpr uint32_t sword = 0x101;

inline uint32_t Bits(float value) {
    uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

inline float FloatFromBits(uint32_t word) {
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

inline std::string Hex(uint64_t word) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(word));
    return text;
}

class CallLayer : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    void TearDown() override { Sim::Reset(); }

    // Tests also call this inside their loops, so that each case starts with an empty log and an
    // untouched world.
    static void Fresh() {
        Sim::Reset();
        Sim::InstallInto(EngineExports);
        Sim::World& world = Sim::State().world;
        // The handles are constants, so the order of these two calls matters: the world must hand
        // out 0x100 first and 0x101 second.
        ASSERT_EQ(world.AddActor("bandit").handle, bandit);
        ASSERT_EQ(world.AddItem("iron sword"), sword);
    }

    static Sim::World& World() { return Sim::State().world; }
    static const std::vector<Sim::CallRecord>& Log() { return Sim::State().log; }

    // The pointers lead into the log's own vector, in call order. A further engine call may grow
    // the vector and Fresh empties it, so use them before either.
    static std::vector<const Sim::CallRecord*> Calls(Sim::CallType type) {
        std::vector<const Sim::CallRecord*> calls;
        for (const Sim::CallRecord& call : Log())
            if (call.type == type) calls.push_back(&call);
        return calls;
    }

    // An empty string means no breach; otherwise a failed comparison prints each one on its own
    // line.
    static std::string Breaches() {
        std::string text;
        for (const std::string& breach : Sim::State().breaches) text += breach + "\n";
        return text;
    }
};
