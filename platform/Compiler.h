// What this code asks of its compiler, in one place.
//
// The rules fix float bits: single and double arithmetic must be plain IEEE
// arithmetic in SSE2 registers, each operation rounded to its own type. The
// build sets -msse2 -mfpmath=sse -ffp-contract=off on every target; this
// header stops the compile when the arithmetic is something else after all.
// GCC and clang announce SSE2 arithmetic (__SSE2_MATH__), the evaluation
// precision (__FLT_EVAL_METHOD__: 0 for none wider than the type, 2 for x87's
// long double) and -ffast-math, but not the contraction mode: a multiply and
// an add can only be fused where the target has a fused multiply-add
// instruction (__FMA__, __FMA4__), so such a target is refused as well.
#pragma once

#if defined(__GNUC__) || defined(__clang__)

#if !defined(__SSE2_MATH__) || !defined(__FLT_EVAL_METHOD__) || __FLT_EVAL_METHOD__ != 0
#error "float and double arithmetic is not SSE2: compile with -msse2 -mfpmath=sse"
#endif
#if defined(__FMA__) || defined(__FMA4__) || defined(__FP_FAST_FMA) || defined(__FP_FAST_FMAF)
#error "the target has fused multiply-add, which may contract a*b+c: no -mfma, no -march with FMA"
#endif
#if defined(__FAST_MATH__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__ != 0)
#error "-ffast-math and -ffinite-math-only change IEEE results and NaN comparisons"
#endif

// printf-style checking of a function's format and arguments.
#define BRAWLRUNE_PRINTF_FORMAT(formatIndex, firstArgument) \
    __attribute__((format(__MINGW_PRINTF_FORMAT, formatIndex, firstArgument)))

#else

// Another compiler: see that float and double arithmetic is SSE2 without x87,
// contraction or fast-math, then give it its own case here.
#error "unknown compiler: its floating-point arithmetic is not checked"

#endif
