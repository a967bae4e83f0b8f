// The script as the engine runs it: start-up, the shape of each kind of pass,
// the recalibration trigger and the latch over several passes.
#include <cmath>
#include <limits>

#include "tests/rules/MainLoopFixture.h"
#include "tests/support/ImportPatch.h"

using RulesTest::Briefs;
using RulesTest::CallsNamed;
using RulesTest::IniText;
using Strings = std::vector<std::string>;

namespace {

// Not-a-number compares unequal to everything, itself included. The latch and trigger cases below
// rest on that.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr float notANumberF = std::numeric_limits<float>::quiet_NaN();

// The skill name's engine string is made right before the read and freed right after it, before
// anything else is called. This list includes the string calls, so it is compared with
// Briefs(pass, true).
const Strings idlePass = {
    "Game.GetPlayer()",
    "BSString_Create(\"oneHanded\")",
    "Actor.GetActorValue(player, \"oneHanded\")",
    "BSString_Free",
    "Actor.IsInCombat(player)",
    "WaitMs(0)",
};

}  // namespace

// No key is down and the skill stays at zero, so nothing asks for a recalibration and every pass
// after the notification has the idle shape.
TEST_F(MainLoopTest, StartNotificationComesOnceBeforeTheFirstPassThenPassesIdle) {
    RulesTest::StartCapturingDebugOutput();
    StartMain(IniText({{"calibrateKey", "112"}}));
    RunPasses(3);

    // The notification belongs to the log of pass 0, ahead of that pass's own calls, so the
    // expected list is this prefix plus an idle pass.
    Strings firstPass = {"BSString_Create(\"[Brawlrune] active\")",
                         "Debug.Notification(\"[Brawlrune] active\")", "BSString_Free"};
    firstPass.insert(firstPass.end(), idlePass.begin(), idlePass.end());
    EXPECT_EQ(Briefs(0, true), firstPass);
    EXPECT_EQ(Briefs(1, true), idlePass);
    EXPECT_EQ(Briefs(2, true), idlePass);
    EXPECT_EQ(RulesTest::CapturedDebugOutput(), Strings{"[Brawlrune] active"});
    // Sent to the debugger right before the engine string of the notification is made.
    EXPECT_EQ(RulesTest::CapturedDebugOutputLogSizes(), std::vector<size_t>{0});
    ASSERT_FALSE(Sim::State().log.empty());
    EXPECT_EQ(RulesTest::Brief(Sim::State().log[0]), "BSString_Create(\"[Brawlrune] active\")");
}

namespace {

// Each GetKeyState call of the script: the key, and how many engine calls the
// log held then.
struct KeyRead {
    // GetKeyState is a Windows call and leaves no entry in the engine log. The log's size at that
    // moment places it: entry logSize - 1 came just before the read and entry logSize just after.
    int key;
    size_t logSize;
};

// File-level state, because the replacement is a bare function pointer that cannot carry any
// context.
std::vector<KeyRead> keyReads;
using KeyStateFunction = SHORT(WINAPI*)(int);
KeyStateFunction realKeyState = nullptr;

// Notes the read and passes it on to the real function, so the script still sees the keys the test
// holds down.
SHORT WINAPI RecordKeyRead(int key) {
    keyReads.push_back({key, Sim::State().log.size()});
    return realKeyState(key);
}

}  // namespace

// Player, skill, then key, on every pass: the pass whose skill changed (the
// first), the quiet one, and those with the key held.
TEST_F(MainLoopTest, EachPassReadsTheKeyOnceRightAfterTheSkill) {
    // Redirects the import for the length of this test. The script must not run before
    // realKeyState is set below, since the recorder calls through it.
    TestSupport::ImportPatch patch("USER32.dll", "GetKeyState",
                                   reinterpret_cast<void*>(RecordKeyRead));
    ASSERT_NE(patch.original(), nullptr) << "the program imports no GetKeyState";
    realKeyState = reinterpret_cast<KeyStateFunction>(patch.original());
    // The list outlives a test, so reads from an earlier run in the same process are dropped
    // first.
    keyReads.clear();
    // Differs from the zero the script starts with, which makes the first pass the one that
    // recalibrates.
    Player().values["oneHanded"] = 30.0f;
    // 368 is 256 + 112, and the reads below are expected to ask for key 112.
    StartMain(IniText({{"calibrateKey", "368"}}));
    RunPasses(4, [](int pass) {
        // Stays down once set, so passes 2 and 3 both run with the key held.
        if (pass == 2) RulesTest::SetKeysDown({112});
    });

    const auto& log = Sim::State().log;
    // One read for each of the four passes. The loop below relies on it, because it takes the
    // index of a read as its pass number.
    ASSERT_EQ(keyReads.size(), 4u);
    for (size_t pass = 0; pass < keyReads.size(); ++pass) {
        SCOPED_TRACE("pass " + std::to_string(pass));
        const KeyRead& read = keyReads[pass];
        EXPECT_EQ(read.key, 112);
        // Two entries before the read and one after it must exist for the indexing that follows.
        ASSERT_GE(read.logSize, 2u);
        ASSERT_LT(read.logSize, log.size());
        EXPECT_EQ(RulesTest::Brief(log[read.logSize - 2]),
                  "Actor.GetActorValue(player, \"oneHanded\")");
        EXPECT_EQ(RulesTest::Brief(log[read.logSize - 1]), "BSString_Free");
        // The next engine call carries the same pass number, so the read fell inside that pass and
        // not in the gap between two.
        EXPECT_EQ(log[read.logSize].pass, int(pass));
    }
}

