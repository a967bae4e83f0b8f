// Numbers as the trace shows them.
#pragma once

#include <cstdint>
#include <string>

namespace Stage {

// The shortest text that reads back as the same single: 27.880003, 0.45, nan.
std::string FloatText(float value);
uint32_t FloatBits(float value);
float FloatOfBits(uint32_t bits);
// 0x41DF0A3F
std::string HexWord(uint32_t word);

}  // namespace Stage
