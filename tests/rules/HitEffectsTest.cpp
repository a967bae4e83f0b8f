// The effects of a landed blow, called directly with the simulated engine.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rules/BlowGeometry.h"
#include "rules/HitEffects.h"
#include "tests/rules/Support.h"

using RulesTest::Briefs;
using Strings = std::vector<std::string>;

namespace {

// Stands for an engine answer that is not a number. Any ordered comparison with it is false, so
// the cases that use it show on which side of each check such an answer falls.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr float notANumberF = std::numeric_limits<float>::quiet_NaN();
// The form the hit code looks up with Game.GetForm and then passes to WornHasKeyword. The same
// number appears in the expected calls as 0x0006BBD2.
constexpr int32_t exemptionKeyword = 0x0006BBD2;

// Steps to the neighbouring float, the smallest change a bound can notice. Above(25.0f) is the
// first value that passes a strict "more than 25", and Above(0.0f) is the smallest positive float.
// The value must lie below 1e9, or the step goes the other way.
float Above(float value) { return std::nextafter(value, 1e9f); }
float Below(float value) { return std::nextafter(value, -1e9f); }

// The five skill requirements differ, so the skill alone decides which moves are open: 30 passes
// only the uppercut's 25, 45 also the side attack's 40, 55 also the power attack's 50, 70 also the
// shield's 60, and 80 all of them. The knockbacks 4 and 10 differ so that the expected calls tell
// a weak uppercut from a strong one.
Settings HitSettings() {
    return RulesTest::SettingsOf({
        {"calibrateKey", 0},
        {"unarmedDamageAt0Skill", 0},
        {"unarmedDamageAt100Skill", 0},
        {"KhajitBonus", 0},
        {"bonusPercentPerArmsmanRank", 0},
        {"extraBonusPercentForFirstArmsmanRank", 0},
        {"skillGainRate", 5},
        {"unarmedBackstab", 0},
        {"uppercutSkillRequirement", 25},
        {"uppercutStaminaCostPerRemainingEnemyHealth", 2},
        {"uppercutStaggerStaminaCostPerRemainingEnemyHealth", 0},
        {"uppercutWeakKnockback", 4},
        {"uppercutStrongKnockback", 10},
        {"uppercutFinisherKnockback", 0},
        {"sideAttackSkillRequirement", 40},
        {"sideAttackBonusDamage", 10},
        {"powerAttackSkillRequirement", 50},
        {"powerAttackKnockback", 0},
        {"rearShieldDisarmSkillRequirement", 60},
        {"rearWeaponDisarmSkillRequirement", 75},
    });
}

// What a case may change before the blow.
struct Scene {
    // The references point into the simulated world and the fixture's settings, so a change made
    // through a Scene is what the blow sees, with nothing to copy back. They are good only while
    // that world stands.
    Sim::ActorState& player;
    Sim::ActorState& bandit;
    Settings& settings;
    uint32_t shield, sword, dagger;  // item handles

    void Skill(float value) { player.values["oneHanded"] = value; }
    // Sets the fraction the engine reports and leaves the 40 points in values["health"] alone. A
    // case can therefore move the foe across the half or zero mark while the uppercut's stamina
    // cost stays 40 * 2 = 80.
    void HealthFraction(float value) { bandit.fixedPercentage["health"] = value; }
    // The angle is stored on the bandit under the player's handle, because the moves ask for the
    // heading from the foe to the player and not the other way round.
    void Heading(float value) { bandit.fixedHeadingAngle[player.handle] = value; }
};

using SceneSetUp = void (*)(Scene& scene);

// The calls that change the world, in order.
Strings Effects() {
    // Reads such as GetActorValue are dropped, and so is Game.AdvanceSkill, so a skill gain leaves
    // no trace in the result. Calls come out in log order because the outer loop walks the log.
    Strings effects;
    for (const std::string& call : Briefs()) {
        // rfind with position 0 matches only at the start of the call, so a name inside an
        // argument does not count. None of these names begins another, so a call is added at most
        // once.
        for (const char* name :
             {"Actor.DamageActorValue", "ObjectReference.PushActorAway", "Actor.UnequipItem",
              "ObjectReference.KnockAreaEffect", "ObjectReference.DropObject"})
            if (call.rfind(name, 0) == 0) effects.push_back(call);
    }
    return effects;
}

}  // namespace

