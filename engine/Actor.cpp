/*
 * Turns operations on an actor into native calls by class and function name, each through the call
 * shape that matches its argument and result kinds. The functions keep no state of their own, but
 * their arguments and results pass through the shared NativeCallBlock. Those that take a value
 * name wrap it in an engine string that lives for one call.
 */
#include "engine/CallShapes.h"
#include "engine/EngineExports.h"
#include "engine/GameApi.h"

namespace Actor {

float GetActorValue(uint32_t self, const char* valueName) {
    uint32_t name = EngineExports.BSString_Create(valueName);
    // The call carries the address of the local `name`, not the handle in it, so that local must
    // stay in scope until the dispatch returns.
    float value = CallFloatFromWord("Actor", "GetActorValue", self, WordFromStringHandle(&name));
    // The result is already held as a plain float, so the string is no longer needed.
    EngineExports.BSString_Free(name);
    return value;
}

float GetActorValuePercentage(uint32_t self, const char* valueName) {
    uint32_t name = EngineExports.BSString_Create(valueName);
    float value =
        CallFloatFromWord("Actor", "GetActorValuePercentage", self, WordFromStringHandle(&name));
    EngineExports.BSString_Free(name);
    return value;
}

void SetActorValue(uint32_t self, const char* valueName, float value) {
    uint32_t name = EngineExports.BSString_Create(valueName);
    CallWordFromWordFloat("Actor", "SetActorValue", self, WordFromStringHandle(&name), value);
    EngineExports.BSString_Free(name);
}

void DamageActorValue(uint32_t self, const char* valueName, float amount) {
    uint32_t name = EngineExports.BSString_Create(valueName);
    CallWordFromWordFloat("Actor", "DamageActorValue", self, WordFromStringHandle(&name), amount);
    EngineExports.BSString_Free(name);
}

bool HasPerk(uint32_t self, uint32_t perk) {
    return CallBoolFromWord("Actor", "HasPerk", self, perk);
}

bool HasMagicEffect(uint32_t self, uint32_t effect) {
    return CallBoolFromWord("Actor", "HasMagicEffect", self, effect);
}

bool WornHasKeyword(uint32_t self, uint32_t keyword) {
    return CallBoolFromWord("Actor", "WornHasKeyword", self, keyword);
}

bool IsInCombat(uint32_t self) { return CallBoolFromNone("Actor", "IsInCombat", self); }

bool IsSneaking(uint32_t self) { return CallBoolFromNone("Actor", "IsSneaking", self); }

bool IsWeaponDrawn(uint32_t self) { return CallBoolFromNone("Actor", "IsWeaponDrawn", self); }

int32_t GetEquippedItemType(uint32_t self, int32_t hand) {
    // The casts keep the bits both ways: a hand of -1 travels as 0xFFFFFFFF, and a result word of
    // 0xFFFFFFFF comes back as -1.
    return static_cast<int32_t>(
        CallWordFromWord("Actor", "GetEquippedItemType", self, static_cast<uint32_t>(hand)));
}

uint32_t GetEquippedWeapon(uint32_t self, bool leftHand) {
    return CallWordFromBool("Actor", "GetEquippedWeapon", self, leftHand);
}

uint32_t GetEquippedShield(uint32_t self) {
    return CallWordFromNone("Actor", "GetEquippedShield", self);
}

void UnequipItem(uint32_t self, uint32_t item, bool preventEquip, bool silent) {
    // Four words go out: self, item, then each flag as 0 or 1. The result word is ignored.
    CallWordFromWordBoolBool("Actor", "UnequipItem", self, item, preventEquip, silent);
}

}  // namespace Actor
