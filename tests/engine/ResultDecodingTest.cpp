// How results come back to the caller: words, floats bit for bit, bools from the
// low byte only, and condition doubles unchanged without touching the call block.
#include <cmath>
#include <functional>

#include "engine/GameApi.h"
#include "tests/engine/CallLayerFixture.h"

namespace {

// Pairs a way to plant a float in the world with the operation that must read that same float
// back.
struct FloatOperation {
    const char* name;
    std::function<void(Sim::World&, float)> arrange;
    std::function<float()> call;
};

// The percentage and the heading angle are planted through fixed overrides, so that the exact
// pattern reaches the caller and no arithmetic can change its bits.
const std::vector<FloatOperation> floatOperations = {
    {"GetActorValue", [](Sim::World& w, float v) { w.Find(bandit)->values["health"] = v; },
     [] { return Actor::GetActorValue(bandit, "health"); }},
    {"GetActorValuePercentage",
     [](Sim::World& w, float v) { w.Find(bandit)->fixedPercentage["health"] = v; },
     [] { return Actor::GetActorValuePercentage(bandit, "health"); }},
    {"GetPositionX", [](Sim::World& w, float v) { w.Player().x = v; },
     [] { return ObjectReference::GetPositionX(player); }},
    {"GetPositionY", [](Sim::World& w, float v) { w.Player().y = v; },
     [] { return ObjectReference::GetPositionY(player); }},
    {"GetPositionZ", [](Sim::World& w, float v) { w.Player().z = v; },
     [] { return ObjectReference::GetPositionZ(player); }},
    {"GetHeadingAngle", [](Sim::World& w, float v) { w.Player().fixedHeadingAngle[bandit] = v; },
     [] { return ObjectReference::GetHeadingAngle(player, bandit); }},
};

// The patterns leave out signalling NaNs: where a float is returned through the x87 stack, loading
// one can set its quiet bit, and the comparison would fail though the decoding is right.
TEST_F(CallLayer, FloatResultsComeBackBitForBit) {
    // Quiet NaNs with payloads, both zeros, the smallest denormal, infinities.
    const uint32_t patterns[] = {0x42280000u, 0x80000000u, 0x00000000u, 0x00000001u, 0x7F800000u,
                                 0xFF800000u, 0x7FC01234u, 0xFFC00001u, 0x3DCCCCCDu};
    for (const FloatOperation& operation : floatOperations) {
        for (uint32_t pattern : patterns) {
            SCOPED_TRACE(std::string(operation.name) + " " + Hex(pattern));
            Fresh();
            operation.arrange(World(), FloatFromBits(pattern));
            // Compared as words, since a NaN is not equal to itself and -0.0f equals 0.0f; as
            // floats, 0x7FC01234 would fail and a lost sign of zero would pass.
            EXPECT_EQ(Bits(operation.call()), pattern);
            auto natives = Calls(Sim::CallType::Native);
            ASSERT_EQ(natives.size(), 1u);
            // Checks the engine's side separately, so a failure shows whether the world was
            // planted wrongly or the result was decoded wrongly.
            EXPECT_EQ(natives[0]->result, pattern) << "what the engine wrote";
        }
    }
}

// Like FloatOperation, but each row names its own expected word.
struct WordOperation {
    const char* name;
    std::function<void(Sim::World&)> arrange;
    std::function<uint32_t()> call;
    uint32_t expected;
};

// Covers words that a careless conversion would change: an item type of -1 must arrive as
// 0xFFFFFFFF, and a missing form as 0. The row for an empty left hand arms the right hand, so
// reading the wrong hand would return the sword instead of 0.
TEST_F(CallLayer, WordResultsComeBackUnchanged) {
    const std::vector<WordOperation> operations = {
        {"GetPlayer", [](Sim::World&) {}, [] { return Game::GetPlayer(); }, player},
        {"GetForm", [](Sim::World&) {}, [] { return Game::GetForm(0x000AB123); },
         Sim::formHandleBase + 0x000AB123},
        {"GetForm missing", [](Sim::World& w) { w.missingForms.insert(0x000AB123); },
         [] { return Game::GetForm(0x000AB123); }, 0},
        {"FindClosestActor any word",
         [](Sim::World& w) {
             // No actor has this handle; the word must come back as it is, without being looked up
             // or checked.
             w.fixedClosestActor = [](float, float, float, float) { return 0xDEADBEEFu; };
         },
         [] { return Game::FindClosestActor(0, 0, 0, 78); }, 0xDEADBEEFu},
        {"GetEquippedItemType negative", [](Sim::World& w) { w.Player().itemType[1] = -1; },
         [] { return uint32_t(Actor::GetEquippedItemType(player, 1)); }, 0xFFFFFFFFu},
        {"GetEquippedItemType hand 0", [](Sim::World& w) { w.Player().itemType[0] = 9; },
         [] { return uint32_t(Actor::GetEquippedItemType(player, 0)); }, 9},
        {"GetEquippedWeapon right", [](Sim::World& w) { w.Find(bandit)->weapon = sword; },
         [] { return Actor::GetEquippedWeapon(bandit, false); }, sword},
        {"GetEquippedWeapon left", [](Sim::World& w) { w.Find(bandit)->leftWeapon = sword; },
         [] { return Actor::GetEquippedWeapon(bandit, true); }, sword},
        {"GetEquippedWeapon left empty", [](Sim::World& w) { w.Find(bandit)->weapon = sword; },
         [] { return Actor::GetEquippedWeapon(bandit, true); }, 0},
        {"GetEquippedShield", [](Sim::World& w) { w.Find(bandit)->shield = sword; },
         [] { return Actor::GetEquippedShield(bandit); }, sword},
    };
    for (const WordOperation& operation : operations) {
        SCOPED_TRACE(operation.name);
        Fresh();
        operation.arrange(World());
        EXPECT_EQ(operation.call(), operation.expected);
        EXPECT_EQ(Breaches(), "");
    }
}

struct BoolOperation {
    const char* name;
    // Sets the one condition the operation asks about. The false cases skip it and so rely on a
    // fresh world having all of these conditions off.
    std::function<void(Sim::World&)> makeTrue;
    std::function<bool()> call;
};

// The plain form id, which is the key of the world's sets. The operations take a handle instead,
// so the rows turn the id into one with GetForm.
constexpr int32_t formId = 0x0005F56C;

// Runs every operation with and without noise in the upper bytes, for both answers. The noisy
// false is the telling case: the word 0xA5A5A500 is not zero, yet the answer must be false.
TEST_F(CallLayer, BoolResultsReadOnlyTheLowByte) {
    const std::vector<BoolOperation> operations = {
        {"HasPerk", [](Sim::World& w) { w.Player().perks.insert(formId); },
         [] { return Actor::HasPerk(player, Game::GetForm(formId)); }},
        {"HasMagicEffect", [](Sim::World& w) { w.Player().effects.insert(formId); },
         [] { return Actor::HasMagicEffect(player, Game::GetForm(formId)); }},
        {"WornHasKeyword", [](Sim::World& w) { w.Player().wornKeywords.insert(formId); },
         [] { return Actor::WornHasKeyword(player, Game::GetForm(formId)); }},
        {"IsInCombat", [](Sim::World& w) { w.Player().inCombat = true; },
         [] { return Actor::IsInCombat(player); }},
        {"IsSneaking", [](Sim::World& w) { w.Player().sneaking = true; },
         [] { return Actor::IsSneaking(player); }},
        {"IsWeaponDrawn", [](Sim::World& w) { w.Player().weaponDrawn = true; },
         [] { return Actor::IsWeaponDrawn(player); }},
    };
    for (const BoolOperation& operation : operations) {
        for (bool noise : {false, true}) {
            for (bool value : {false, true}) {
                SCOPED_TRACE(std::string(operation.name) + (noise ? " noisy" : " clean") +
                             (value ? " true" : " false"));
                Fresh();
                // Set after Fresh, since it is part of the state that Fresh resets.
                Sim::State().boolResultNoise = noise;
                if (value) operation.makeTrue(World());
                EXPECT_EQ(operation.call(), value);
                // Where a row also calls GetForm, that call is evaluated first as an argument, so
                // the block holds the result of the bool operation by now.
                uint32_t word = NativeCallBlock.result;
                // The upper three bytes hold the noise and the low byte the answer: a noisy true
                // is 0xA5A5A501, a clean true is 1.
                EXPECT_EQ(word, (noise ? 0xA5A5A500u : 0u) | (value ? 1u : 0u));
            }
        }
    }
}

// An engine answering every call with one fixed result word.
uint32_t fixedResultWord = 0;
// The export is a plain function pointer and can't carry state, so the answer comes from the
// variable above. Arguments are ignored and nothing is logged.
void __cdecl FixedResultNativecall(const char*, const char*, int, uint32_t*, uint32_t* result) {
    *result = fixedResultWord;
}

// Any low byte other than 0 means true, not just 1: 0xFFFFFF80 has the low byte 0x80 and is true,
// while 0x00000100 has the low byte 0 and is false.
TEST_F(CallLayer, BoolIsTheLowByteWhateverTheUpperBytes) {
    const struct {
        uint32_t word;
        bool expected;
    } cases[] = {{0x00000100u, false},
                 {0xFFFFFF00u, false},
                 {0x00000001u, true},
                 {0xFFFFFF80u, true},
                 {0x00000002u, true}};
    // Replaces the simulated call for the rest of this test; SetUp installs the engine's exports
    // again before the next one.
    EngineExports.Nativecall = FixedResultNativecall;
    for (const auto& c : cases) {
        SCOPED_TRACE(Hex(c.word));
        fixedResultWord = c.word;
        EXPECT_EQ(Actor::IsInCombat(player), c.expected);
        // The form handle 1 need not exist, because the replacement never looks at it.
        EXPECT_EQ(Actor::HasPerk(player, 1), c.expected);
    }
}

// Ties a condition function to the actor field it must report; the name is also the one the engine
// must log.
struct Condition {
    const char* name;
    double Sim::ActorState::*field;
    double (*call)(uint32_t);
};

// Conditions return their double directly and not through the call block, so the block must be the
// same before and after, byte for byte.
TEST_F(CallLayer, ConditionsPassTheDoubleThroughAndLeaveTheBlockAlone) {
    const Condition conditions[] = {
        {"GetAttackState", &Sim::ActorState::attackState, GetAttackState},
        {"IsBlocking", &Sim::ActorState::blocking, IsBlocking},
        {"IsStaggered", &Sim::ActorState::staggered, IsStaggered},
        {"IsPowerAttacking", &Sim::ActorState::powerAttacking, IsPowerAttacking},
    };
    // The last pattern is the next double above 1.0. A detour through float would round it to 1.0
    // and lose the lowest bit.
    const uint64_t patterns[] = {0x7FF8000000001234ull, 0x8000000000000000ull,
                                 0x4008000000000000ull /* 3.0 */, 0x3FF0000000000001ull};
    for (const Condition& condition : conditions) {
        for (uint64_t pattern : patterns) {
            SCOPED_TRACE(std::string(condition.name) + " " + Hex(pattern));
            Fresh();
            double value;
            std::memcpy(&value, &pattern, sizeof value);
            World().Find(bandit)->*condition.field = value;
            // A known fill makes a stray write visible, even one that stores zeros.
            std::memset(&NativeCallBlock, 0x5A, sizeof NativeCallBlock);
            NativeCallBlockRecord before = NativeCallBlock;

            double answer = condition.call(bandit);
            uint64_t answerBits;
            std::memcpy(&answerBits, &answer, sizeof answerBits);
            EXPECT_EQ(answerBits, pattern);
            EXPECT_EQ(std::memcmp(&before, &NativeCallBlock, sizeof before), 0);

            // One entry in the whole log also proves that the condition made no string and no
            // native call.
            ASSERT_EQ(Log().size(), 1u);
            const Sim::CallRecord& call = Log()[0];
            EXPECT_EQ(call.type, Sim::CallType::Condition);
            EXPECT_EQ(call.functionName, condition.name);
            EXPECT_EQ(call.self, bandit);
            // The two further arguments of a condition must be passed as 0.
            EXPECT_EQ(call.extra[0], 0u);
            EXPECT_EQ(call.extra[1], 0u);
            EXPECT_EQ(Breaches(), "");
        }
    }
}

}  // namespace
