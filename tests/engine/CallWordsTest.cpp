// What each game operation puts in the call block and hands the engine, word by word.
#include <functional>

#include "engine/GameApi.h"
#include "tests/engine/CallLayerFixture.h"

namespace {

// An expected argument word: an exact word, or a string argument with its text.
struct Word {
    // True when the word is an address that can't be known beforehand; then only the text is
    // compared and value is ignored.
    bool isString;
    uint32_t value;
    const char* text;
};
Word W(uint32_t value) { return {false, value, nullptr}; }
Word S(const char* text) { return {true, 0, text}; }

// One row of the table: the operation to run and what the engine must have been handed for it.
struct Case {
    const char* name;
    std::function<void()> call;
    const char* className;
    const char* functionName;
    // Self counts as a word, so even GetPlayer, which takes no arguments, expects one word, and
    // that word is 0.
    std::vector<Word> words;  // args[0] (self) first
};

// Built by adding the base to the form id, the way GetForm answers. Calling GetForm here would log
// a second native call and fail the check that each case makes exactly one.
constexpr uint32_t perk = Sim::formHandleBase + 0x00079343;

// Debug::Notification takes a string handle that its caller made, where AdvanceSkill takes plain
// text. The case therefore creates and frees the string itself, which gives the same create, call,
// free order that the test checks for the other strings.
void NotificationWithOwnString() {
    uint32_t text = EngineExports.BSString_Create("[Brawlrune] active");
    Debug::Notification(text);
    EngineExports.BSString_Free(text);
}

// Floats are expected as their IEEE 754 words: -1.5f is sign 1, exponent 127 and fraction .5, so
// 0xBFC00000. Comparing words also tells -0.0f (0x80000000) from 0.0f, which a float comparison
// would treat as equal. A negative integer appears in two's complement, so -2 is 0xFFFFFFFE.
const std::vector<Case> cases = {
    {"GetPlayer", [] { Game::GetPlayer(); }, "Game", "GetPlayer", {W(0)}},
    {"GetForm", [] { Game::GetForm(0x00079343); }, "Game", "GetForm", {W(0), W(0x00079343)}},
    {"GetForm negative", [] { Game::GetForm(-2); }, "Game", "GetForm", {W(0), W(0xFFFFFFFE)}},
    {"FindClosestActor",
     [] { Game::FindClosestActor(80.0f, 0.0f, 0.0f, 78.0f); },
     "Game",
     "FindClosestActor",
     {W(0), W(0x42A00000), W(0), W(0), W(0x429C0000)}},
    {"FindClosestActor negative zero and fraction",
     [] { Game::FindClosestActor(-0.0f, -56.5685425f, 1.5f, 78.0f); },
     "Game",
     "FindClosestActor",
     {W(0), W(0x80000000), W(Bits(-56.5685425f)), W(0x3FC00000), W(0x429C0000)}},
    {"AdvanceSkill",
     [] { Game::AdvanceSkill("oneHanded", 2.5f); },
     "Game",
     "AdvanceSkill",
     {W(0), S("oneHanded"), W(0x40200000)}},
    {"Notification",
     NotificationWithOwnString,
     "Debug",
     "Notification",
     {W(0), S("[Brawlrune] active")}},
    {"GetActorValue",
     [] { Actor::GetActorValue(bandit, "health"); },
     "Actor",
     "GetActorValue",
     {W(bandit), S("health")}},
    {"GetActorValuePercentage",
     [] { Actor::GetActorValuePercentage(bandit, "health"); },
     "Actor",
     "GetActorValuePercentage",
     {W(bandit), S("health")}},
    {"SetActorValue",
     [] { Actor::SetActorValue(player, "unarmedDamage", -1.5f); },
     "Actor",
     "SetActorValue",
     {W(player), S("unarmedDamage"), W(0xBFC00000)}},
    {"DamageActorValue",
     [] { Actor::DamageActorValue(bandit, "stamina", 10.0f); },
     "Actor",
     "DamageActorValue",
     {W(bandit), S("stamina"), W(0x41200000)}},
    {"HasPerk", [] { Actor::HasPerk(player, perk); }, "Actor", "HasPerk", {W(player), W(perk)}},
    {"HasMagicEffect",
     [] { Actor::HasMagicEffect(player, perk); },
     "Actor",
     "HasMagicEffect",
     {W(player), W(perk)}},
    {"WornHasKeyword",
     [] { Actor::WornHasKeyword(player, 0); },
     "Actor",
     "WornHasKeyword",
     {W(player), W(0)}},
    {"IsInCombat", [] { Actor::IsInCombat(player); }, "Actor", "IsInCombat", {W(player)}},
    {"IsSneaking", [] { Actor::IsSneaking(player); }, "Actor", "IsSneaking", {W(player)}},
    {"IsWeaponDrawn", [] { Actor::IsWeaponDrawn(bandit); }, "Actor", "IsWeaponDrawn", {W(bandit)}},
    {"GetEquippedItemType",
     [] { Actor::GetEquippedItemType(player, 1); },
     "Actor",
     "GetEquippedItemType",
     {W(player), W(1)}},
    {"GetEquippedWeapon right",
     [] { Actor::GetEquippedWeapon(bandit, false); },
     "Actor",
     "GetEquippedWeapon",
     {W(bandit), W(0)}},
    {"GetEquippedWeapon left",
     [] { Actor::GetEquippedWeapon(bandit, true); },
     "Actor",
     "GetEquippedWeapon",
     {W(bandit), W(1)}},
    {"GetEquippedShield",
     [] { Actor::GetEquippedShield(bandit); },
     "Actor",
     "GetEquippedShield",
     {W(bandit)}},
    {"UnequipItem",
     [] { Actor::UnequipItem(bandit, sword, false, false); },
     "Actor",
     "UnequipItem",
     {W(bandit), W(sword), W(0), W(0)}},
    {"UnequipItem flags set",
     [] { Actor::UnequipItem(bandit, sword, true, true); },
     "Actor",
     "UnequipItem",
     {W(bandit), W(sword), W(1), W(1)}},
    {"GetPositionX",
     [] { ObjectReference::GetPositionX(player); },
     "ObjectReference",
     "GetPositionX",
     {W(player)}},
    {"GetPositionY",
     [] { ObjectReference::GetPositionY(player); },
     "ObjectReference",
     "GetPositionY",
     {W(player)}},
    {"GetPositionZ",
     [] { ObjectReference::GetPositionZ(player); },
     "ObjectReference",
     "GetPositionZ",
     {W(player)}},
    {"GetHeadingAngle",
     [] { ObjectReference::GetHeadingAngle(player, bandit); },
     "ObjectReference",
     "GetHeadingAngle",
     {W(player), W(bandit)}},
    {"PushActorAway",
     [] { ObjectReference::PushActorAway(player, bandit, 50.0f); },
     "ObjectReference",
     "PushActorAway",
     {W(player), W(bandit), W(0x42480000)}},
    {"KnockAreaEffect",
     [] { ObjectReference::KnockAreaEffect(player, 0.5f, 150.0f); },
     "ObjectReference",
     "KnockAreaEffect",
     {W(player), W(0x3F000000), W(0x43160000)}},
    {"DropObject",
     [] { ObjectReference::DropObject(bandit, sword, 1); },
     "ObjectReference",
     "DropObject",
     {W(bandit), W(sword), W(1)}},
};

// Runs each row in a fresh world and compares three views of the call: the expected words, the
// words the engine logged and the words still standing in the call block. Afterwards it matches
// the strings made and freed with the string words of the row.
TEST_F(CallLayer, EachOperationPassesItsWords) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // Filled with a pattern that no row expects, so an argument the operation forgets to store
        // shows up as 0xEEEEEEEE. Without this, a forgotten 0, such as the flags of UnequipItem,
        // could pass on a word left by an earlier row.
        std::memset(&NativeCallBlock, 0xEE, sizeof NativeCallBlock);
        c.call();

