// The model's power, correctly rounded: the double nearest to x^y (ties to even), the same on
// every machine. The C library's pow picks its code by the processor's features and is not
// correctly rounded, so a flight's digits depended on the machine that flew it.
#pragma once

#include <cstdint>

namespace korvella {

// x^y rounded to nearest, ties to even, for every pair of doubles; the special cases (zeros,
// infinities, NaN, a negative base) as C's pow gives them. errno is never set.
double Pow(double x, double y);

// How many calls of Pow, in this process and on any thread, the fast evaluation could not
// settle, so that the multiple-precision evaluation decided them. Only these calls are counted:
// a counter on every call would cost the fast path its speed under many threads.
std::uint64_t PowSlowPathCount();

namespace power_detail {

// The fast evaluation alone, for the tests: false when it cannot settle the rounding (the slow
// path then decides), otherwise true with *result the correctly rounded value. Only for x > 0
// finite, y finite and nonzero, x != 1.
bool FastPow(double x, double y, double* result);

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
