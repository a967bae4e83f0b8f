// The struck-actor search, called directly with the simulated engine.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rules/BlowGeometry.h"
#include "rules/StruckActor.h"
#include "tests/rules/Support.h"

using RulesTest::Bits;
using RulesTest::CallsNamed;
using Strings = std::vector<std::string>;

namespace {
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr float notANumberF = std::numeric_limits<float>::quiet_NaN();
}  // namespace

// Starts each test with the player at attack state 3.0, the one value at which the cases below
// expect a search, so a test about hands, probes or headings need not set it.
class StruckActorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset has to come first: the player's state and the bandit's handle belong to the
        // world it creates.
        RulesTest::InstallFreshSim();
        Player().attackState = 3.0;
        bandit = World().AddActor("Bandit").handle;
    }
    // A breach recorded by the simulator fails the test even when its own expectations held.
    // ADD_FAILURE does not stop the loop, so every breach is reported.
    void TearDown() override {
        for (const std::string& breach : Sim::State().breaches) ADD_FAILURE() << breach;
    }
    Sim::World& World() { return Sim::State().world; }
    Sim::ActorState& Player() { return World().Player(); }
    // hitLatched goes in as the latch from earlier passes and may come back cleared, so a test
    // sets it before the call and reads it afterwards. A result of 0 means nobody was struck.
    uint32_t Find() { return FindStruckActor(Player().handle, hitLatched); }
    // The bandit answers the first probe, straight ahead.
    void BanditAtFirstProbe() {
        // The answer ignores the probe's centre and radius, so the player's position does not
        // matter. The heading of 0 then keeps the bandit inside the window on every read.
        World().fixedClosestActor = [this](float, float, float, float) { return bandit; };
        Player().fixedHeadingAngle[bandit] = 0.0f;
    }

    bool hitLatched = false;
    uint32_t bandit = 0;
};

struct HandCase {
    const char* name;
    int32_t code0, code1;
    bool accepted;
};
void PrintTo(const HandCase& c, std::ostream* out) { *out << c.name; }

class HandGateTest : public StruckActorTest, public ::testing::WithParamInterface<HandCase> {};

// A refused pair must leave exactly the two hand reads in the log. The second hand is therefore
// read even when the first already fails, as with codes 1 and 0, and the attack state and the
// probes are not reached.
TEST_P(HandGateTest, BothHandsReadThenTested) {
    const HandCase& c = GetParam();
    Player().itemType[0] = c.code0;
    Player().itemType[1] = c.code1;
    BanditAtFirstProbe();
    uint32_t struck = Find();
    // An accepted pair goes on to log the attack state and the probes, so the exact log is
    // compared only for refusals.
    if (c.accepted) {
        EXPECT_EQ(struck, bandit);
        return;
    }
    EXPECT_EQ(struck, 0u);
    EXPECT_EQ(RulesTest::Briefs(), (Strings{"Actor.GetEquippedItemType(player, 0)",
                                            "Actor.GetEquippedItemType(player, 1)"}));
}

// The cases fit a rule of 0 or 8 to 11 for each hand, with 7 and 12 as the nearest refused
// neighbours. Codes_9_7 passes on the first hand and fails on the second.
INSTANTIATE_TEST_SUITE_P(
    Hands, HandGateTest,
    ::testing::Values(HandCase{"Codes_0_0", 0, 0, true}, HandCase{"Codes_8_0", 8, 0, true},
                      HandCase{"Codes_0_11", 0, 11, true}, HandCase{"Codes_10_9", 10, 9, true},
                      HandCase{"Codes_1_0", 1, 0, false}, HandCase{"Codes_0_1", 0, 1, false},
                      HandCase{"Codes_9_7", 9, 7, false}, HandCase{"Codes_12_0", 12, 0, false},
                      HandCase{"Codes_minus1_0", -1, 0, false},
                      HandCase{"Codes_0_12", 0, 12, false}),
    RulesTest::CaseName<HandCase>);

struct LatchCase {
    const char* name;
    bool latchedBefore;
    double attackState;
    bool strikes;
    bool latchedAfter;
};
void PrintTo(const LatchCase& c, std::ostream* out) { *out << c.name; }

class AttackStateTest : public StruckActorTest, public ::testing::WithParamInterface<LatchCase> {};