// Gives each test a new world with one bandit and three loose items, plus its own settings and
// latch. A test shapes the world through TheScene, lands the blow with Apply, then compares the
// engine log. TearDown adds a failure for each breach the simulated engine noted.
class HitEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RulesTest::InstallFreshSim();
        Sim::World& world = Sim::State().world;
        banditHandle = world.AddActor("Bandit").handle;
        shield = world.AddItem("Buckler");
        sword = world.AddItem("Iron Sword");
        dagger = world.AddItem("Dagger");
        // Looked up again by handle once the items are in, rather than keeping a reference from
        // AddActor.
        Sim::ActorState& bandit = *world.Find(banditHandle);
        bandit.values["health"] = 40.0f;
        // At 0.8 the foe is alive and above half health, so an uppercut is weak unless a case
        // lowers the fraction.
        bandit.fixedPercentage["health"] = 0.8f;
    }
    void TearDown() override {
        for (const std::string& breach : Sim::State().breaches) ADD_FAILURE() << breach;
        // A count other than zero means the blow made an engine string and did not free it, or
        // freed one too many.
        EXPECT_EQ(Sim::LiveStringCount(), 0);
    }
    // Builds the references anew from the handle, so each call describes the world as it stands.
    Scene TheScene() {
        Sim::World& world = Sim::State().world;
        return Scene{world.Player(), *world.Find(banditHandle), settings, shield, sword, dagger};
    }

    // A sneaking power attack from behind on a staggered foe with a shield and
    // a drawn sword: a blow for every move, given the skill.
    void EveryMoveScene(float skill) {
        Scene scene = TheScene();
        scene.Skill(skill);
        scene.player.sneaking = true;
        scene.player.powerAttacking = 1.0;
        // Less than the uppercut's cost of 80, yet above zero. The move asks for some stamina, not
        // for the full price.
        scene.player.values["stamina"] = 50.0f;
        scene.bandit.staggered = 1.0;
        scene.bandit.weaponDrawn = true;
        scene.bandit.shield = shield;
        scene.bandit.weapon = sword;
        // Past both windows on the negative side. The first bound of each window fails and the
        // second holds, so every window asks for the angle twice.
        scene.Heading(-170.0f);
    }
    // Takes the handles from the world and hands over the fixture's own latch, which the blow
    // sets. A test can read hitLatched straight afterwards.
    void Apply() { ApplyHitEffects(Sim::State().world.player, banditHandle, settings, hitLatched); }

    Settings settings = HitSettings();
    // Starts clear, so finding it true after Apply shows that this blow set it.
    bool hitLatched = false;
    uint32_t banditHandle = 0, shield = 0, sword = 0, dagger = 0;
};

// Skill 90 and a heading of 170 would open at least the side attack, so it is the worn keyword
// that stops the hit. The gain and the latch come before that check and therefore still happen.
TEST_F(HitEffectsTest, ExemptionKeywordEndsTheHitAfterGainAndLatch) {
    Scene scene = TheScene();
    scene.Skill(90.0f);
    scene.player.sneaking = true;
    scene.player.powerAttacking = 1.0;
    scene.player.values["stamina"] = 50.0f;
    scene.player.wornKeywords = {exemptionKeyword};
    scene.Heading(170.0f);
    Apply();
    EXPECT_TRUE(hitLatched);
    // 90 plus the gain rate of 5: the simulated AdvanceSkill adds to the same value the moves
    // read.
    EXPECT_EQ(scene.player.values["oneHanded"], 95.0f);
    // The full log, not just the effects, is compared: after the keyword is found, not even the
    // foe's health points are read.
    EXPECT_EQ(Briefs(), (Strings{"Actor.GetActorValuePercentage(Bandit, \"health\")",
                                 "Game.AdvanceSkill(\"oneHanded\", 5)", "Game.GetForm(0x0006BBD2)",
                                 "Actor.WornHasKeyword(player, form 0x0006BBD2)"}));
}

