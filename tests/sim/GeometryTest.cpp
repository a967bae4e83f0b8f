// Game.FindClosestActor and ObjectReference.GetHeadingAngle answer by the world's geometry.
#include <cmath>
#include <limits>

#include "engine/GameApi.h"
#include "tests/sim/SimFixture.h"

namespace {

// The point and radius are passed to the search as they stand. The expected actor is given by name
// because handles are handed out only when the actors are placed.
struct ClosestCase {
    const char* name;
    float x, y, z, radius;
    const char* expected;  // nullptr: none
};

// Distances are taken in three dimensions and the radius itself is included. From (0, 70, 0) b is
// 10 away and a about 42, so b wins. From (0, 0, 45) c is 15 away and a about 67, outside the
// radius of 30.
TEST_F(SimTest, FindClosestActorTakesTheNearestWithinTheRadius) {
    // player at (1000, 0, 0); a and twin at distance 50 from the origin (a has the lower
    // handle, so ties go to it), b at 60, c 60 above the origin.
    const ClosestCase cases[] = {
        {"exactly at the radius", 0, 0, 0, 50, "a"},
        {"just short of it", 0, 0, 0, 49.99f, nullptr},
        {"closest wins", 0, 0, 0, 100, "a"},
        {"nearer to b", 0, 70, 0, 100, "b"},
        {"height counts: c straight above is farther", 0, 0, 0, 55, "a"},
        {"near c up high", 0, 0, 45, 30, "c"},
        {"player included", 990, 0, 0, 78, "player"},
        {"nobody near", 500, 500, 0, 78, nullptr},
        {"zero radius on the spot", 1000, 0, 0, 0, "player"},
        {"NaN radius", 0, 0, 0, std::numeric_limits<float>::quiet_NaN(), nullptr},
    };
    for (const ClosestCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // Moves the player off the origin, where it would otherwise be the closest actor in most
        // cases.
        World().Player().x = 1000;
        Place("a", 30, 40);      // distance 50
        Place("b", 0, 60);       // distance 60
        Place("c", 0, 0, 60);    // straight up
        Place("twin", 40, -30);  // distance 50
        // Stays 0, the answer for nobody, when the case names no actor.
        uint32_t expected = 0;
        if (c.expected)
            for (const auto& [handle, actor] : World().actors)
                if (actor.name == c.expected) expected = handle;
        // A NaN radius must find nobody. Accepting on distance <= radius does that, while skipping
        // on distance > radius would let everyone through.
        uint32_t found = Game::FindClosestActor(c.x, c.y, c.z, c.radius);
        EXPECT_EQ(found, expected) << World().NameOf(found);
    }
}

TEST_F(SimTest, FixedClosestActorOverridesTheGeometry) {
    Place("a", 0, 0);
    // The function replaces the search altogether. Its 0x77 is passed on although no such actor
    // was placed, and its 0 stands although a and the player are at the very point asked about.
    World().fixedClosestActor = [](float x, float, float, float radius) {
        return x == 80.0f && radius == 78.0f ? 0x77u : 0u;
    };
    EXPECT_EQ(Game::FindClosestActor(80, 0, 0, 78), 0x77u);
    EXPECT_EQ(Game::FindClosestActor(0, 0, 0, 78), 0u);
}

struct HeadingCase {
    const char* name;
    float heading;  // of self, at the origin
    float otherX, otherY;
    float expected;
};

// Bearings run clockwise from +y, and the difference is wrapped to above -180 and up to 180. With
// heading 350 and the other at (100, 100), 45 - 350 = -305, which wraps to 55. With heading 270
// and the other at +x, 90 - 270 = -180, which has to come out as 180.
TEST_F(SimTest, HeadingAngleIsTheBearingLessTheHeading) {
    const HeadingCase cases[] = {
        {"straight ahead", 0, 0, 100, 0},
        {"to the right", 0, 100, 0, 90},
        {"to the left", 0, -100, 0, -90},
        {"behind is 180", 0, 0, -100, 180},
        {"behind from the left side of zero", 0, -0.0f, -100, 180},
        {"ahead right", 0, 100, 100, 45},
        {"facing +x, other ahead", 90, 100, 0, 0},
        {"facing +x, other at +y is left", 90, 0, 100, -90},
        {"facing -x, other at +x behind", 270, 100, 0, 180},
        {"facing -y, other at +x is left", 180, 100, 0, -90},
        {"heading past 180 wraps", 350, 100, 100, 55},
        {"negative heading", -90, 0, 100, 90},
        {"just left of behind", 0, -1, -100, -179.427061f},
    };
    for (const HeadingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        World().Player().heading = c.heading;
        uint32_t other = Place("other", c.otherX, c.otherY).handle;
        float angle = ObjectReference::GetHeadingAngle(World().player, other);
        EXPECT_NEAR(angle, c.expected, 1e-4);
        // The lower bound is excluded. The case with x = -0.0f guards this: atan2 gives -180 for a
        // negative zero, where 180 is wanted.
        EXPECT_GT(angle, -180.0f);
        EXPECT_LE(angle, 180.0f);
    }
}

TEST_F(SimTest, HeadingAngleIsRelativeToSelfNotTheOrigin) {
    Sim::ActorState& self = Place("self", 500, 500, 0, 180);
    uint32_t other = Place("other", 500, 400).handle;  // south of self, self faces south
    // The bearing is 180 and so is the heading, which leaves 0. Taken from the origin, the bearing
    // of (500, 400) would be about 51.
    EXPECT_NEAR(ObjectReference::GetHeadingAngle(self.handle, other), 0.0f, 1e-4);
    EXPECT_NEAR(ObjectReference::GetHeadingAngle(other, self.handle), 0.0f, 1e-4);
}

TEST_F(SimTest, FixedHeadingAnglesOverrideTheGeometry) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    uint32_t a = Place("a", 0, 100).handle;
    uint32_t b = Place("b", 100, 0).handle;
    uint32_t self = World().player;
    // Captures by copy, so the function keeps its own handles. It is asked for every pair that has
    // no fixed angle of the actor's own.
    World().fixedHeadingAngle = [=](uint32_t from, uint32_t to) {
        return from == self && to == b ? 123.0f : -5.0f;
    };
    EXPECT_EQ(ObjectReference::GetHeadingAngle(self, b), 123.0f);
    EXPECT_EQ(ObjectReference::GetHeadingAngle(self, a), -5.0f);

    // The actor's own fixed angle wins over the world's, NaN included.
    World().Player().fixedHeadingAngle[a] = nan;
    // NaN is unequal to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(ObjectReference::GetHeadingAngle(self, a)));
    EXPECT_EQ(ObjectReference::GetHeadingAngle(self, b), 123.0f);
}

// A handle of nobody gives 0 or false and is not a breach, so a caller may ask about an actor that
// does not exist.
TEST_F(SimTest, UnknownHandlesAnswerNothing) {
    EXPECT_EQ(ObjectReference::GetHeadingAngle(World().player, 0x999), 0.0f);
    EXPECT_EQ(ObjectReference::GetPositionX(0x999), 0.0f);
    EXPECT_EQ(Actor::GetActorValue(0x999, "health"), 0.0f);
    EXPECT_FALSE(Actor::IsInCombat(0));
    EXPECT_EQ(Breaches(), "");
}

}  // namespace
