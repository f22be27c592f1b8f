// The model's power, correctly rounded: the double nearest to x^y (ties to even), the same on
// every machine. The C library's pow picks its code by the processor's features and is not
// correctly rounded, so a flight's digits depended on the machine that flew it.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace korvella {

// x^y rounded to nearest, ties to even, for every pair of doubles; the special cases (zeros,
// infinities, NaN, a negative base) as C's pow gives them. errno is never set.
double Pow(double x, double y);

// IEEE rounding of a double to single precision, overflowing to infinity like the hardware
// does, without the undefined behaviour of a C++ cast of an out-of-range value.
inline float RoundToSingle(double x) {
    // FLT_MAX plus half of its last unit: from here on, round-to-nearest gives infinity.
    constexpr double kOverflow = static_cast<double>(std::numeric_limits<float>::max()) + 0x1p103;
    if (std::fabs(x) >= kOverflow) {
        constexpr float kInf = std::numeric_limits<float>::infinity();
        return x > 0 ? kInf : -kInf;
    }
    return static_cast<float>(x);
}

// RoundToSingle(Pow(x, y)), the single-precision value of the correctly rounded double, for
// every pair. Cheaper: a plain double evaluation whose error bound leaves one float on both
// sides of the correctly rounded double settles almost every call without working that double
// out to its last bit; the cube root (y = 1.0/3) has a shorter one of its own, checked against
// the floats' midpoints.
float PowToSingle(double x, double y);

// How many calls of Pow, in this process and on any thread, the fast evaluation could not
// settle, so that the multiple-precision evaluation decided them. Only these calls are counted:
// a counter on every call would cost the fast path its speed under many threads.
std::uint64_t PowSlowPathCount();

namespace power_detail {

// The fast evaluation alone, for the tests: false when it cannot settle the rounding (the slow
// path then decides), otherwise true with *result the correctly rounded value. Only for x > 0
// finite, y finite and nonzero, x != 1.
bool FastPow(double x, double y, double* result);

// The single-precision shortcut alone, for the tests: false when it cannot settle the float.
// Same domain as FastPow.
bool FastPowToSingle(double x, double y, float* result);

// The cube root's shortcut alone (y = 1.0/3), for the tests: false when it cannot settle the
// float. Any double x.
bool CubeRootToSingle(double x, float* result);

// The multiple-precision evaluation alone: x^y correctly rounded to a double.
double SlowPow(double x, double y);

// What the error analysis assumes of the log table, worked out from the table itself for the
// tests: the largest |z c - 1| over every entry's interval, the smallest |log z| outside the
// entry around 1, whether every other entry's |Th| is at least its own largest |z c - 1| (the
// order a FastTwoSum needs), and whether the parts have the bits the exact products need.
struct LogTableFacts {
    double largestReduced;
    double smallestLogAwayFromOne;
    bool tableLogsExceedReduced;
    bool splitsExact;
};
LogTableFacts CheckLogTable();

}  // namespace power_detail

}  // namespace korvella