// What one pass calls, from its head to its WaitMs(0), for each way it can go.
struct PassShape {
    const char* name;
    // Runs before the script starts, so the very first pass already sees the changed world.
    void (*setUp)(Sim::World& world);
    Strings calls;  // engine string calls left out
};
void PrintTo(const PassShape& c, std::ostream* out) { *out << c.name; }

class PassShapeTest : public MainLoopTest, public ::testing::WithParamInterface<PassShape> {};

// The comparison covers the whole pass, so an extra, missing or reordered call fails the case.
TEST_P(PassShapeTest, CallsExactlyThis) {
    GetParam().setUp(World());
    StartMain(IniText({{"calibrateKey", "112"}}));
    RunPasses(1);
    Strings calls = Briefs(0);
    ASSERT_FALSE(calls.empty());
    calls.erase(calls.begin());  // the start notification
    EXPECT_EQ(calls, GetParam().calls);
}

const Strings headOfPass = {"Game.GetPlayer()", "Actor.GetActorValue(player, \"oneHanded\")"};
// Both hands are read even if the first already rules the blow out, as the HandNotAccepted case
// shows. Must stay defined above searchHead, which copies it during static initialisation; objects
// in one file are initialised in the order of their definitions.
const Strings inCombatHead = {"Game.GetPlayer()", "Actor.GetActorValue(player, \"oneHanded\")",
                              "Actor.IsInCombat(player)", "Actor.GetEquippedItemType(player, 0)",
                              "Actor.GetEquippedItemType(player, 1)"};

Strings Join(const Strings& head, const Strings& tail) {
    Strings all = head;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
}

// A blow with the latch clear: the attack state, then the seven position reads.
const Strings searchHead =
    Join(inCombatHead,
         {"GetAttackState(player)", "ObjectReference.GetPositionX(player)",
          "ObjectReference.GetPositionY(player)", "ObjectReference.GetPositionZ(player)",
          "ObjectReference.GetPositionX(player)", "ObjectReference.GetPositionX(player)",
          "ObjectReference.GetPositionY(player)", "ObjectReference.GetPositionY(player)"});

