// Condition functions go straight to Obscriptcall; the block is not touched
// and the double comes back unchanged.
#include "engine/EngineExports.h"
#include "engine/GameApi.h"

double GetAttackState(uint32_t reference) {
    return EngineExports.Obscriptcall("GetAttackState", reference, 0, 0);
}

double IsBlocking(uint32_t reference) {
    return EngineExports.Obscriptcall("IsBlocking", reference, 0, 0);
}

double IsStaggered(uint32_t reference) {
    return EngineExports.Obscriptcall("IsStaggered", reference, 0, 0);
}

double IsPowerAttacking(uint32_t reference) {
    return EngineExports.Obscriptcall("IsPowerAttacking", reference, 0, 0);
}
