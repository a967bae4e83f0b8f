// Numbers as the sandbox, the replay and the check show them: the shortest
// text that reads back as the same number, words and form identifiers in
// hex, the bits of a single, and a count with its noun.
#pragma once

#include <cstdint>
#include <string>

namespace Text {

// The shortest text that reads back as the same number: 27.880003, 0.45,
// inf, -inf; a NaN as nan or -nan.
std::string ShortestText(float value);
std::string ShortestText(double value);

// 0x0005AD9A: eight hex digits, as form identifiers and words are written.
std::string HexWord(uint32_t word);
// The same without the 0x: 0005AD9A.
std::string HexDigits(uint32_t word);

uint32_t FloatBits(float value);
float FloatOfBits(uint32_t bits);

// "1 call", "2 calls", "0 calls".
std::string Counted(uint64_t count, const char* one, const char* many);

}  // namespace Text