// A sneaking power attack from behind on a staggered foe: every move, in
// order, each skill and heading read anew, each item asked for twice.
TEST_F(HitEffectsTest, AllFourMovesOnOneBlowInOrder) {
    EveryMoveScene(80.0f);
    Apply();
    EXPECT_TRUE(hitLatched);
    // The foe has a shield but is not blocking, so the power attack asks IsBlocking, leaves the
    // sword in hand and only knocks the area. That is why the sword is still there for the rear
    // disarm to drop. The stamina damage of 80 is the 40 health points times 2, though the player
    // has only 50.
    EXPECT_EQ(Briefs(), (Strings{
                            "Actor.GetActorValuePercentage(Bandit, \"health\")",
                            "Game.AdvanceSkill(\"oneHanded\", 5)",
                            "Game.GetForm(0x0006BBD2)",
                            "Actor.WornHasKeyword(player, form 0x0006BBD2)",
                            "Actor.GetActorValue(Bandit, \"health\")",
                            // uppercut
                            "Actor.GetActorValue(player, \"oneHanded\")",
                            "Actor.IsSneaking(player)",
                            "Actor.GetActorValue(player, \"stamina\")",
                            "IsBlocking(Bandit)",
                            "IsStaggered(Bandit)",
                            "Actor.DamageActorValue(player, \"stamina\", 80)",
                            "ObjectReference.PushActorAway(player, Bandit, 4)",
                            // power attack
                            "Actor.GetActorValue(player, \"oneHanded\")",
                            "IsPowerAttacking(player)",
                            "Actor.IsWeaponDrawn(Bandit)",
                            "Actor.GetEquippedShield(Bandit)",
                            "IsBlocking(Bandit)",
                            "ObjectReference.KnockAreaEffect(player, 1, 80)",
                            // rear disarm
                            "IsPowerAttacking(player)",
                            "Actor.IsWeaponDrawn(Bandit)",
                            "ObjectReference.GetHeadingAngle(Bandit, player)",
                            "ObjectReference.GetHeadingAngle(Bandit, player)",
                            "Actor.GetActorValue(player, \"oneHanded\")",
                            "Actor.GetEquippedShield(Bandit)",
                            "Actor.GetEquippedShield(Bandit)",
                            "ObjectReference.DropObject(Bandit, Buckler, 1)",
                            "Actor.GetActorValue(player, \"oneHanded\")",
                            "Actor.GetEquippedWeapon(Bandit, false)",
                            "Actor.GetEquippedWeapon(Bandit, false)",
                            "ObjectReference.DropObject(Bandit, Iron Sword, 1)",
                            // side attack
                            "Actor.GetActorValue(player, \"oneHanded\")",
                            "ObjectReference.GetHeadingAngle(Bandit, player)",
                            "ObjectReference.GetHeadingAngle(Bandit, player)",
                            "Actor.DamageActorValue(Bandit, \"health\", 10)",
                        }));
}

