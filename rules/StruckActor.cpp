/*
 * Decides whether the player is landing a blow in this pass and which actor it meets. Cheap checks
 * of hands, latch and attack state come first, and only a fresh blow leads to the four probes. The
 * latch is shared with the caller: this code only clears it, and the hit effects set it.
 */
#include "rules/StruckActor.h"

#include "engine/GameApi.h"
#include "rules/BlowGeometry.h"
#include "rules/Single.h"

namespace {

constexpr int32_t rightHand = 0;
constexpr int32_t leftHand = 1;
constexpr int32_t bareHandItemType = 0;
constexpr int32_t lowestAcceptedItemType = 8;
constexpr int32_t highestAcceptedItemType = 11;

constexpr double blowAttackState = 3.0;

// Accepts 0 and 8 to 11, both ends included; 1 to 7 are refused.
bool IsAcceptedItemType(int32_t code) {
    return code == bareHandItemType ||
           (code >= lowestAcceptedItemType && code <= highestAcceptedItemType);
}

bool BothHandsAccepted(uint32_t player) {
    int32_t code0 = Actor::GetEquippedItemType(player, rightHand);
    int32_t code1 = Actor::GetEquippedItemType(player, leftHand);
    if (!IsAcceptedItemType(code0)) return false;
    if (!IsAcceptedItemType(code1)) return false;
    return true;
}

// A NaN attack state is no blow.
bool IsLandingBlow(uint32_t player) { return GetAttackState(player) == blowAttackState; }

// A NaN heading fails both bounds.
bool LiesAhead(uint32_t player, uint32_t candidate) {
    return ObjectReference::GetHeadingAngle(player, candidate) < headingWindow &&
           ObjectReference::GetHeadingAngle(player, candidate) > -headingWindow;
}

// Only the closest actor of the circle is considered: if it lies outside the heading window the
// probe gives 0, even when another actor in the circle lies ahead.
uint32_t Probe(uint32_t player, float x, float y, float z, float radius) {
    uint32_t candidate = Game::FindClosestActor(x, y, z, radius);
    if (candidate == 0) return 0;
    if (!LiesAhead(player, candidate)) return 0;
    return candidate;
}

uint32_t SearchAroundPlayer(uint32_t player) {
    float x = ObjectReference::GetPositionX(player);
    float y = ObjectReference::GetPositionY(player);
    float z = ObjectReference::GetPositionZ(player);
    // With the player at x 1000 the centres are 1080 and 920. The radius of 78 is less than the
    // offset, so the player's own position stays outside the circles.
    float xPlus = Rounded(AsDouble(ObjectReference::GetPositionX(player)) + probeOffset);
    float xMinus = Rounded(AsDouble(ObjectReference::GetPositionX(player)) - probeOffset);
    float yPlus = Rounded(AsDouble(ObjectReference::GetPositionY(player)) + probeOffset);
    float yMinus = Rounded(AsDouble(ObjectReference::GetPositionY(player)) - probeOffset);

    // The first probe that finds someone wins and the later ones are skipped, so the order decides
    // between several candidates.
    uint32_t struck = Probe(player, xPlus, y, z, probeRadiusAlongX);
    if (struck == 0) struck = Probe(player, xMinus, y, z, probeRadiusAlongX);
    if (struck == 0) struck = Probe(player, x, yPlus, z, probeRadiusAlongY);
    if (struck == 0) struck = Probe(player, x, yMinus, z, probeRadiusAlongY);
    return struck;
}

}  // namespace

uint32_t FindStruckActor(uint32_t player, bool& hitLatched) {
    // Comes before the latch, so the latch stays as it is while a hand holds a refused item.
    if (!BothHandsAccepted(player)) return 0;
    if (hitLatched) {
        // The pass that clears the latch still returns 0; a new blow is found in a later pass at
        // the earliest.
        if (!IsLandingBlow(player)) hitLatched = false;
        return 0;
    }
    if (!IsLandingBlow(player)) return 0;
    return SearchAroundPlayer(player);
}