        auto natives = Calls(Sim::CallType::Native);
        // The checks below read natives[0], so stop here when the operation made no call or more
        // than one.
        ASSERT_EQ(natives.size(), 1u);
        const Sim::CallRecord& call = *natives[0];
        EXPECT_EQ(call.className, c.className);
        EXPECT_EQ(call.functionName, c.functionName);
        ASSERT_EQ(call.argCount, int(c.words.size()));
        // The loop below indexes call.words by the row's own count, so the sizes must agree first.
        ASSERT_EQ(call.words.size(), c.words.size());
        EXPECT_EQ(NativeCallBlock.argCount, call.argCount);

        auto creates = Calls(Sim::CallType::StringCreate);
        // Counts the string arguments met so far, which pairs the n-th string word with the n-th
        // create in the log.
        size_t strings = 0;
        for (size_t i = 0; i < c.words.size(); ++i) {
            SCOPED_TRACE("args[" + std::to_string(i) + "]");
            EXPECT_EQ(NativeCallBlock.args[i], call.words[i]) << "block and engine disagree";
            if (!c.words[i].isString) {
                EXPECT_EQ(call.words[i], c.words[i].value);
                continue;
            }
            // The word is the address of a word holding the handle, not the handle.
            const Sim::LoggedArg& arg = call.args[i - 1];
            // The engine's args list has no entry for self, hence i - 1: the text of AdvanceSkill
            // is words[1] but args[0]. A string can therefore not stand first in a row.
            ASSERT_EQ(arg.kind, Sim::ArgKind::String);
            // The handle must still be live when the engine is called; a release before the call
            // would fail here.
            EXPECT_TRUE(arg.live);
            EXPECT_EQ(arg.text, c.words[i].text);
            ASSERT_LT(strings, creates.size());
            EXPECT_EQ(arg.handle, creates[strings]->stringHandle);
            EXPECT_NE(call.words[i], arg.handle);
            ++strings;
        }