// Above 2^24 a single cannot hold every whole number: a requirement of
// 16777219 would become 16777220 as a single and lock a skill of 16777220
// out. Every requirement is compared as the integer it is.
TEST_F(HitEffectsTest, RequirementsAboveTwoTo24AreComparedUnrounded) {
    // Floats in this range are 2 apart, so 16777219 lies midway between 16777218 and 16777220 and
    // the tie rounds up to the latter. Compared as a float, the requirement would equal the skill,
    // and "more than" would fail. The skill itself, 16777220, is held exactly.
    constexpr int32_t requirement = 16777219;
    // A gain of 5 would lift the skill past the rounded requirement too, and the test could no
    // longer tell the two comparisons apart.
    settings.skillGainRate = 0;
    settings.uppercutSkillRequirement = requirement;
    settings.powerAttackSkillRequirement = requirement;
    settings.rearShieldDisarmSkillRequirement = requirement;
    settings.rearWeaponDisarmSkillRequirement = requirement;
    settings.sideAttackSkillRequirement = requirement;
    EveryMoveScene(16777220.0f);
    Apply();
    // Five requirements give six effects, since the uppercut both costs stamina and pushes. A
    // requirement that got rounded would show as its own effect missing.
    EXPECT_EQ(Effects(), (Strings{"Actor.DamageActorValue(player, \"stamina\", 80)",
                                  "ObjectReference.PushActorAway(player, Bandit, 4)",
                                  "ObjectReference.KnockAreaEffect(player, 1, 80)",
                                  "ObjectReference.DropObject(Bandit, Buckler, 1)",
                                  "ObjectReference.DropObject(Bandit, Iron Sword, 1)",
                                  "Actor.DamageActorValue(Bandit, \"health\", 10)"}));
}

// One move at a time: a base scene in which the move happens, a change, and
// the effects that follow. No skill is gained unless a case says so, so the
// skill a case sets is the one the move reads.
struct MoveCase {
    const char* name;
    // A plain function pointer, so a case's lambda cannot capture anything. Whatever it needs,
    // such as item handles or settings, has to come in through the Scene.
    SceneSetUp change;
    // Compared in order and in full. An empty list means the blow changed nothing in the world
    // beyond the skill.
    Strings effects;
};
// GoogleTest finds this by argument type and prints the case name in a failure, where it would
// otherwise dump the struct's bytes.
void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }

// Shared body for the four move suites. Each derived class supplies a base scene in which its move
// happens, and each case alters one aspect of it.
class MoveTest : public HitEffectsTest, public ::testing::WithParamInterface<MoveCase> {
protected:
    // The order matters: the gain is switched off first, then the base scene is laid out, then the
    // case's change is applied. The change can thus override either of them, as the side attack
    // cases do when they set the gain back to 5.
    void RunCase(SceneSetUp base) {
        Scene scene = TheScene();
        settings.skillGainRate = 0;
        base(scene);
        GetParam().change(scene);
        Apply();
        // Holds for cases without effects too: the latch records that the blow landed, not that a
        // move followed.
        EXPECT_TRUE(hitLatched);
        EXPECT_EQ(Effects(), GetParam().effects);
    }
};

// Uppercut: skill 30 is past its requirement only; sneaking, stamina, a
// staggered foe with 40 health (the cost is 80, more than the stamina).
class UppercutTest : public MoveTest {};

// With skill 30 the other moves' requirements stay unmet, so any effect seen comes from the
// uppercut.
TEST_P(UppercutTest, Effects) {
    RunCase([](Scene& s) {
        s.Skill(30.0f);
        s.player.sneaking = true;
        s.player.values["stamina"] = 50.0f;
        s.bandit.staggered = 1.0;
    });
}

// The two staggered outcomes cost the same and differ only in the push, 4 against 10. A wrong
// choice of strength therefore shows in the last argument.
const Strings staggeredWeak = {"Actor.DamageActorValue(player, \"stamina\", 80)",
                               "ObjectReference.PushActorAway(player, Bandit, 4)"};
const Strings staggeredStrong = {"Actor.DamageActorValue(player, \"stamina\", 80)",
                                 "ObjectReference.PushActorAway(player, Bandit, 10)"};
