// The game operations that change the world, and the console command.
#include <cmath>

#include "engine/GameApi.h"
#include "tests/sim/SimFixture.h"

namespace {

// The numbers are chosen so that single precision holds the sums exactly, which lets them be
// compared with EXPECT_EQ.
TEST_F(SimTest, ActorValuesChangeAsTheGameWould) {
    Sim::ActorState& bandit = Place("bandit", 0, 0);
    World().Player().values["oneHanded"] = 20;
    bandit.values["health"] = 100;
    bandit.maxValues["health"] = 200;

    Game::AdvanceSkill("oneHanded", 0.25f);
    EXPECT_EQ(World().Player().values["oneHanded"], 20.25f);
    Actor::DamageActorValue(bandit.handle, "health", 30);
    EXPECT_EQ(bandit.values["health"], 70.0f);
    // The percentage is a fraction of the maximum, not a number up to 100: 70 of 200 gives 0.35.
    EXPECT_EQ(Actor::GetActorValuePercentage(bandit.handle, "health"), 0.35f);
    Actor::SetActorValue(World().player, "unarmedDamage", 12.5f);
    EXPECT_EQ(Actor::GetActorValue(World().player, "unarmedDamage"), 12.5f);
    // No maximum known: the value is out of 100.
    EXPECT_EQ(Actor::GetActorValuePercentage(World().player, "oneHanded"), 0.2025f);
    // A value never set reads 0 and damage takes it below.
    Actor::DamageActorValue(bandit.handle, "stamina", 5);
    EXPECT_EQ(Actor::GetActorValue(bandit.handle, "stamina"), -5.0f);
    EXPECT_EQ(Breaches(), "");
}

TEST_F(SimTest, UnequipAndDropEmptyTheMatchingSlot) {
    Sim::ActorState& bandit = Place("bandit", 0, 0);
    uint32_t sword = World().AddItem("sword");
    uint32_t dagger = World().AddItem("dagger");
    uint32_t shield = World().AddItem("shield");
    bandit.weapon = sword;
    bandit.leftWeapon = dagger;
    bandit.shield = shield;

    // The item's handle picks the slot, so the dagger leaves the left hand and the sword stays.
    // Unequipping does not put the item among the dropped ones.
    Actor::UnequipItem(bandit.handle, dagger, false, false);
    EXPECT_EQ(bandit.leftWeapon, 0u);
    EXPECT_EQ(bandit.weapon, sword);
    EXPECT_TRUE(World().droppedItems.empty());

    // Dropping does both: it empties the slot that held the item and records the item in
    // droppedItems.
    ObjectReference::DropObject(bandit.handle, shield, 1);
    EXPECT_EQ(bandit.shield, 0u);
    EXPECT_EQ(bandit.weapon, sword);
    EXPECT_EQ(World().droppedItems, std::vector<uint32_t>{shield});
    EXPECT_EQ(Breaches(), "");
}

TEST_F(SimTest, PushesMoveActorsAwayFromSelf) {
    Sim::ActorState& nearby = Place("nearby", 30, 40);  // 50 from the player
    // nearby is still used after this second actor is added, so the world has to keep references
    // to its actors valid as it grows.
    Sim::ActorState& distant = Place("distant", 0, -300);
    // The push follows the line from the player to the actor. The direction is (30, 40) / 50 =
    // (0.6, 0.8), so a force of 10 adds (6, 8).
    ObjectReference::PushActorAway(World().player, nearby.handle, 10);
    EXPECT_NEAR(nearby.x, 36, 1e-4);
    EXPECT_NEAR(nearby.y, 48, 1e-4);

    // The area knock reaches those within the radius (now 60 away) and never self.
    ObjectReference::KnockAreaEffect(World().player, 5, 60);
    // nearby stands at the edge of the radius and is still reached: 60 + 5 = 65. distant, 300
    // away, is left alone.
    EXPECT_NEAR(std::hypot(nearby.x, nearby.y), 65, 1e-3);
    EXPECT_EQ(distant.y, -300.0f);
    EXPECT_EQ(World().Player().x, 0.0f);
    EXPECT_EQ(World().Player().y, 0.0f);
    // One entry is kept for each actor moved, not for each call, so the area knock adds a single
    // entry, for nearby.
    ASSERT_EQ(World().pushes.size(), 2u);
    EXPECT_FALSE(World().pushes[0].area);
    EXPECT_TRUE(World().pushes[1].area);
    EXPECT_EQ(World().pushes[1].actor, nearby.handle);
}

TEST_F(SimTest, ConsoleTakesOnlyGameSettingCommands) {
    EngineExports.ExecuteConsoleCommand("setgs fCombatSneakHandMult 6", 0);
    EXPECT_EQ(World().gameSettings["fCombatSneakHandMult"], "6");
    // The second command replaces the stored value, which is kept as text.
    EngineExports.ExecuteConsoleCommand("setgs fCombatSneakHandMult 3", 0);
    EXPECT_EQ(World().gameSettings["fCombatSneakHandMult"], "3");
    EXPECT_EQ(Breaches(), "");

    for (const char* command : {"player.additem f 100", "setgs fCombatSneakHandMult",
                                "setgs  fCombatSneakHandMult 6", ""}) {
        SCOPED_TRACE(command);
        // Breaches and settings of the previous command would otherwise count for this one. The
        // four texts are another command, a setting without a value, one with a doubled space, and
        // nothing at all.
        Fresh();
        EngineExports.ExecuteConsoleCommand(command, 0);
        EXPECT_NE(Breaches().find("console command outside the game operations"), std::string::npos)
            << Breaches();
        EXPECT_TRUE(World().gameSettings.empty());
    }
}

TEST_F(SimTest, DescribeReadsLikeTheCall) {
    World().Player().values["oneHanded"] = 42;
    World().Player().perks.insert(0x00079343);
    uint32_t bandit = Place("bandit", 80, 0).handle;
    // Fills the upper bytes of bool results, so true comes back as 0xA5A5A501. Callers and
    // Describe have to judge by the low byte.
    Sim::State().boolResultNoise = true;
    Actor::GetActorValue(World().player, "oneHanded");
    Actor::HasPerk(World().player, Game::GetForm(0x00079343));
    // The player at the origin is 80 away, just outside the radius of 78, so the bandit is the
    // only one in reach.
    Game::FindClosestActor(80, 0, 0, 78);
    Actor::UnequipItem(bandit, 0, false, false);
    EngineExports.WaitMs(0);

    std::vector<std::string> lines;
    for (const Sim::CallRecord& call : Sim::State().log) lines.push_back(call.Describe(World()));
    // String handles have no fixed value. The first line therefore takes its last eight digits
    // from the actual text, and the BSString_Free line is compared with itself here and by its
    // beginning below. GetForm comes before HasPerk because it is evaluated as its argument.
    const std::vector<std::string> expected = {
        "BSString_Create(\"oneHanded\") -> 0x" + lines[0].substr(lines[0].size() - 8),
        "Actor.GetActorValue(player, \"oneHanded\") -> 42 (0x42280000)",
        lines[2],
        "Game.GetForm(0x00079343) -> form 0x00079343",
        "Actor.HasPerk(player, form 0x00079343) -> true (0xA5A5A501)",
        "Game.FindClosestActor(80, 0, 0, 78) -> bandit",
        "Actor.UnequipItem(bandit, none, false, false)",
        "WaitMs(0)",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(lines[2].rfind("BSString_Free(", 0), 0u);
}

}  // namespace