// Each shape goes one step further than the last. Recalibration is the exception: it inserts its
// calls and a wait of 1000 ms after the skill read, then the same pass carries on to the combat
// check. The closing WaitMs(0) is there in every shape.
INSTANTIATE_TEST_SUITE_P(
    Passes, PassShapeTest,
    ::testing::Values(
        PassShape{"Idle", [](Sim::World&) {},
                  Join(headOfPass, {"Actor.IsInCombat(player)", "WaitMs(0)"})},
        PassShape{"Recalibration", [](Sim::World& w) { w.Player().values["oneHanded"] = 42.0f; },
                  Join(headOfPass,
                       {"Game.GetForm(0x00058210)", "Actor.HasPerk(player, form 0x00058210)",
                        "Console(\"setgs fCombatSneakHandMult 3\")", "Game.GetForm(0x00079343)",
                        "Actor.HasPerk(player, form 0x00079343)", "Game.GetForm(0x0010C4E7)",
                        "Actor.HasMagicEffect(player, form 0x0010C4E7)",
                        "Actor.SetActorValue(player, \"unarmedDamage\", 0)", "WaitMs(1000)",
                        "Actor.IsInCombat(player)", "WaitMs(0)"})},
        PassShape{"HandNotAccepted",
                  [](Sim::World& w) {
                      w.Player().inCombat = true;
                      // Type 1 in this hand is refused, so the pass stops before it asks for the
                      // attack state.
                      w.Player().itemType[0] = 1;
                  },
                  Join(inCombatHead, {"WaitMs(0)"})},
        PassShape{"NoBlow",
                  [](Sim::World& w) {
                      w.Player().inCombat = true;
                      // An attack state of 2 is no blow, while the 3 used in the next cases is.
                      // The search does not start here.
                      w.Player().attackState = 2.0;
                  },
                  Join(inCombatHead, {"GetAttackState(player)", "WaitMs(0)"})},
        PassShape{"BlowStrikesNobody",
                  [](Sim::World& w) {
                      // Three different coordinates make a mixed-up axis visible. The probes lie
                      // 80 to either side of the player: x gives 10 + 80 = 90 and 10 - 80 = -70
                      // with radius 78, y gives 20 + 80 = 100 and 20 - 80 = -60 with radius 75,
                      // and z stays 30.
                      Sim::ActorState& player = w.Player();
                      player.inCombat = true;
                      player.attackState = 3.0;
                      player.x = 10.0f;
                      player.y = 20.0f;
                      player.z = 30.0f;
                  },
                  Join(searchHead, {"Game.FindClosestActor(90, 20, 30, 78)",
                                    "Game.FindClosestActor(-70, 20, 30, 78)",
                                    "Game.FindClosestActor(10, 100, 30, 75)",
                                    "Game.FindClosestActor(10, -60, 30, 75)", "WaitMs(0)"})},
        PassShape{"BlowLands",
                  [](Sim::World& w) {
                      w.Player().inCombat = true;
                      w.Player().attackState = 3.0;
                      // From the probe at (0, 80) she is 20 away, within its radius of 75; from
                      // those at (80, 0) and (-80, 0) she is about 128 away, beyond 78. The fourth
                      // probe is not tried once she is found. The skill is zero, so the moves stop
                      // at their first checks.
                      w.AddActor("Lydia").y = 100.0f;  // ahead, inside probe 3 only
                  },
                  Join(searchHead,
                       {"Game.FindClosestActor(80, 0, 0, 78)",
                        "Game.FindClosestActor(-80, 0, 0, 78)",
                        "Game.FindClosestActor(0, 80, 0, 75)",
                        "ObjectReference.GetHeadingAngle(player, Lydia)",
                        "ObjectReference.GetHeadingAngle(player, Lydia)",
                        "Actor.GetActorValuePercentage(Lydia, \"health\")",
                        "Game.AdvanceSkill(\"oneHanded\", 0)", "Game.GetForm(0x0006BBD2)",
                        "Actor.WornHasKeyword(player, form 0x0006BBD2)",
                        "Actor.GetActorValue(Lydia, \"health\")",
                        "Actor.GetActorValue(player, \"oneHanded\")",  // uppercut
                        "Actor.GetActorValue(player, \"oneHanded\")",  // power attack
                        "IsPowerAttacking(player)",                    // rear disarm
                        "Actor.GetActorValue(player, \"oneHanded\")",  // side attack
                        "WaitMs(0)"})}),
    RulesTest::CaseName<PassShape>);

// The latch over a run of passes: what each pass got to.
enum class Reached { GatesOnly, AttackState, Search, Strike };

struct LatchPass {
    // The first three fields set up the world for one pass, and the last says how far that pass
    // must get.
    bool inCombat;
    int32_t rightHandCode;
    double attackState;
    Reached reached;
};

struct LatchScenario {
    const char* name;
    bool victimAhead;  // else behind the player, outside the heading window
    std::vector<LatchPass> passes;
};
void PrintTo(const LatchScenario& c, std::ostream* out) { *out << c.name; }

class LatchTest : public MainLoopTest, public ::testing::WithParamInterface<LatchScenario> {};

// Tests the furthest stage first, because a pass that strikes has also searched and read the
// attack state. AdvanceSkill is called even for a gain of 0, so it marks a strike under the
// default settings too.
Reached WhatPassReached(int pass) {
    if (!CallsNamed("Game.AdvanceSkill", pass).empty()) return Reached::Strike;
    if (!CallsNamed("Game.FindClosestActor", pass).empty()) return Reached::Search;
    if (!CallsNamed("GetAttackState", pass).empty()) return Reached::AttackState;
    return Reached::GatesOnly;
}

