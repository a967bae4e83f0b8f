/*
 * Forwards position, heading, force and item operations on a reference to the engine by name,
 * choosing for each the call shape that fits its arguments.
 */
#include "engine/CallShapes.h"
#include "engine/GameApi.h"

namespace ObjectReference {

float GetPositionX(uint32_t self) {
    return CallFloatFromNone("ObjectReference", "GetPositionX", self);
}

float GetPositionY(uint32_t self) {
    return CallFloatFromNone("ObjectReference", "GetPositionY", self);
}

float GetPositionZ(uint32_t self) {
    return CallFloatFromNone("ObjectReference", "GetPositionZ", self);
}

float GetHeadingAngle(uint32_t self, uint32_t other) {
    return CallFloatFromWord("ObjectReference", "GetHeadingAngle", self, other);
}

void PushActorAway(uint32_t self, uint32_t actor, float force) {
    CallWordFromWordFloat("ObjectReference", "PushActorAway", self, actor, force);
}

void KnockAreaEffect(uint32_t self, float magnitude, float radius) {
    // The words carry no type or name, so order alone tells magnitude in args[1] from radius in
    // args[2].
    CallWordFromFloatFloat("ObjectReference", "KnockAreaEffect", self, magnitude, radius);
}

void DropObject(uint32_t self, uint32_t item, int32_t count) {
    // This shape is used for its two word arguments; its bool result is dropped.
    CallBoolFromWordWord("ObjectReference", "DropObject", self, item, static_cast<uint32_t>(count));
}

}  // namespace ObjectReference
