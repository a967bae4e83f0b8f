/*
 * Packs typed arguments into the shared NativeCallBlock, dispatches by class and function name,
 * and reads the one result word back as a word, a float or a bool. Every shape keeps the same
 * order: Begin sets self and the count, the other slots are filled, the call is dispatched, and
 * the result is decoded before returning. The next call overwrites the block, and nothing here
 * locks it, so two calls must not overlap while one is being prepared or decoded.
 */
#include "engine/CallShapes.h"

#include <cstring>

#include "engine/NativeCallBlock.h"

namespace {

// An argument slot is 32 bits wide, so a flag is widened to exactly 0 or 1.
uint32_t WordFromBool(bool value) { return value ? 1u : 0u; }

// Copies the bits instead of converting the number: 0x3F800000 becomes 1.0f, not 1065353216.0f.
// memcpy does this within the aliasing rules.
float FloatFromWord(uint32_t word) {
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

// Only the low byte of a bool result counts.
bool BoolFromResult(uint32_t word) { return (word & 0xFFu) != 0; }

// The count includes self, so a shape with two further arguments passes 3. Slots past the count
// keep words from earlier calls, so the count must match the slots the shape fills.
void Begin(uint32_t self, int32_t argCount) {
    NativeCallBlock.args[0] = self;
    NativeCallBlock.argCount = argCount;
}

}  // namespace

// The inverse of FloatFromWord: 1.0f travels as 0x3F800000, where a plain cast would send 1 and
// lose any fraction.
uint32_t WordFromFloatBits(float value) {
    uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

uint32_t CallWordFromNone(const char* cls, const char* fn, uint32_t self) {
    Begin(self, 1);
    DispatchNativeCall(cls, fn);
    return NativeCallBlock.result;
}

float CallFloatFromNone(const char* cls, const char* fn, uint32_t self) {
    Begin(self, 1);
    DispatchNativeCall(cls, fn);
    return FloatFromWord(NativeCallBlock.result);
}

bool CallBoolFromNone(const char* cls, const char* fn, uint32_t self) {
    Begin(self, 1);
    DispatchNativeCall(cls, fn);
    // A result of 0x100 reads as false because its low byte is 0; 0x101 reads as true.
    return BoolFromResult(NativeCallBlock.result);
}

uint32_t CallWordFromWord(const char* cls, const char* fn, uint32_t self, uint32_t a) {
    Begin(self, 2);
    NativeCallBlock.args[1] = a;
    DispatchNativeCall(cls, fn);
    return NativeCallBlock.result;
}

float CallFloatFromWord(const char* cls, const char* fn, uint32_t self, uint32_t a) {
    Begin(self, 2);
    NativeCallBlock.args[1] = a;
    DispatchNativeCall(cls, fn);
    return FloatFromWord(NativeCallBlock.result);
}

uint32_t CallWordFromBool(const char* cls, const char* fn, uint32_t self, bool a) {
    Begin(self, 2);
    NativeCallBlock.args[1] = WordFromBool(a);
    DispatchNativeCall(cls, fn);
    return NativeCallBlock.result;
}

bool CallBoolFromWord(const char* cls, const char* fn, uint32_t self, uint32_t a) {
    Begin(self, 2);
    NativeCallBlock.args[1] = a;
    DispatchNativeCall(cls, fn);
    return BoolFromResult(NativeCallBlock.result);
}

uint32_t CallWordFromWordFloat(const char* cls, const char* fn, uint32_t self, uint32_t a,
                               float b) {
    Begin(self, 3);
    NativeCallBlock.args[1] = a;
    NativeCallBlock.args[2] = WordFromFloatBits(b);
    DispatchNativeCall(cls, fn);
    return NativeCallBlock.result;
}

bool CallBoolFromWordWord(const char* cls, const char* fn, uint32_t self, uint32_t a, uint32_t b) {
    Begin(self, 3);
    NativeCallBlock.args[1] = a;
    NativeCallBlock.args[2] = b;
    DispatchNativeCall(cls, fn);
    return BoolFromResult(NativeCallBlock.result);
}

uint32_t CallWordFromFloatFloat(const char* cls, const char* fn, uint32_t self, float a, float b) {
    Begin(self, 3);
    NativeCallBlock.args[1] = WordFromFloatBits(a);
    NativeCallBlock.args[2] = WordFromFloatBits(b);
    DispatchNativeCall(cls, fn);
    return NativeCallBlock.result;
}

uint32_t CallWordFromWordBoolBool(const char* cls, const char* fn, uint32_t self, uint32_t a,
                                  bool b, bool c) {
    Begin(self, 4);
    NativeCallBlock.args[1] = a;
    NativeCallBlock.args[2] = WordFromBool(b);
    NativeCallBlock.args[3] = WordFromBool(c);
    DispatchNativeCall(cls, fn);
    return NativeCallBlock.result;
}

// Self and four floats fill args[0] to args[4], within the block's eight slots.
uint32_t CallWordFromFloat4(const char* cls, const char* fn, uint32_t self, float a, float b,
                            float c, float d) {
    Begin(self, 5);
    NativeCallBlock.args[1] = WordFromFloatBits(a);
    NativeCallBlock.args[2] = WordFromFloatBits(b);
    NativeCallBlock.args[3] = WordFromFloatBits(c);
    NativeCallBlock.args[4] = WordFromFloatBits(d);
    DispatchNativeCall(cls, fn);
    return NativeCallBlock.result;
}
