// x^y correctly rounded, by Ziv's strategy: exp(y log x) in double-double arithmetic with a
// proven bound on its error, and when that value plus or minus its bound does not round to one
// double, MPFR decides. Only the four basic operations of IEEE double arithmetic, rounded to
// nearest, are used on the fast path, and the build forbids contracting them into fused
// multiply-adds, so the fast path gives the same bits on every machine; the rounding test makes
// its answer the correctly rounded one, so it agrees with the slow path too.
//
// Error analysis (u = 2^-53; "exact" means the operation's result is representable and so is
// not rounded). x > 0 finite, x != 1; a subnormal x is first multiplied by 2^54 (exact).
//
// The logarithm. x = 2^k z with z in [0.706, 1.412), split into 256 entries by the top eight bits
// of z's significand; entry i has c_i, 1/(its middle) rounded to 12 significant bits (1 for the
// entry around 1), and T_i = -log c_i = Th_i + Tl_i with Th_i a multiple of 2^-42 and
// |Th + Tl - T| <= 2^-97. ln 2 = ln2h + ln2l likewise (ln2h has 42 significant bits).
//   z = zh + zl, zh its top 41 significant bits: zh c (53 bits), zh c - 1 (Sterbenz: zh c is
//   within 2^-8 of 1) and zl c (24 bits) are exact, and r = z c - 1 = rh0 + rl0 exactly; TwoSum
//   gives r = r1 + rr, |rr| <= u |r1|, and r1 = rh + rl with rh its top 26 bits, so rh^2 is exact,
//   and rl has r1's sign, |rl| <= 2^-25 |r1|. The tests check |r| <= 2^-8.7 over every entry.
//   A = k ln2h + Th is exact (both multiples of 2^-42, |A| < 2^10, k has at most 11 bits).
//   B = k ln2l + Tl: two roundings and the tables' errors, |error| <= 2^-83; A + B = ah + al by
//   a FastTwoSum (exact; B = 0 in the entry around 1, where A = 0).
//   log x = ah + al + log1p(r), log1p(r) = r - r^2/2 + t(r),
//   r^2 = rh^2 + (2 rh + rl) rl + 2 r1 rr + rr^2; rh^2/2 is exact, the rest is below 2^-24 r^2
//   and its roundings and the dropped rr^2 stay below 2^-76 |r|.
//   t = r1^3 (1/3 - r1/4 + ... - r1^5/8): truncation <= r^9/9 < 2^-72.8 |r|; relative error of
//   the double evaluation, with r1 for r, <= 9u, and |t| <= 0.335 |r|^3, so <= 2^-68.8 |log x|
//   (|log x| >= |r| (1 - |r|/2) in the entry around 1; elsewhere the tests check |log z| >= 2^-10
//   and each entry's |Th| at least its own largest |r|, which bounds |t| / |log x| the same way).
//   lh = ((ah + r1) - rh^2/2) + (t - the square's low part) by three FastTwoSums (|ah| >= |r1| or
//   ah = 0, then each sum larger than the next term), exact; the square's low part (below
//   2^-25 r^2) and its difference with t are rounded, below 2^-79 |log x|; ll gathers the sums'
//   errors, al and rr: |ll| <= 2^-50 |log x|, and its four roundings each err by at most u times
//   a partial sum below 2^-50 |log x|.
//   So |lh + ll - log x| <= e_log |log x| with e_log = 2^-68.7 (t's evaluation, the truncation
//   and the rest); the code uses 2^-67.