// The attack state is read once whatever the outcome, and the player's position only when the
// search goes ahead. The Blow case also shows that a strike leaves the latch unset: the search can
// clear it but does not set it here.
TEST_P(AttackStateTest, SearchesOnlyOnAFreshBlow) {
    const LatchCase& c = GetParam();
    BanditAtFirstProbe();
    Player().attackState = c.attackState;
    hitLatched = c.latchedBefore;
    EXPECT_EQ(Find(), c.strikes ? bandit : 0u);
    EXPECT_EQ(hitLatched, c.latchedAfter);
    EXPECT_EQ(CallsNamed("GetAttackState").size(), 1u);
    EXPECT_EQ(CallsNamed("ObjectReference.GetPositionX").empty(), !c.strikes);
}

// The state must equal 3.0 exactly. The next double above 3.0 would round back to 3.0 as a float,
// so narrowing before the comparison would wrongly pass it. A set latch survives only while the
// state stays 3.0; any other value, NaN included, clears it without a strike.
INSTANTIATE_TEST_SUITE_P(
    States, AttackStateTest,
    ::testing::Values(LatchCase{"Blow", false, 3.0, true, false},
                      LatchCase{"JustBelow", false, 2.99, false, false},
                      LatchCase{"JustAbove", false, 3.01, false, false},
                      LatchCase{"NextDoubleAbove", false, std::nextafter(3.0, 4.0), false, false},
                      LatchCase{"Four", false, 4.0, false, false},
                      LatchCase{"NotANumber", false, notANumber, false, false},
                      LatchCase{"LatchedBlowContinues", true, 3.0, false, true},
                      LatchCase{"LatchedSwingOver", true, 0.0, false, false},
                      LatchCase{"LatchedPastTheBlow", true, 4.0, false, false},
                      LatchCase{"LatchedNotANumber", true, notANumber, false, false}),
    RulesTest::CaseName<LatchCase>);

// Nobody may be struck here, since an accepted candidate ends the search before the fourth probe.
// The order is fixed too: plus X, minus X, plus Y, minus Y.
TEST_F(StruckActorTest, ProbesFourCentresAroundThePlayer) {
    Player().x = 0.1f;
    Player().y = -200.25f;
    Player().z = 30.5f;
    EXPECT_EQ(Find(), 0u);
    auto probes = CallsNamed("Game.FindClosestActor");
    ASSERT_EQ(probes.size(), 4u);
    // The offset is narrowed to float before the sums, and the results are compared bit by bit, so
    // even a difference in the last place fails.
    const float offset = float(probeOffset);
    const float expected[4][4] = {{0.1f + offset, -200.25f, 30.5f, probeRadiusAlongX},
                                  {0.1f - offset, -200.25f, 30.5f, probeRadiusAlongX},
                                  {0.1f, -200.25f + offset, 30.5f, probeRadiusAlongY},
                                  {0.1f, -200.25f - offset, 30.5f, probeRadiusAlongY}};
    for (size_t probe = 0; probe < 4; ++probe)
        for (size_t arg = 0; arg < 4; ++arg)
            EXPECT_EQ(Bits(RulesTest::FloatArg(*probes[probe], arg)), Bits(expected[probe][arg]))
                << "probe " << probe + 1 << " argument " << arg;
}

// The probes with scripted answers: the candidate each probe yields (an index
// into A, B, C, D, or -1 for none) and the heading angles, in call order.
struct CandidateCase {
    const char* name;
    std::vector<int> candidates;
    // The length matters as well: it is the exact number of heading reads the case expects.
    std::vector<float> headings;
    int struck;  // index, or -1
    size_t probesMade;
};
void PrintTo(const CandidateCase& c, std::ostream* out) { *out << c.name; }

class CandidateTest : public StruckActorTest,
                      public ::testing::WithParamInterface<CandidateCase> {};

// Acceptance takes two heading reads, the first held against the upper bound and the second
// against the lower. In FirstInWindowWins, A reads 40 and is dropped after one read, then B reads
// 10 twice and is struck: two probes, three reads.
TEST_P(CandidateTest, FirstAcceptedCandidateIsStruck) {
    const CandidateCase& c = GetParam();
    uint32_t actors[4];
    for (const char* name : {"A", "B", "C", "D"})
        actors[name[0] - 'A'] = World().AddActor(name).handle;
    size_t probe = 0, heading = 0;
    World().fixedClosestActor = [&](float, float, float, float) -> uint32_t {
        int index = probe < c.candidates.size() ? c.candidates[probe] : -1;
        ++probe;
        return index < 0 ? 0u : actors[index];
    };
    World().fixedHeadingAngle = [&](uint32_t, uint32_t) {
        // A script that has run out answers 0, which lies inside the window, so a surplus read
        // would go unnoticed here. The count taken from the call log below catches it.
        return heading < c.headings.size() ? c.headings[heading++] : 0.0f;
    };
    EXPECT_EQ(Find(), c.struck < 0 ? 0u : actors[c.struck]);
    EXPECT_EQ(probe, c.probesMade);
    EXPECT_EQ(CallsNamed("ObjectReference.GetHeadingAngle").size(), c.headings.size());
    EXPECT_FALSE(hitLatched);
}

