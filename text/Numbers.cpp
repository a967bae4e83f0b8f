/*
 * Writes numbers as text and copies a float's bits to and from a word unchanged, so even a NaN's
 * sign can be shown.
 */
#include "text/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Text {

namespace {

template <typename Number>
std::string Shortest(Number value) {
    // Handled apart because to_chars may spell a NaN differently from one library to another.
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    // A double's shortest text needs at most 24 characters, so to_chars cannot run out of room; it
    // writes no terminator, hence the end pointer.
    char text[40];
    char* end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

}  // namespace

std::string ShortestText(float value) { return Shortest(value); }
std::string ShortestText(double value) { return Shortest(value); }

std::string HexWord(uint32_t word) { return "0x" + HexDigits(word); }

std::string HexDigits(uint32_t word) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", unsigned(word));
    return digits;
}

uint32_t FloatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float FloatOfBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string Counted(uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace Text
