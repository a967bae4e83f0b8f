/*
 * Wraps game functions that have no object to be called on: each passes 0 as the self word and
 * goes through the shared call block.
 */
#include "engine/CallShapes.h"
#include "engine/EngineExports.h"
#include "engine/GameApi.h"

namespace Game {

uint32_t GetPlayer() { return CallWordFromNone("Game", "GetPlayer", 0); }

uint32_t GetForm(int32_t formId) {
    // The cast keeps the bits, so an id of 0x80000000 or above, negative as int32_t, arrives
    // unchanged.
    return CallWordFromWord("Game", "GetForm", 0, static_cast<uint32_t>(formId));
}

uint32_t FindClosestActor(float x, float y, float z, float radius) {
    return CallWordFromFloat4("Game", "FindClosestActor", 0, x, y, z, radius);
}

void AdvanceSkill(const char* skill, float amount) {
    uint32_t skillString = EngineExports.BSString_Create(skill);
    CallWordFromWordFloat("Game", "AdvanceSkill", 0, WordFromStringHandle(&skillString), amount);
    EngineExports.BSString_Free(skillString);
}

}  // namespace Game