TEST_P(LatchTest, EachSwingIsHandledOnce) {
    const LatchScenario& scenario = GetParam();
    // At y = -100 the foe is 20 away from the rear probe at y = -80, so the search can find him.
    // The heading window then turns him down, which gives Search and not Strike.
    World().AddActor("Bandit").y = scenario.victimAhead ? 100.0f : -100.0f;
    auto setUpPass = [&](int pass) {
        // Leaves the world as it is when there is no entry for the pass, so the vector is not read
        // past its end.
        if (pass >= int(scenario.passes.size())) return;
        const LatchPass& p = scenario.passes[size_t(pass)];
        Player().inCombat = p.inCombat;
        Player().itemType[0] = p.rightHandCode;
        Player().attackState = p.attackState;
    };
    // The callback is used from pass 1 on, so the first pass has to be set up by hand before the
    // script starts.
    setUpPass(0);
    StartMain(IniText({}));
    RunPasses(int(scenario.passes.size()), setUpPass);
    for (size_t pass = 0; pass < scenario.passes.size(); ++pass)
        EXPECT_EQ(WhatPassReached(int(pass)), scenario.passes[pass].reached) << "pass " << pass;
}

// Short names that keep the tables below readable as columns.
constexpr bool fight = true, peace = false;
using R = Reached;

// A strike sets the latch, and while it is set a pass reads the attack state and goes no further.
// Only a pass that gets to that read and finds no swing clears it, so closed gates leave it set. A
// miss does not set it, so a held swing searches again on every pass. Not-a-number counts as no
// swing.
INSTANTIATE_TEST_SUITE_P(
    Swings, LatchTest,
    ::testing::Values(LatchScenario{"HeldSwing",
                                    true,
                                    {{fight, 0, 3.0, R::Strike},
                                     {fight, 0, 3.0, R::AttackState},
                                     {fight, 0, 3.0, R::AttackState},
                                     {fight, 0, 0.0, R::AttackState},  // clears the latch
                                     {fight, 0, 3.0, R::Strike}}},
                      LatchScenario{"LatchSurvivesClosedGates",
                                    true,
                                    {{fight, 0, 3.0, R::Strike},
                                     {peace, 0, 0.0, R::GatesOnly},
                                     {fight, 1, 0.0, R::GatesOnly},
                                     {fight, 0, 3.0, R::AttackState},  // still latched
                                     {fight, 0, 0.0, R::AttackState},
                                     {fight, 0, 3.0, R::Strike}}},
                      LatchScenario{"NotANumberClearsTheLatch",
                                    true,
                                    {{fight, 0, 3.0, R::Strike},
                                     {fight, 0, notANumber, R::AttackState},
                                     {fight, 0, 3.0, R::Strike}}},
                      LatchScenario{"MissedSwingSearchesEveryPass",
                                    false,
                                    {{fight, 0, 3.0, R::Search},
                                     {fight, 0, 3.0, R::Search},
                                     {fight, 0, 3.0, R::Search}}}),
    RulesTest::CaseName<LatchScenario>);

// The recalibration trigger, pass by pass.
struct TriggerPass {
    float skill;
    // The full set of keys held in this pass; an empty list releases those held before.
    std::vector<int> keysDown;
    bool recalibrates;
    bool otherPlayer = false;  // the game hands out another player handle
};

struct TriggerScenario {
    const char* name;
    const char* calibrateKey;  // nullptr: key absent from the file
    std::vector<TriggerPass> passes;
};
void PrintTo(const TriggerScenario& c, std::ostream* out) { *out << c.name; }

class TriggerTest : public MainLoopTest, public ::testing::WithParamInterface<TriggerScenario> {};

