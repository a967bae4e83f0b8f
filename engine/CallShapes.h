// The twelve call shapes: one per combination of argument kinds and result
// kind. Each fills the block, dispatches and decodes the result. A "word"
// argument is a handle, an int or the address of an engine string's handle word.
#pragma once

#include <cstdint>

uint32_t WordFromFloatBits(float value);

uint32_t CallWordFromNone(const char* cls, const char* fn, uint32_t self);
float CallFloatFromNone(const char* cls, const char* fn, uint32_t self);
bool CallBoolFromNone(const char* cls, const char* fn, uint32_t self);
uint32_t CallWordFromWord(const char* cls, const char* fn, uint32_t self, uint32_t a);
float CallFloatFromWord(const char* cls, const char* fn, uint32_t self, uint32_t a);
uint32_t CallWordFromBool(const char* cls, const char* fn, uint32_t self, bool a);
bool CallBoolFromWord(const char* cls, const char* fn, uint32_t self, uint32_t a);
uint32_t CallWordFromWordFloat(const char* cls, const char* fn, uint32_t self, uint32_t a, float b);
bool CallBoolFromWordWord(const char* cls, const char* fn, uint32_t self, uint32_t a, uint32_t b);
uint32_t CallWordFromFloatFloat(const char* cls, const char* fn, uint32_t self, float a, float b);
uint32_t CallWordFromWordBoolBool(const char* cls, const char* fn, uint32_t self, uint32_t a,
                                  bool b, bool c);
uint32_t CallWordFromFloat4(const char* cls, const char* fn, uint32_t self, float a, float b,
                            float c, float d);

// The word that carries a string argument: the address of the handle word.
inline uint32_t WordFromStringHandle(const uint32_t* handleWord) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handleWord));
}
