// Single-precision values of the rules, worked on in double precision:
// AsDouble() takes a kept single exactly, Rounded() rounds a double result to
// the nearest single (ties to even). Nothing is rounded unless a rule says so.
#pragma once

// Refuses to compile unless this arithmetic is plain IEEE SSE2.
#include "platform/Compiler.h"

inline double AsDouble(float value) { return static_cast<double>(value); }

inline float Rounded(double value) { return static_cast<float>(value); }
