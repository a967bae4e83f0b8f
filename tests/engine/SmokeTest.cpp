/*
 * Checks one float against its IEEE 754 word.
 */
#include <gtest/gtest.h>

#include "engine/CallShapes.h"

TEST(Smoke, FloatBits) { EXPECT_EQ(WordFromFloatBits(80.0f), 0x42A00000u); }