// A foe who is not staggered but has no health left is pushed at the weak strength, and no stamina
// is taken.
const Strings killingBlow = {"ObjectReference.PushActorAway(player, Bandit, 4)"};

// Bounds are strict for skill and stamina, so 25 and 0 fail and the next float passes. Half health
// itself still counts as strong. Not-a-number goes different ways: as a blocking or stagger answer
// it counts as yes, while as a health fraction it is neither "at most half" nor "at most zero".
INSTANTIATE_TEST_SUITE_P(
    Uppercut, UppercutTest,
    ::testing::Values(
        MoveCase{"Staggered", [](Scene&) {}, staggeredWeak},
        MoveCase{"SkillAtRequirement", [](Scene& s) { s.Skill(25.0f); }, {}},
        MoveCase{"SkillJustAbove", [](Scene& s) { s.Skill(Above(25.0f)); }, staggeredWeak},
        MoveCase{"NotSneaking", [](Scene& s) { s.player.sneaking = false; }, {}},
        MoveCase{"StaminaZero", [](Scene& s) { s.player.values["stamina"] = 0.0f; }, {}},
        MoveCase{"StaminaJustAbove", [](Scene& s) { s.player.values["stamina"] = Above(0.0f); },
                 staggeredWeak},
        MoveCase{"Blocking", [](Scene& s) { s.bandit.blocking = 1.0; }, {}},
        MoveCase{"BlockingNotANumber", [](Scene& s) { s.bandit.blocking = notANumber; }, {}},
        MoveCase{"BlockingStopsTheKillingBlow",
                 [](Scene& s) {
                     // Without the block this would be the killing blow below, so the empty result
                     // shows that blocking is checked ahead of both outcomes.
                     s.bandit.blocking = 1.0;
                     s.bandit.staggered = 0.0;
                     s.HealthFraction(0.0f);
                 },
                 {}},
        MoveCase{"HalfHealthIsStrong", [](Scene& s) { s.HealthFraction(0.5f); }, staggeredStrong},
        MoveCase{"AboveHalfIsWeak", [](Scene& s) { s.HealthFraction(Above(0.5f)); }, staggeredWeak},
        MoveCase{"ZeroHealthStaggeredIsStrong", [](Scene& s) { s.HealthFraction(0.0f); },
                 staggeredStrong},
        MoveCase{"HealthNotANumberIsWeak", [](Scene& s) { s.HealthFraction(notANumberF); },
                 staggeredWeak},
        MoveCase{"StaggerNotANumberCountsAsStaggered",
                 [](Scene& s) { s.bandit.staggered = notANumber; }, staggeredWeak},
        MoveCase{"KillingBlow",
                 [](Scene& s) {
                     s.bandit.staggered = 0.0;
                     s.HealthFraction(0.0f);
                 },
                 killingBlow},
        MoveCase{"KillingBlowBelowZero",
                 [](Scene& s) {
                     // The killing check is "zero or less", not "equal to zero".
                     s.bandit.staggered = 0.0;
                     s.HealthFraction(-0.25f);
                 },
                 killingBlow},
        MoveCase{"NotStaggeredAlive",
                 [](Scene& s) {
                     // One float step above zero is still alive, and an unstaggered living foe is
                     // not thrown.
                     s.bandit.staggered = 0.0;
                     s.HealthFraction(Above(0.0f));
                 },
                 {}},
        MoveCase{"NotStaggeredHealthNotANumber",
                 [](Scene& s) {
                     // Not-a-number is not "zero or less", so the foe is treated as alive and
                     // nothing happens.
                     s.bandit.staggered = 0.0;
                     s.HealthFraction(notANumberF);
                 },
                 {}}),
    RulesTest::CaseName<MoveCase>);

// Power attack: skill 55 passes it (and the side attack, which the heading
// of 0 keeps shut); the foe has a drawn sword and no shield.
class PowerAttackTest : public MoveTest {};

