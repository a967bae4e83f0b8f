/*
 * Converts single-precision floats to and from their text and bit forms for display.
 */
#include "sandbox/stage/run/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Stage {

std::string FloatText(float value) {
    // NaN is spelled here by sign alone, leaving out any further detail to_chars might add.
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    char text[32];
    // to_chars writes no terminating zero, so the returned end bounds the string.
    char* end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

uint32_t FloatBits(float value) {
    uint32_t bits;
    // Copies the bits unchanged: 1.0f gives 0x3F800000.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float FloatOfBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string HexWord(uint32_t word) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", unsigned(word));
    return text;
}

}  // namespace Stage