// The product. W = y (lh + ll) = p + pw + y ll with p + pw = y lh exactly (Dekker's TwoProd;
// |p| >= 2^-60, so no part underflows; |y| < 2^900, so none overflows); y ll is rounded once:
//   |W - y log x| <= (2^-67 + 2^-102) |W|.
//
// The exponential. n = round(p 256 / ln2) from p alone, so that it starts before the low parts;
// p - n C1 is exact (C1 = ln2/256 to 34 bits, |n| < 2^18: n C1 is exact and, for n != 0, within
// 0.51 C1 of p, both above 2^-10, so the difference is a multiple of ulp(p) below 2^-9), and
// d = RN(p - n C1 - n C2) with its exact error de, so that W - n ln2/256 = d + delta,
// delta = de + pw + y ll (one rounding each, at most 2^-93) less n (ln2/256 - C1 - C2) (at most
// |n| 2^-96): |delta| <= 2^-40, |d| <= 2^-9.5.
//   expm1(d + delta) = expm1(d) + (1 + expm1(d)) (delta + delta^2/2 + ...): the code adds
//   delta + delta (d + d^2/2), leaving below 2^-79.
//   expm1(d) = da + pl, pl = da^2/2 + [db + (da + db/2) db + d^3 (1/6 + ... + d^3/720)] with
//   d = da + db, da of 26 bits (da^2 exact): truncation <= 2^-78.8, the cubic tail's rounding
//   <= 2^-83; |pl| <= 2^-19.8, and its two roundings that involve da^2/2 err by at most
//   2^-72.8 each, the others far less: <= 2^-71.7.
//   2^(j/256) = Eh + Elo, Eh of 26 bits (Eh da exact), |Eh + Elo - 2^(j/256)| <= 2^-78;
//   R = (Eh + Elo)(1 + da + pl) = rh + rl: exact FastTwoSums, and Eh pl and the sums of the low
//   parts (below 2^-18.7) rounded three times: <= 2^-70.1.
//   The exponential's own error, relative: <= 2^-69.5.
// Total, relative to the result: exp(|dW|) (1 + 2^-69.5) - 1 <= 2^-66.99 |W| + 2^-69.4 for the
// |W| <= 746 that reach this test. The code's bound, 2^-66.9 |p| + 2^-69 (|W| <= |p| (1 + 2^-40)),
// covers it with margin for its own roundings, and |R| < 2 turns it into the absolute bound on
// rh + rl.
//
// The rounding test. rh = RN(rh + rl). If the exact value lies strictly inside (rh - ulp below/2,
// rh + ulp above/2), it rounds to rh: rl >= 0 needs ulp_above/2 - rl > d, rl < 0 needs
// ulp_below/2 + rl > d (computed differences are rounded, so d is first enlarged by 2^-50).
// Results that would be subnormal or near overflow (W outside [-708, 709.7]) go to MPFR.

#include "power.h"

#include <mpfr.h>

#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>

