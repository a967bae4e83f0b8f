// The game operations the rules use, one function per game script function,
// named as the game names them. Actor and ObjectReference functions take the
// object they are called on first; Game and Debug functions are called on none.
// Handles are the game's opaque 32-bit words; 0 means none.
#pragma once

#include <cstdint>

namespace Game {
uint32_t GetPlayer();
uint32_t GetForm(int32_t formId);
uint32_t FindClosestActor(float x, float y, float z, float radius);
void AdvanceSkill(const char* skill, float amount);
}  // namespace Game

namespace Debug {
// Takes the engine string the caller made for the text; the caller releases it.
void Notification(uint32_t text);
}  // namespace Debug

namespace Actor {
float GetActorValue(uint32_t self, const char* valueName);
float GetActorValuePercentage(uint32_t self, const char* valueName);
void SetActorValue(uint32_t self, const char* valueName, float value);
void DamageActorValue(uint32_t self, const char* valueName, float amount);
bool HasPerk(uint32_t self, uint32_t perk);
bool HasMagicEffect(uint32_t self, uint32_t effect);
bool WornHasKeyword(uint32_t self, uint32_t keyword);
bool IsInCombat(uint32_t self);
bool IsSneaking(uint32_t self);
bool IsWeaponDrawn(uint32_t self);
int32_t GetEquippedItemType(uint32_t self, int32_t hand);
uint32_t GetEquippedWeapon(uint32_t self, bool leftHand);
uint32_t GetEquippedShield(uint32_t self);
void UnequipItem(uint32_t self, uint32_t item, bool preventEquip, bool silent);
}  // namespace Actor

namespace ObjectReference {
float GetPositionX(uint32_t self);
float GetPositionY(uint32_t self);
float GetPositionZ(uint32_t self);
float GetHeadingAngle(uint32_t self, uint32_t other);
void PushActorAway(uint32_t self, uint32_t actor, float force);
void KnockAreaEffect(uint32_t self, float magnitude, float radius);
void DropObject(uint32_t self, uint32_t item, int32_t count);
}  // namespace ObjectReference

// Condition functions, evaluated by name on a reference; the double is the game's own.
double GetAttackState(uint32_t reference);
double IsBlocking(uint32_t reference);
double IsStaggered(uint32_t reference);
double IsPowerAttacking(uint32_t reference);