// Skill 55 also passes the uppercut's 25, but the player is not sneaking, so that move adds
// nothing. The rear disarm is shut by its requirement of 60.
TEST_P(PowerAttackTest, Effects) {
    RunCase([](Scene& s) {
        s.Skill(55.0f);
        s.player.powerAttacking = 1.0;
        s.bandit.weaponDrawn = true;
        s.bandit.weapon = s.sword;
        s.Heading(0.0f);
    });
}

const std::string knock = "ObjectReference.KnockAreaEffect(player, 1, 80)";
// The power attack unequips a weapon while the rear disarm drops it, so the call name alone tells
// which move took it.
const std::string unequipSword = "Actor.UnequipItem(Bandit, Iron Sword, false, false)";
const std::string unequipDagger = "Actor.UnequipItem(Bandit, Dagger, false, false)";

// The weapon is taken before the area is knocked. It is taken when the foe has no shield or is
// blocking with one; a shield that is carried but not raised leaves the weapon in hand. The health
// fraction must be above zero, so not-a-number closes this move, while a not-a-number power attack
// answer counts as yes.
INSTANTIATE_TEST_SUITE_P(
    PowerAttack, PowerAttackTest,
    ::testing::Values(
        MoveCase{"NoShieldDisarms", [](Scene&) {}, {unequipSword, knock}},
        MoveCase{"SkillAtRequirement", [](Scene& s) { s.Skill(50.0f); }, {}},
        MoveCase{"NotPowerAttacking", [](Scene& s) { s.player.powerAttacking = 0.0; }, {}},
        MoveCase{"PowerAttackingNotANumber",
                 [](Scene& s) { s.player.powerAttacking = notANumber; },
                 {unequipSword, knock}},
        MoveCase{"HealthZero", [](Scene& s) { s.HealthFraction(0.0f); }, {}},
        MoveCase{"HealthNotANumber", [](Scene& s) { s.HealthFraction(notANumberF); }, {}},
        MoveCase{"HealthJustAboveZero",
                 [](Scene& s) { s.HealthFraction(Above(0.0f)); },
                 {unequipSword, knock}},
        MoveCase{"ShieldNotBlocking", [](Scene& s) { s.bandit.shield = s.shield; }, {knock}},
        MoveCase{"ShieldBlocking",
                 [](Scene& s) {
                     s.bandit.shield = s.shield;
                     s.bandit.blocking = 1.0;
                 },
                 {unequipSword, knock}},
        MoveCase{"OnlyTheOtherHandsWeapon",
                 [](Scene& s) {
                     // With the main weapon gone, the move falls back to the one in the other
                     // hand. The next case holds both and shows that the fallback is skipped once
                     // a weapon is found.
                     s.bandit.weapon = 0;
                     s.bandit.leftWeapon = s.dagger;
                 },
                 {unequipDagger, knock}},
        MoveCase{"AtMostOneWeapon",
                 [](Scene& s) { s.bandit.leftWeapon = s.dagger; },
                 {unequipSword, knock}},
        MoveCase{"NoWeapon", [](Scene& s) { s.bandit.weapon = 0; }, {knock}},
        MoveCase{"WeaponNotDrawn", [](Scene& s) { s.bandit.weaponDrawn = false; }, {knock}}),
    RulesTest::CaseName<MoveCase>);

// The uppercut can ask IsBlocking as well, but only after its sneaking check, which this player
// fails. An empty list therefore speaks for the power attack alone.
TEST_F(HitEffectsTest, PowerAttackAsksIsBlockingOnlyWhenAShieldIsFound) {
    Scene scene = TheScene();
    scene.Skill(55.0f);
    scene.player.powerAttacking = 1.0;
    scene.bandit.weaponDrawn = true;
    scene.bandit.blocking = 1.0;
    Apply();
    EXPECT_TRUE(RulesTest::CallsNamed("IsBlocking").empty());
}