namespace korvella {

namespace {

std::atomic<std::uint64_t> slowPathCount{0};

// ---- Exact building blocks ------------------------------------------------------------------

inline std::uint64_t BitsOf(double x) {
    return std::bit_cast<std::uint64_t>(x);
}
inline double FromBits(std::uint64_t b) {
    return std::bit_cast<double>(b);
}

// s + e == a + b exactly, |e| <= ulp(s)/2, if |a| >= |b| or a == 0.
inline void FastTwoSum(double a, double b, double& s, double& e) {
    s = a + b;
    e = b - (s - a);
}

// s + e == a + b exactly, for any a and b.
inline void TwoSum(double a, double b, double& s, double& e) {
    s = a + b;
    const double bb = s - a;
    e = (a - (s - bb)) + (b - bb);
}

// Veltkamp's split: hi has at most 26 significant bits, hi + lo == a.
inline void Split(double a, double& hi, double& lo) {
    constexpr double kSplitter = 134217729.0;  // 2^27 + 1
    const double c = kSplitter * a;
    hi = c - (c - a);
    lo = a - hi;
}

// p + e == a b exactly (Dekker), if nothing overflows or underflows.
inline void TwoProd(double a, double b, double& p, double& e) {
    p = a * b;
    double ah, al, bh, bl;
    Split(a, ah, al);
    Split(b, bh, bl);
    e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

// a's top 26 significant bits (truncated), so that its square is exact.
inline double Top26(double a) {
    return FromBits(BitsOf(a) & ~((std::uint64_t{1} << 27) - 1));
}

// ---- Tables, made once with MPFR (correctly rounded, so the same everywhere) -----------------

constexpr int kLogBits = 8;
constexpr int kLogSize = 1 << kLogBits;
// z's entries start here; entry kCentre is [1 - 2^-10, 1 + 2^-9), around 1.
constexpr std::uint64_t kOne = 0x3ff0000000000000;
constexpr int kCentre = 150;
constexpr std::uint64_t kLogOffset =
    kOne - (std::uint64_t{kCentre} << (52 - kLogBits)) - (std::uint64_t{1} << (51 - kLogBits));

constexpr int kExpBits = 8;
constexpr int kExpSize = 1 << kExpBits;

struct LogEntry {
    double c, th, tl;
};
struct ExpEntry {
    double hi, lo;
};
struct Tables {
    std::array<LogEntry, kLogSize> log{};
    std::array<ExpEntry, kExpSize> exp{};
    double ln2h = 0, ln2l = 0;  // ln 2, the high part a multiple of 2^-42
    double c1 = 0, c2 = 0;      // ln 2 / 256, the high part of 34 bits
};

// v rounded to nearest at `bits` significant bits (MPFR, so exactly).
double RoundedTo(mpfr_srcptr v, int bits) {
    mpfr_t r;
    mpfr_init2(r, bits);
    mpfr_set(r, v, MPFR_RNDN);
    const double d = mpfr_get_d(r, MPFR_RNDN);
    mpfr_clear(r);
    return d;
}

// v = hi + lo with hi a multiple of 2^-42 (v below 2^10), lo the rest rounded to a double.
void SplitAtTwoToMinus42(mpfr_srcptr v, double& hi, double& lo) {
    mpfr_t t;
    mpfr_init2(t, 200);
    mpfr_mul_2si(t, v, 42, MPFR_RNDN);
    mpfr_rint(t, t, MPFR_RNDN);
    mpfr_div_2si(t, t, 42, MPFR_RNDN);
    hi = mpfr_get_d(t, MPFR_RNDN);
    mpfr_sub(t, v, t, MPFR_RNDN);
    lo = mpfr_get_d(t, MPFR_RNDN);
    mpfr_clear(t);
}

Tables MakeTables() {
    Tables t;
    mpfr_t v;
    mpfr_init2(v, 200);
    for (int i = 0; i < kLogSize; ++i) {
        const double lo = FromBits(kLogOffset + (std::uint64_t(i) << (52 - kLogBits)));
        const double hi = FromBits(kLogOffset + (std::uint64_t(i + 1) << (52 - kLogBits)));
        double c = 1;
        if (i != kCentre) {
            int e = 0;
            const double f = std::frexp(2 / (lo + hi), &e);
            c = std::ldexp(std::round(std::ldexp(f, 12)), e - 12);
        }
        mpfr_set_d(v, c, MPFR_RNDN);
        mpfr_log(v, v, MPFR_RNDN);
        mpfr_neg(v, v, MPFR_RNDN);
        t.log[i].c = c;
        SplitAtTwoToMinus42(v, t.log[i].th, t.log[i].tl);
    }
    mpfr_const_log2(v, MPFR_RNDN);
    SplitAtTwoToMinus42(v, t.ln2h, t.ln2l);
    mpfr_div_2si(v, v, kExpBits, MPFR_RNDN);
    t.c1 = RoundedTo(v, 34);
    mpfr_sub_d(v, v, t.c1, MPFR_RNDN);
    t.c2 = mpfr_get_d(v, MPFR_RNDN);
    for (int j = 0; j < kExpSize; ++j) {
        mpfr_set_si(v, j, MPFR_RNDN);
        mpfr_div_2si(v, v, kExpBits, MPFR_RNDN);
        mpfr_exp2(v, v, MPFR_RNDN);
        t.exp[j].hi = RoundedTo(v, 26);
        mpfr_sub_d(v, v, t.exp[j].hi, MPFR_RNDN);
        t.exp[j].lo = mpfr_get_d(v, MPFR_RNDN);
    }
    mpfr_clear(v);
    mpfr_free_cache();
    return t;
}

// Made on the first call, on whichever thread makes it (the language makes that safe). Built
// apart, so that the check of every later call is a load and a branch.
[[gnu::noinline]] const Tables& BuildTables() {
    static const Tables tables = MakeTables();
    return tables;
}
inline const Tables& TheTables() {
    static const Tables& tables = BuildTables();
    return tables;
}

// ---- The fast evaluation --------------------------------------------------------------------

// log x = lh + ll, |lh + ll - log x| <= 2^-67 |log x| and |ll| <= 2^-50 |log x| (see the top):
// lh comes first, with the table, r1 and the cubic tail, so that the exponential can start; the
// small parts follow beside it. x > 0 finite, x != 1.
[[gnu::always_inline]] inline void Log(const Tables& tables, double x, double& lh, double& ll) {
    std::uint64_t ix = BitsOf(x);
    std::int64_t k = 0;
    if (ix < 0x0010000000000000) {  // subnormal: scale into the normal range, exactly
        ix = BitsOf(x * 0x1p54);
        k = -54;
    }
    const std::uint64_t tmp = ix - kLogOffset;
    const int i = static_cast<int>((tmp >> (52 - kLogBits)) & (kLogSize - 1));
    k += static_cast<std::int64_t>(tmp) >> 52;
    const double z = FromBits(ix - (tmp & (std::uint64_t{0xfff} << 52)));
    const LogEntry& e = tables.log[i];

    const double zh = FromBits(BitsOf(z) & ~std::uint64_t{0xfff});
    const double rh0 = zh * e.c - 1.0;
    const double rl0 = (z - zh) * e.c;
    const double r1 = rh0 + rl0;
    const double rh = Top26(r1);
    const double rl = r1 - rh;

    const double kd = static_cast<double>(k);
    const double a = kd * tables.ln2h + e.th;
    const double b = kd * tables.ln2l + e.tl;

    constexpr double c3 = 1.0 / 3, c4 = -1.0 / 4, c5 = 1.0 / 5, c6 = -1.0 / 6, c7 = 1.0 / 7,
                     c8 = -1.0 / 8;
    const double r2 = r1 * r1;
    const double r4 = r2 * r2;
    const double q = ((c3 + r1 * c4) + r2 * (c5 + r1 * c6)) + r4 * (c7 + r1 * c8);
    const double t = (r2 * r1) * q;

    double ah, al;
    FastTwoSum(a, b, ah, al);  // from the tables alone, beside r1
    double s1, e1, s2, e2;
    FastTwoSum(ah, r1, s1, e1);
    FastTwoSum(s1, -0.5 * (rh * rh), s2, e2);
    // The exact error of r1, then the square's low part, which joins the tail: up to 2^-33 of
    // log x, too large to leave to the low parts, which reach the exponential late.
    const double bb = r1 - rh0;
    const double rr = (rh0 - (r1 - bb)) + (rl0 - bb);
    FastTwoSum(s2, t - ((rh + 0.5 * rl) * rl + r1 * rr), lh, ll);
    ll += (e1 + e2) + (al + rr);
}

// The fast evaluation (power_detail::FastPow below, for the tests, calls it too).
[[gnu::always_inline]] inline bool FastPowInline(double x, double y, double* result) {
    const Tables& tables = TheTables();
    double lh, ll;
    Log(tables, x, lh, ll);

    // W = y log x: its leading double p first, for the reduction; the rest, pw + y ll, below
    // 2^-40 beside the reduced argument, joins its polynomial at the end.
    const double p = y * lh;
    if (!(std::fabs(p) >= 0x1p-60)) {
        // |W| < 2^-59.9: e^W is within 2^-59 of 1, nearer 1 than any other double's midpoint.
        *result = 1;
        return true;
    }
    if (!(p >= -708 && p <= 709.7)) {
        if (p > 710) {  // e^W above DBL_MAX + half an ulp (W > 709.783): overflow
            *result = HUGE_VAL;
            return true;
        }
        if (p < -746) {  // e^W below 2^-1075 (W < -745.134): rounds to zero
            *result = 0;
            return true;
        }
        return false;  // subnormal or near overflow: the slow path decides
    }

    // n = round(p 256 / ln 2), by the shifter: p is in range, so |n| < 2^18.
    constexpr double kShifter = 0x1.8p52;
    constexpr double kInvStep = 369.3299304675746271;  // 256 / ln 2, any double near it will do
    const double nd = (p * kInvStep + kShifter) - kShifter;
    const auto n = static_cast<std::int64_t>(nd);
    const double d1 = p - nd * tables.c1;  // exact
    const double nc2 = nd * tables.c2;
    const double d = d1 - nc2;
    const double da = Top26(d);
    const double db = d - da;

    constexpr double f3 = 1.0 / 6, f4 = 1.0 / 24, f5 = 1.0 / 120, f6 = 1.0 / 720;
    const double d2 = d * d;
    const double tail = (d2 * d) * ((f3 + d * f4) + d2 * (f5 + d * f6));

    // The low parts: d's rounding error, p's and y ll, that is delta with rw = d + delta.
    const double dbb = d - d1;
    const double de = (d1 - (d - dbb)) + (-nc2 - dbb);
    double pp, pw;
    TwoProd(y, lh, pp, pw);
    const double delta = (de + pw) + y * ll;

    // expm1(d + delta) = da + pl, pl below 2^-19.8 with da^2/2 its largest part.
    const double pl =
        (0.5 * (da * da) + (db + (da + 0.5 * db) * db)) + (tail + (delta + delta * (d + 0.5 * d2)));

    const ExpEntry& e = tables.exp[static_cast<std::size_t>(n & (kExpSize - 1))];
    double s, se;
    FastTwoSum(e.hi, e.hi * da, s, se);
    const double lo = (se + e.lo) + (e.hi * pl + e.lo * (da + pl));
    const double rh = s + lo;
    const double rl = lo - (rh - s);

    const double bound = (std::fabs(p) * 0x1.1p-67 + 0x1p-69) * 0x1.0000000000004p+1;
    const double ulpAbove = FromBits(BitsOf(rh) + 1) - rh;
    const double ulpBelow = rh - FromBits(BitsOf(rh) - 1);
    const bool settled = rl >= 0 ? 0.5 * ulpAbove - rl > bound : 0.5 * ulpBelow + rl > bound;
    if (!settled) return false;
    // 2^m, m = floor(n / 256) in [-1022, 1023] for W in [-708, 709.7]; the product is exact.
    const std::int64_t m = n >> kExpBits;
    *result = rh * FromBits(static_cast<std::uint64_t>(m + 1023) << 52);
    return true;
}

// The single-precision shortcut: x^y in plain double arithmetic, with the same tables and
// reductions as above but no low parts. Its relative error (u = 2^-53):
//   log: r1 = RN(r) (u |r|), the tail t as above (9u of a part below 2^-19 |log x|), and four
//   roundings of the sum L = a + (r1 + (b + (t - r1^2/2))), each at most u times a partial sum
//   below 2.5 |log x| (|r| <= 2.5 |log x| off the entry around 1, where a = 0), with B's 2^-83:
//   |L - log x| <= 5u |log x|.
//   w = RN(y L): |w - y log x| <= 6.01u |W|.
//   d = (w - n C1) - n C2: n C1 and the first difference exact, two roundings and the constant's
//   truncation, below 2^-62; expm1(d) to degree five: truncation <= |d|^6/720 < 2^-66; rounding
//   below 2^-61; 2^(j/256) = RN(Eh + Elo): u; R = E + E p: two roundings, below 2.1u.
//   Together below 6.1u |W| + 5u, and the code uses e = (8 |w| + 16) u.
// The correctly rounded double D = RN(x^y) then lies in [v (1 - u - 1.01 e), v (1 + u + 1.01 e)];
// the two products with (1 -+ 2e), rounded, lie outside that, and rounding to single precision is
// monotonic: when both round to one float, so does D. Only |w| <= 80 is taken, whose results
// and their neighbours lie far inside the floats' normal range.
[[gnu::always_inline]] inline bool FastPowToSingleInline(double x, double y, float* result) {
    const Tables& tables = TheTables();
    std::uint64_t ix = BitsOf(x);
    std::int64_t k = 0;
    if (ix < 0x0010000000000000) {
        ix = BitsOf(x * 0x1p54);
        k = -54;
    }
    const std::uint64_t tmp = ix - kLogOffset;
    const int i = static_cast<int>((tmp >> (52 - kLogBits)) & (kLogSize - 1));
    k += static_cast<std::int64_t>(tmp) >> 52;
    const double z = FromBits(ix - (tmp & (std::uint64_t{0xfff} << 52)));
    const LogEntry& e = tables.log[i];
    const double zh = FromBits(BitsOf(z) & ~std::uint64_t{0xfff});
    const double r1 = (zh * e.c - 1.0) + (z - zh) * e.c;
    const double kd = static_cast<double>(k);
    const double a = kd * tables.ln2h + e.th;
    const double b = kd * tables.ln2l + e.tl;
    constexpr double c3 = 1.0 / 3, c4 = -1.0 / 4, c5 = 1.0 / 5, c6 = -1.0 / 6, c7 = 1.0 / 7,
                     c8 = -1.0 / 8;
    const double r2 = r1 * r1;
    const double r4 = r2 * r2;
    const double q = ((c3 + r1 * c4) + r2 * (c5 + r1 * c6)) + r4 * (c7 + r1 * c8);
    const double t = (r2 * r1) * q;
    const double w = y * (a + (r1 + (b + (t - 0.5 * r2))));
    if (!(w >= -80 && w <= 80)) return false;

    constexpr double kShifter = 0x1.8p52;
    constexpr double kInvStep = 369.3299304675746271;  // 256 / ln 2
    const double nd = (w * kInvStep + kShifter) - kShifter;
    const auto n = static_cast<std::int64_t>(nd);
    const double d = (w - nd * tables.c1) - nd * tables.c2;
    constexpr double f2 = 0.5, f3 = 1.0 / 6, f4 = 1.0 / 24, f5 = 1.0 / 120;
    const double d2 = d * d;
    const double p = d + d2 * ((f2 + d * f3) + d2 * (f4 + d * f5));
    const ExpEntry& ee = tables.exp[static_cast<std::size_t>(n & (kExpSize - 1))];
    const double big = ee.hi + ee.lo;
    const double v =
        (big + big * p) * FromBits(static_cast<std::uint64_t>((n >> kExpBits) + 1023) << 52);

    const double e2 = 2 * (std::fabs(w) * 0x1p-50 + 0x1p-49);
    const float below = static_cast<float>(v * (1 - e2));
    const float above = static_cast<float>(v * (1 + e2));
    if (below != above) return false;
    *result = below;
    return true;
}

// The radius's cube root, y = 1.0/3 (the double nearest 1/3), settled without the power's
// logarithm: a float candidate f from a cheap estimate of x^(1/3), then a check in plain double
// arithmetic that the correctly rounded double D = RN(x^(1.0/3)) lies strictly between f's two
// midpoints with its neighbouring floats, which makes f = RoundToSingle(D). The estimate needs
// no error bound: a wrong candidate fails the check and the double's evaluation decides, so the
// answer is the same on every machine whatever the estimate gives.
//
// The check (u = 2^-53), for x in [2^-300, 2^300], so that f lies in [2^-100, 2^100], a normal
// float whose midpoints' cubes neither overflow nor underflow. The exponent is not 1/3 but
// 1/3 - delta, delta = 2^-54/3: t = x^(1.0/3) = x^(1/3) x^-delta, |x^-delta - 1| <= 1.01 delta
// |ln x| <= 2^-47.5, and |D - t| <= u t. So D lies in (m-, m+), the midpoints (exact doubles),
// once x^(1/3) lies in (m- (1 + 2^-39), m+ (1 - 2^-39)), that is once
// m-^3 (1 + 2^-39)^3 < x < m+^3 (1 - 2^-39)^3. The code compares RN(x (1 -+ 2^-36)) with
// RN(RN(m m) m): three roundings, at most 3.02u, and 3 2^-39 + 3.02u < 2^-36, so the
// comparisons hold only inside those bounds. D strictly inside the midpoints rounds to f, ties
// aside.
struct CubeRootTable {
    // For the middle m0 of each of 256 slices of m's octaves [1, 2), [2, 4), [4, 8): 1/m0 and
    // m0^(1/3), each rounded.
    struct Entry {
        double inverse, root;
    };
    std::array<Entry, 3 * 256> entries{};
};
const CubeRootTable& TheCubeRootTable() {
    static const CubeRootTable table = [] {
        CubeRootTable t;
        for (int rem = 0; rem < 3; ++rem) {
            for (int j = 0; j < 256; ++j) {
                const double m0 = std::ldexp(1 + (j + 0.5) / 256, rem);
                t.entries[static_cast<std::size_t>(rem * 256 + j)] = {1 / m0, std::cbrt(m0)};
            }
        }
        return t;
    }();
    return table;
}

inline bool CubeRootToSingleInline(double x, float* result) {
    if (!(x >= 0x1p-300 && x <= 0x1p300)) return false;
    const CubeRootTable& table = TheCubeRootTable();
    // x = 2^(3q) m, m in [1, 8), m = m0 (1 + s) with m0 its slice's middle, |s| <= 2^-9:
    // m^(1/3) = m0^(1/3) (1 + s/3 - s^2/9 + 5s^3/81 - 10s^4/243 + ...), the rest below 2^-50.
    const std::uint64_t ix = BitsOf(x);
    const int e = static_cast<int>(ix >> 52) - 1023;
    const int q = (e + 300) / 3 - 100;
    const int rem = e - 3 * q;
    const std::uint64_t mbits =
        (ix & ((std::uint64_t{1} << 52) - 1)) | (static_cast<std::uint64_t>(1023 + rem) << 52);
    const double m = FromBits(mbits);
    const double m0 =
        FromBits((mbits & ~((std::uint64_t{1} << 44) - 1)) | (std::uint64_t{1} << 43));
    const CubeRootTable::Entry& slice =
        table.entries[static_cast<std::size_t>(rem * 256) + ((ix >> 44) & 255)];
    const double s = (m - m0) * slice.inverse;
    const double s2 = s * s;
    const double series = s * ((1.0 / 3 - s * (1.0 / 9)) + s2 * (5.0 / 81 - s * (10.0 / 243)));
    const double estimate =
        (slice.root + slice.root * series) * FromBits(static_cast<std::uint64_t>(q + 1023) << 52);
    const float f = static_cast<float>(estimate);
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(f);
    const double fd = f;
    const double below = 0.5 * (fd + static_cast<double>(std::bit_cast<float>(bits - 1)));
    const double above = 0.5 * (fd + static_cast<double>(std::bit_cast<float>(bits + 1)));
    if (!(x * (1 - 0x1p-36) > (below * below) * below &&
          x * (1 + 0x1p-36) < (above * above) * above)) {
        return false;
    }
    *result = f;
    return true;
}

}  // namespace

namespace power_detail {

bool FastPow(double x, double y, double* result) {
    return FastPowInline(x, y, result);
}

bool FastPowToSingle(double x, double y, float* result) {
    return FastPowToSingleInline(x, y, result);
}

bool CubeRootToSingle(double x, float* result) {
    return CubeRootToSingleInline(x, result);
}

// Frees MPFR's caches of the thread that made it, when that thread ends.
struct ThreadCacheRelease {
    ThreadCacheRelease() = default;
    ThreadCacheRelease(const ThreadCacheRelease&) = delete;
    ThreadCacheRelease& operator=(const ThreadCacheRelease&) = delete;
    ~ThreadCacheRelease() { mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE); }
};

double SlowPow(double x, double y) {
    // MPFR's exponent range is a per-thread setting where the library is built for threads
    // (Debian's is); the lock keeps a build without that correct as well.
    static std::mutex lock;
    const std::lock_guard<std::mutex> guard(lock);
    const mpfr_exp_t oldMin = mpfr_get_emin();
    const mpfr_exp_t oldMax = mpfr_get_emax();
    // A double's exponent range in MPFR's convention (significands in [1/2, 1)): the smallest
    // subnormal is 2^-1074 = 0.1b * 2^-1073, DBL_MAX is below 2^1024.
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t mx, my, mr;
    mpfr_inits2(53, mx, my, mr, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(mx, x, MPFR_RNDN);
    mpfr_set_d(my, y, MPFR_RNDN);
    int inexact = mpfr_pow(mr, mx, my, MPFR_RNDN);
    inexact = mpfr_check_range(mr, inexact, MPFR_RNDN);
    mpfr_subnormalize(mr, inexact, MPFR_RNDN);
    const double result = mpfr_get_d(mr, MPFR_RNDN);
    mpfr_clears(mx, my, mr, static_cast<mpfr_ptr>(nullptr));
    // mpfr_pow keeps constants it computed in caches of this thread, which a worker thread would
    // take with it when it ends: they are freed as the thread ends, and kept until then, since
    // computing them afresh at every call would cost more than the call.
    static thread_local const ThreadCacheRelease release;
    mpfr_set_emin(oldMin);
    mpfr_set_emax(oldMax);
    return result;
}

LogTableFacts CheckLogTable() {
    const Tables& tables = TheTables();
    LogTableFacts facts{0, HUGE_VAL, true, true};
    for (int i = 0; i < kLogSize; ++i) {
        const LogEntry& e = tables.log[i];
        const double lo = FromBits(kLogOffset + (std::uint64_t(i) << (52 - kLogBits)));
        const double last = FromBits(kLogOffset + (std::uint64_t(i + 1) << (52 - kLogBits)) - 1);
        // z c - 1 is monotonic in z: the ends bound the whole entry (computed exactly in MPFR).
        mpfr_t v;
        mpfr_init2(v, 128);
        double reduced = 0;
        for (const double z : {lo, last}) {
            mpfr_set_d(v, z, MPFR_RNDN);
            mpfr_mul_d(v, v, e.c, MPFR_RNDN);
            mpfr_sub_ui(v, v, 1, MPFR_RNDN);
            reduced = std::fmax(reduced, std::fabs(mpfr_get_d(v, MPFR_RNDU)));
            if (i != kCentre) {
                mpfr_set_d(v, z, MPFR_RNDN);
                mpfr_log(v, v, MPFR_RNDN);
                facts.smallestLogAwayFromOne =
                    std::fmin(facts.smallestLogAwayFromOne, std::fabs(mpfr_get_d(v, MPFR_RNDD)));
            }
            // The exactness of zh c and zl c: c has at most 12 significant bits.
            int exponent = 0;
            const double f = std::frexp(e.c, &exponent);
            if (std::ldexp(f, 12) != std::round(std::ldexp(f, 12))) facts.splitsExact = false;
        }
        mpfr_clear(v);
        facts.largestReduced = std::fmax(facts.largestReduced, reduced);
        if (i != kCentre) {
            if (!(std::fabs(e.th) >= reduced)) facts.tableLogsExceedReduced = false;
        } else if (e.c != 1 || e.th != 0 || e.tl != 0) {
            facts.splitsExact = false;
        }
        if (std::fmod(e.th * 0x1p42, 1.0) != 0) facts.splitsExact = false;
    }
    if (std::fmod(tables.ln2h * 0x1p42, 1.0) != 0) facts.splitsExact = false;
    if (std::fmod(tables.c1 * 0x1p42, 1.0) != 0) facts.splitsExact = false;
    mpfr_free_cache();
    return facts;
}

}  // namespace power_detail

namespace {

bool IsInteger(double y) {
    return std::trunc(y) == y;
}
// |y| >= 2^53 is even.
bool IsOddInteger(double y) {
    return IsInteger(y) && std::fabs(y) < 0x1p53 && (static_cast<std::int64_t>(y) & 1) != 0;
}

}  // namespace

double Pow(double x, double y) {
    // The model's calls: a positive finite base other than 1, a finite exponent neither zero
    // nor so large that the result is surely infinite or zero (NaN fails every comparison).
    if (x > 0 && x < HUGE_VAL && x != 1 && y != 0 && std::fabs(y) <= 0x1p900) {
        double result = 0;
        if (FastPowInline(x, y, &result)) return result;
        slowPathCount.fetch_add(1, std::memory_order_relaxed);
        return power_detail::SlowPow(x, y);
    }
    if (y == 0 || x == 1) return 1;
    if (std::isnan(x) || std::isnan(y)) return x + y;
    const bool odd = IsOddInteger(y);
    if (x == 0) {
        if (y < 0) return odd ? std::copysign(HUGE_VAL, x) : HUGE_VAL;
        return odd ? x : 0.0;
    }
    if (std::isinf(y)) {
        const double ax = std::fabs(x);
        if (ax == 1) return 1;
        return (ax < 1) == (y < 0) ? HUGE_VAL : 0.0;
    }
    if (std::isinf(x)) {
        if (x > 0) return y < 0 ? 0.0 : HUGE_VAL;
        const double magnitude = y < 0 ? 0.0 : HUGE_VAL;
        return odd ? -magnitude : magnitude;
    }
    // Left: a finite nonzero base, negative or with |y| > 2^900.
    double sign = 1;
    if (x < 0) {
        if (!IsInteger(y)) return std::numeric_limits<double>::quiet_NaN();
        if (odd) sign = -1;
        x = -x;
        if (x == 1) return sign;
    }
    // |y| beyond 2^900 with x != 1: |y log x| > 2^846, far outside the finite results.
    if (std::fabs(y) > 0x1p900) return sign * (((x > 1) == (y > 0)) ? HUGE_VAL : 0.0);
    return sign * Pow(x, y);
}

float PowToSingle(double x, double y) {
    if (x > 0 && x < HUGE_VAL && x != 1 && y != 0 && std::fabs(y) <= 0x1p900) {
        float result = 0;
        if (y == 1.0 / 3 && CubeRootToSingleInline(x, &result)) return result;
        if (FastPowToSingleInline(x, y, &result)) return result;
    }
    return RoundToSingle(Pow(x, y));
}

std::uint64_t PowSlowPathCount() {
    return slowPathCount.load(std::memory_order_relaxed);
}

}  // namespace korvella