// The largest float below the window. Together with the cases at exactly plus and minus
// headingWindow, it shows that both bounds are exclusive.
const float justInside = std::nextafter(headingWindow, 0.0f);

// In AtMinusTheWindowRejected the first read passes the upper bound and only the second fails,
// hence two reads for A. NaN fails on the first read. SameActorJudgedAfresh drops A at 30 and
// strikes it on the next probe at 5, so a rejection is not remembered.
INSTANTIATE_TEST_SUITE_P(
    Candidates, CandidateTest,
    ::testing::Values(
        CandidateCase{"FirstInWindowWins", {0, 1, 2, 3}, {40.0f, 10.0f, 10.0f}, 1, 2},
        CandidateCase{"AtTheWindowRejected", {0, 1}, {headingWindow, 0.0f, 0.0f}, 1, 2},
        CandidateCase{
            "AtMinusTheWindowRejected", {0, 1}, {-headingWindow, -headingWindow, 0.0f, 0.0f}, 1, 2},
        CandidateCase{"JustInside", {0}, {justInside, justInside}, 0, 1},
        CandidateCase{"JustInsideNegative", {0}, {-justInside, -justInside}, 0, 1},
        CandidateCase{"SecondReadDecides", {0, 1}, {10.0f, -30.0f, 0.0f, 0.0f}, 1, 2},
        CandidateCase{"NotANumberRejected", {0, -1, -1, -1}, {notANumberF}, -1, 4},
        CandidateCase{"FourthProbeFinds", {-1, -1, -1, 3}, {0.0f, 0.0f}, 3, 4},
        CandidateCase{"NobodyAnywhere", {-1, -1, -1, -1}, {}, -1, 4},
        CandidateCase{"SameActorJudgedAfresh", {0, 0, 0, 0}, {30.0f, 5.0f, 5.0f}, 0, 2}),
    RulesTest::CaseName<CandidateCase>);

// The probe radii in the world's own geometry, a tenth of a unit inside and
// outside the far edge of the probe ahead of the player.
constexpr float edgeAlongX = float(probeOffset) + probeRadiusAlongX;
constexpr float edgeAlongY = float(probeOffset) + probeRadiusAlongY;
struct RadiusCase {
    const char* name;
    float playerHeading, victimX, victimY;
    bool found;
};
void PrintTo(const RadiusCase& c, std::ostream* out) { *out << c.name; }

class ProbeRadiusTest : public StruckActorTest, public ::testing::WithParamInterface<RadiusCase> {};

// No scripted answers are set, so the simulator's own distances and angles decide.
TEST_P(ProbeRadiusTest, FindsTheVictimWithinTheRadius) {
    const RadiusCase& c = GetParam();
    Player().heading = c.playerHeading;
    World().Find(bandit)->x = c.victimX;
    World().Find(bandit)->y = c.victimY;
    EXPECT_EQ(Find(), c.found ? bandit : 0u);
}

// Heading 90 faces plus X and heading 0 faces plus Y, so the victim stands straight ahead in the
// first four cases and only the distance decides. In the last case it stands behind the player.
INSTANTIATE_TEST_SUITE_P(
    Radii, ProbeRadiusTest,
    ::testing::Values(RadiusCase{"AlongXInside", 90.0f, edgeAlongX - 0.1f, 0.0f, true},
                      RadiusCase{"AlongXOutside", 90.0f, edgeAlongX + 0.1f, 0.0f, false},
                      RadiusCase{"AlongYInside", 0.0f, 0.0f, edgeAlongY - 0.1f, true},
                      RadiusCase{"AlongYOutside", 0.0f, 0.0f, edgeAlongY + 0.1f, false},
                      RadiusCase{"BehindIsNotStruck", 0.0f, 0.0f, -100.0f, false}),
    RulesTest::CaseName<RadiusCase>);