// Rear disarm: a power attack from behind by skill 80, with the foe's health
// fraction 0 (which rules out the power attack itself) and a side attack
// requirement out of reach; the foe holds a shield and a sword.
class RearDisarmTest : public MoveTest {};

TEST_P(RearDisarmTest, Effects) {
    RunCase([](Scene& s) {
        s.Skill(80.0f);
        s.player.powerAttacking = 1.0;
        // A heading of 170 lies past the side window too. Without this, skill 80 would also land
        // the side attack, and its damage would join every expected list.
        s.settings.sideAttackSkillRequirement = 1000;
        s.HealthFraction(0.0f);
        s.bandit.weaponDrawn = true;
        s.bandit.shield = s.shield;
        s.bandit.weapon = s.sword;
        s.Heading(170.0f);
    });
}

const std::string dropShield = "ObjectReference.DropObject(Bandit, Buckler, 1)";
const std::string dropSword = "ObjectReference.DropObject(Bandit, Iron Sword, 1)";

// Both window edges are exclusive, and a not-a-number heading passes neither bound. The shield and
// the weapon have separate requirements: skill 70 is above 60 but not above 75, so only the shield
// falls. The drawn weapon check guards both drops, whereas a missing shield does not hold back the
// sword.
INSTANTIATE_TEST_SUITE_P(
    RearDisarm, RearDisarmTest,
    ::testing::Values(
        MoveCase{"BothDrops", [](Scene&) {}, {dropShield, dropSword}},
        MoveCase{"AtTheRearWindow", [](Scene& s) { s.Heading(rearWindow); }, {}},
        MoveCase{"AtMinusTheRearWindow", [](Scene& s) { s.Heading(-rearWindow); }, {}},
        MoveCase{"JustBeyondTheRearWindow",
                 [](Scene& s) { s.Heading(Above(rearWindow)); },
                 {dropShield, dropSword}},
        MoveCase{"JustBeyondMinusTheRearWindow",
                 [](Scene& s) { s.Heading(Below(-rearWindow)); },
                 {dropShield, dropSword}},
        MoveCase{"HeadingNotANumber", [](Scene& s) { s.Heading(notANumberF); }, {}},
        MoveCase{"NotPowerAttacking", [](Scene& s) { s.player.powerAttacking = 0.0; }, {}},
        MoveCase{"WeaponNotDrawnKeepsTheShieldToo",
                 [](Scene& s) { s.bandit.weaponDrawn = false; },
                 {}},
        MoveCase{"SkillAtShieldRequirement", [](Scene& s) { s.Skill(60.0f); }, {}},
        MoveCase{"SkillBetweenRequirements", [](Scene& s) { s.Skill(70.0f); }, {dropShield}},
        MoveCase{"SkillAtWeaponRequirement", [](Scene& s) { s.Skill(75.0f); }, {dropShield}},
        MoveCase{"OtherHandsWeaponStays",
                 [](Scene& s) {
                     // The rear disarm asks for one hand's weapon only, so unlike the power attack
                     // it has no fallback to the dagger.
                     s.bandit.weapon = 0;
                     s.bandit.leftWeapon = s.dagger;
                 },
                 {dropShield}},
        MoveCase{"NoShield", [](Scene& s) { s.bandit.shield = 0; }, {dropSword}},
        MoveCase{"PowerAttackRequirementPlaysNoPart",
                 [](Scene& s) {
                     // Health goes back to 0.8 so that the requirement of 1000 is the one thing
                     // keeping the power attack out. Both drops still happen, so the rear disarm
                     // does not depend on that setting.
                     s.settings.powerAttackSkillRequirement = 1000;
                     s.HealthFraction(0.8f);
                 },
                 {dropShield, dropSword}}),
    RulesTest::CaseName<MoveCase>);

// Side attack: skill 45 passes it alone; the foe sees the player at 80 degrees.
class SideAttackTest : public MoveTest {};