// A recalibration is recognised in two ways that must agree: by its extra wait and by its single
// write of the unarmed damage.
TEST_P(TriggerTest, RecalibratesExactlyWhenDue) {
    const TriggerScenario& scenario = GetParam();
    uint32_t firstPlayer = World().player;
    // Created before the script starts, so switching players later changes only the handle the
    // game hands out.
    uint32_t secondPlayer = World().AddActor("player2").handle;
    auto setUpPass = [&](int pass) {
        if (pass >= int(scenario.passes.size())) return;
        const TriggerPass& p = scenario.passes[size_t(pass)];
        // Has to come before the skill is set, because Player() looks up whichever actor this
        // handle names.
        World().player = p.otherPlayer ? secondPlayer : firstPlayer;
        Player().values["oneHanded"] = p.skill;
        RulesTest::SetKeysDown(p.keysDown);
    };
    setUpPass(0);
    RulesTest::IniLines lines;
    // Without a key in the scenario the line is left out of the file altogether, so the default
    // applies.
    if (scenario.calibrateKey) lines.push_back({"calibrateKey", scenario.calibrateKey});
    StartMain(IniText(lines));
    RunPasses(int(scenario.passes.size()), setUpPass);

    for (size_t pass = 0; pass < scenario.passes.size(); ++pass) {
        auto waits = CallsNamed("WaitMs", int(pass));
        // A recalibrating pass waits twice, 1000 ms and then the closing 0, where other passes
        // have just the closing wait.
        bool recalibrated = waits.size() == 2 && waits[0]->milliseconds == 1000;
        EXPECT_EQ(recalibrated, scenario.passes[pass].recalibrates) << "pass " << pass;
        EXPECT_EQ(CallsNamed("Actor.SetActorValue", int(pass)).size(),
                  scenario.passes[pass].recalibrates ? 1u : 0u)
            << "pass " << pass;
    }
}

// The closest float above 42. A comparison with any tolerance would miss this change.
const float justAbove42 = std::nextafter(42.0f, 100.0f);
constexpr int F1 = 112, F2 = 113;
constexpr bool yes = true, no = false;

// The script remembers the last skill it saw, starting from zero, and fires when the new one is
// unequal or the key is down. Negative zero equals zero, so it does not fire; not-a-number is
// unequal even to itself and fires every pass. The remembered skill is updated while the key is
// held too: 7 is seen with F1 down, so releasing the key at 7 fires nothing. It belongs to no
// player, so a new handle with the same 42 stays quiet.
INSTANTIATE_TEST_SUITE_P(
    Triggers, TriggerTest,
    ::testing::Values(
        TriggerScenario{"SkillZeroWaitsForAChange",
                        "112",
                        {{0.0f, {}, no}, {0.0f, {}, no}, {5.0f, {}, yes}, {5.0f, {}, no}}},
        TriggerScenario{"NegativeZeroEqualsZero", "112", {{-0.0f, {}, no}, {0.0f, {}, no}}},
        TriggerScenario{"NotANumberFiresEveryPass",
                        "112",
                        {{notANumberF, {}, yes}, {notANumberF, {}, yes}, {notANumberF, {}, yes}}},
        TriggerScenario{
            "LastBitDifferenceFires",
            "112",
            {{42.0f, {}, yes}, {justAbove42, {}, yes}, {justAbove42, {}, no}, {42.0f, {}, yes}}},
        TriggerScenario{"HeldKeyFiresEveryPassAndSkillIsStillFollowed",
                        "112",
                        {{0.0f, {F1}, yes},
                         {0.0f, {F1}, yes},
                         {7.0f, {F1}, yes},
                         {7.0f, {}, no},
                         {7.0f, {F2}, no}}},
        TriggerScenario{"KeyCode368ActsAs112",
                        "368",
                        {{0.0f, {F1}, yes}, {0.0f, {F2}, no}, {0.0f, {F1}, yes}}},
        TriggerScenario{"NoKeyConfiguredOnlySkillFires",
                        nullptr,
                        {{0.0f, {F1}, no}, {3.0f, {F1}, yes}, {3.0f, {F1}, no}}},
        TriggerScenario{
            "NewPlayerHandleResetsNothing",
            "112",
            {{42.0f, {}, yes}, {42.0f, {}, no, true}, {43.0f, {}, yes, true}, {43.0f, {}, no}}}),
    RulesTest::CaseName<TriggerScenario>);

// The skill stays at zero throughout, which leaves the key as the only possible trigger.
TEST_F(MainLoopTest, SettingsFileIsReadOnceAtStart) {
    StartMain(IniText({{"calibrateKey", "112"}}));
    RunPasses(1);
    // Rewritten after the first pass has run. Had the script read the file again, key 113 would
    // fire in pass 1 and key 112 would do nothing in pass 2; the checks expect the reverse.
    RulesTest::WriteTextFile(folder + "\\brawlrune.ini", IniText({{"calibrateKey", "113"}}));
    RulesTest::SetKeysDown({F2});
    RunPasses(1);
    RulesTest::SetKeysDown({F1});
    RunPasses(1);
    EXPECT_TRUE(CallsNamed("Actor.SetActorValue", 1).empty());
    EXPECT_EQ(CallsNamed("Actor.SetActorValue", 2).size(), 1u);
}