        // One release per string made, of that very handle, after the call.
        auto frees = Calls(Sim::CallType::StringFree);
        ASSERT_EQ(creates.size(), strings);
        ASSERT_EQ(frees.size(), strings);
        for (size_t i = 0; i < strings; ++i) {
            EXPECT_EQ(frees[i]->stringHandle, creates[i]->stringHandle);
            // All these pointers lead into the same log vector, so comparing them compares call
            // order. For AdvanceSkill the create lies before the native call and the free after
            // it.
            EXPECT_LT(creates[i], natives[0]);
            EXPECT_GT(frees[i], natives[0]);
        }
        EXPECT_EQ(Sim::LiveStringCount(), 0);
        EXPECT_EQ(Breaches(), "");
    }
}

// An operation writes only its own words and the count. FindClosestActor fills args[0] to args[4];
// GetActorValue then replaces args[0] and args[1], so 1.0, 2.0 and 78.0 must still stand in
// args[2] to args[4].
TEST_F(CallLayer, ShorterCallLeavesHigherWordsAlone) {
    Game::FindClosestActor(80.0f, 1.0f, 2.0f, 78.0f);
    Actor::GetActorValue(player, "oneHanded");
    EXPECT_EQ(NativeCallBlock.argCount, 2);
    EXPECT_EQ(NativeCallBlock.args[0], player);
    EXPECT_EQ(NativeCallBlock.args[2], 0x3F800000u);
    EXPECT_EQ(NativeCallBlock.args[3], 0x40000000u);
    EXPECT_EQ(NativeCallBlock.args[4], 0x429C0000u);

    // With self as its only word, this call sets the count to 1 and args[0] to 0, and leaves the
    // 78.0 from the first call in args[4].
    Game::GetPlayer();
    EXPECT_EQ(NativeCallBlock.argCount, 1);
    EXPECT_EQ(NativeCallBlock.args[0], 0u);
    EXPECT_EQ(NativeCallBlock.args[4], 0x429C0000u);
    // The engine reads as many words as the count says, so the older words in the block don't
    // reach it. No string is released after GetPlayer, so its record is the last in the log.
    EXPECT_EQ(Log().back().words.size(), 1u);
    EXPECT_EQ(Breaches(), "");
}

// The same text twice must give two creates, as each call releases its string afterwards and a
// handle kept for reuse would be dead by the second call.
TEST_F(CallLayer, RepeatedCallMakesAFreshString) {
    Actor::GetActorValue(player, "oneHanded");
    Actor::GetActorValue(player, "oneHanded");
    auto creates = Calls(Sim::CallType::StringCreate);
    ASSERT_EQ(creates.size(), 2u);
    // This relies on the simulated engine not giving a released handle out again.
    EXPECT_NE(creates[0]->stringHandle, creates[1]->stringHandle);
    EXPECT_EQ(Breaches(), "");
}

}  // namespace