// The uppercut's requirement of 25 lies below 45 as well, but it needs a sneaking player and this
// one stands.
TEST_P(SideAttackTest, Effects) {
    RunCase([](Scene& s) {
        s.Skill(45.0f);
        s.Heading(80.0f);
    });
}

const Strings sideDamage = {"Actor.DamageActorValue(Bandit, \"health\", 10)"};

// The side window has no outer limit: a blow from straight behind, at 180, counts as well. Both
// edges are exclusive.
INSTANTIATE_TEST_SUITE_P(
    SideAttack, SideAttackTest,
    ::testing::Values(
        MoveCase{"FromTheSide", [](Scene&) {}, sideDamage},
        MoveCase{"AtTheSideWindow", [](Scene& s) { s.Heading(sideWindow); }, {}},
        MoveCase{"AtMinusTheSideWindow", [](Scene& s) { s.Heading(-sideWindow); }, {}},
        MoveCase{"JustBeyondTheSideWindow", [](Scene& s) { s.Heading(Above(sideWindow)); },
                 sideDamage},
        MoveCase{"JustBeyondMinusTheSideWindow", [](Scene& s) { s.Heading(Below(-sideWindow)); },
                 sideDamage},
        MoveCase{"FromBehind", [](Scene& s) { s.Heading(180.0f); }, sideDamage},
        MoveCase{"HeadingNotANumber", [](Scene& s) { s.Heading(notANumberF); }, {}},
        MoveCase{"SkillAtRequirement", [](Scene& s) { s.Skill(40.0f); }, {}},
        // 38 + this blow's gain of 5 passes 40: the skill is read after the gain.
        MoveCase{"GainOfThisBlowCounts",
                 [](Scene& s) {
                     s.Skill(38.0f);
                     s.settings.skillGainRate = 5;
                 },
                 sideDamage},
        MoveCase{"GainJustShortOfRequirement",
                 [](Scene& s) {
                     // One float step under 35, plus 5, is one step under 40. Both numbers lie
                     // between 32 and 64, where floats are equally spaced, so the sum is exact and
                     // does not round up to 40.
                     s.Skill(Below(35.0f));
                     s.settings.skillGainRate = 5;
                 },
                 {}}),
    RulesTest::CaseName<MoveCase>);

// Each window reads the angle for its first bound, and once more only when
// that bound does not hold: rear disarm first, then the side attack.
struct WindowReadCase {
    const char* name;
    float heading;
    // Total over both windows: at 100 the rear window fails both bounds, which takes 2 reads, and
    // the side window holds on its first, which makes 3.
    size_t reads;
};
void PrintTo(const WindowReadCase& c, std::ostream* out) { *out << c.name; }

class WindowReadTest : public HitEffectsTest,
                       public ::testing::WithParamInterface<WindowReadCase> {};

// The power attack and the drawn weapon are needed because the rear disarm checks them before the
// angle. Skill 80 gets the side attack as far as its own window.
TEST_P(WindowReadTest, SecondBoundIsReadOnlyWhenTheFirstFails) {
    Scene scene = TheScene();
    scene.Skill(80.0f);
    scene.player.powerAttacking = 1.0;
    scene.bandit.weaponDrawn = true;
    scene.Heading(GetParam().heading);
    Apply();
    EXPECT_EQ(RulesTest::CallsNamed("ObjectReference.GetHeadingAngle").size(), GetParam().reads);
}

INSTANTIATE_TEST_SUITE_P(Headings, WindowReadTest,
                         ::testing::Values(WindowReadCase{"BehindOnTheRight", 170.0f, 2},
                                           WindowReadCase{"BehindOnTheLeft", -170.0f, 4},
                                           WindowReadCase{"RightSideOnly", 100.0f, 3},
                                           WindowReadCase{"Ahead", 0.0f, 4}),
                         RulesTest::CaseName<WindowReadCase>);
