// Numbers as the sandbox, the replay and the check show them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "tests/support/CaseName.h"
#include "text/Numbers.h"

namespace {

struct ShortestCase {
    const char* name;
    double value;
    bool single;  // shown as a float, else as a double
    const char* text;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of the struct's raw
// bytes.
void PrintTo(const ShortestCase& c, std::ostream* out) { *out << c.name; }

// The cast picks the overload: 0.1 as a float has other bits than 0.1 as a double, and the
// shortest text is sought among neighbours of that type.
std::string Shown(const ShortestCase& c) {
    return c.single ? Text::ShortestText(float(c.value)) : Text::ShortestText(c.value);
}

class ShortestText : public ::testing::TestWithParam<ShortestCase> {};

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double quietNan = std::numeric_limits<double>::quiet_NaN();

TEST_P(ShortestText, IsTheShortestTextThatReadsBackTheSame) {
    const ShortestCase& c = GetParam();
    EXPECT_EQ(Shown(c), c.text);
    // A NaN equals nothing, itself included, so the comparison of doubles below would fail; its
    // text has been checked already.
    if (std::isnan(c.value)) return;
    // Singles are compared by their bits, which tells -0 from 0; == would take them for equal.
    if (c.single)
        EXPECT_EQ(Text::FloatBits(std::strtof(c.text, nullptr)), Text::FloatBits(float(c.value)));
    else
        EXPECT_EQ(std::strtod(c.text, nullptr), c.value);
}

// Expected texts follow from the spacing of the type. Singles near 30 lie 2^-19 apart (about
// 0.0000019), so the next one after 30 needs no more than "30.000002". The smallest single is
// about 1.4e-45, yet "1e-45" already reads back as it.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ShortestText,
    ::testing::Values(
        ShortestCase{"SingleTenthWithoutTheDigitsOfItsError", 0.1, true, "0.1"},
        ShortestCase{"DoubleTenth", 0.1, false, "0.1"},
        ShortestCase{"SingleOfADoubleKeepsItsOwnDigits", 27.880003, true, "27.880003"},
        ShortestCase{"SingleNextToThirty", double(std::nextafter(30.0f, 31.0f)), true, "30.000002"},
        ShortestCase{"DoubleNextToOne", std::nextafter(1.0, 2.0), false, "1.0000000000000002"},
        ShortestCase{"WholeNumberWithoutAPoint", 100, true, "100"},
        ShortestCase{"NegativeZeroKeepsItsSign", -0.0, true, "-0"},
        ShortestCase{"SmallestSingle", double(std::numeric_limits<float>::denorm_min()), true,
                     "1e-45"},
        ShortestCase{"Infinity", infinity, true, "inf"},
        ShortestCase{"NegativeInfinity", -infinity, false, "-inf"},
        ShortestCase{"SingleNan", quietNan, true, "nan"},
        ShortestCase{"DoubleNegativeNan", -quietNan, false, "-nan"}),
    TestSupport::CaseName<ShortestCase>);

// The counter has 64 bits because a 32-bit one would wrap to 0 and never pass 0xFFFFFFFF. The step
// is odd, so the low bits vary too; 65,552 patterns are visited.
TEST(ShortestText, ReadsBackAsTheSameSingleAcrossTheRange) {
    // Every 65,521st pattern of bits, NaNs left out: small and large, both signs.
    for (uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 65521) {
        float value = Text::FloatOfBits(uint32_t(bits));
        if (std::isnan(value)) continue;
        std::string text = Text::ShortestText(value);
        ASSERT_EQ(Text::FloatBits(std::strtof(text.c_str(), nullptr)), uint32_t(bits)) << text;
    }
}

TEST(HexWord, EightDigitsInCapitals) {
    EXPECT_EQ(Text::HexWord(0x0005AD9Au), "0x0005AD9A");
    EXPECT_EQ(Text::HexWord(0), "0x00000000");
    EXPECT_EQ(Text::HexWord(0xFFFFFFFFu), "0xFFFFFFFF");
    EXPECT_EQ(Text::HexDigits(0x000BABE4u), "000BABE4");
    EXPECT_EQ(Text::HexWord(Text::FloatBits(27.880003f)), "0x41DF0A3F");
}

TEST(Counted, TheNounAgreesWithTheCount) {
    EXPECT_EQ(Text::Counted(0, "call", "calls"), "0 calls");
    EXPECT_EQ(Text::Counted(1, "call", "calls"), "1 call");
    EXPECT_EQ(Text::Counted(2, "whole pass", "whole passes"), "2 whole passes");
    // The count is 2^32, one more than 32 bits hold: cut to 32 bits it would read "0 bytes".
    EXPECT_EQ(Text::Counted(4294967296u, "byte", "bytes"), "4294967296 bytes");
}

}  // namespace
