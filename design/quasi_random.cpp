// The draws' uniform numbers and the distributions' quantiles (quasi_random.h).
#include "quasi_random.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <random>

namespace korvella::design {

namespace {

// A 64-bit word's top 53 bits as the middle of their interval of width 2^-53: never 0 or 1,
// so that every quantile is finite, and symmetric, so that u and 1 - u come in pairs.
double UnitOpen(std::uint64_t bits) {
    return static_cast<double>(bits >> 11) * 0x1p-53 + 0x1p-54;
}

// A generator for the seed and one more number, by the standard's fixed seed_seq mixing, as
// AppendSampleLine seeds its own.
std::mt19937_64 Seeded(std::uint64_t seed, std::uint64_t more) {
    std::seed_seq seeds{static_cast<std::uint32_t>(seed >> 32), static_cast<std::uint32_t>(seed),
                        static_cast<std::uint32_t>(more >> 32), static_cast<std::uint32_t>(more)};
    return std::mt19937_64(seeds);
}

double Clamp(double x) {
    constexpr double kMax = std::numeric_limits<double>::max();
    return std::isfinite(x) ? x : (x < 0 ? -kMax : kMax);
}

double Polynomial(std::span<const double> coefficients, double x) {
    double sum = 0;
    for (auto it = coefficients.rbegin(); it != coefficients.rend(); ++it) sum = sum * x + *it;
    return sum;
}

}  // namespace

double NormalQuantile(double p) {
    // Wichura, Algorithm AS 241 (PPND16), Applied Statistics 37 (1988): rational
    // approximations in three ranges of p, each good to about 1e-16.
    constexpr std::array<double, 8> a{3.3871328727963666080e0, 1.3314166789178437745e2,
                                      1.9715909503065514427e3, 1.3731693765509461125e4,
                                      4.5921953931549871457e4, 6.7265770927008700853e4,
                                      3.3430575583588128105e4, 2.5090809287301226727e3};
    constexpr std::array<double, 8> b{1.0,
                                      4.2313330701600911252e1,
                                      6.8718700749205790830e2,
                                      5.3941960214247511077e3,
                                      2.1213794301586595867e4,
                                      3.9307895800092710610e4,
                                      2.8729085735721942674e4,
                                      5.2264952788528545610e3};
    constexpr std::array<double, 8> c{1.42343711074968357734e0,  4.63033784615654529590e0,
                                      5.76949722146069140550e0,  3.64784832476320460504e0,
                                      1.27045825245236838258e0,  2.41780725177450611770e-1,
                                      2.27238449892691845833e-2, 7.74545014278341407640e-4};
    constexpr std::array<double, 8> d{1.0,
                                      2.05319162663775882187e0,
                                      1.67638483018380384940e0,
                                      6.89767334985100004550e-1,
                                      1.48103976427480074590e-1,
                                      1.51986665636164571966e-2,
                                      5.47593808499534494600e-4,
                                      1.05075007164441684324e-9};
    constexpr std::array<double, 8> e{6.65790464350110377720e0,  5.46378491116411436990e0,
                                      1.78482653991729133580e0,  2.96560571828504891230e-1,
                                      2.65321895265761230930e-2, 1.24266094738807843860e-3,
                                      2.71155556874348757815e-5, 2.01033439929228813265e-7};
    constexpr std::array<double, 8> f{1.0,
                                      5.99832206555887937690e-1,
                                      1.36929880922735805310e-1,
                                      1.48753612908506148525e-2,
                                      7.86869131145613259100e-4,
                                      1.84631831751005468180e-5,
                                      1.42151175831644588870e-7,
                                      2.04426310338993978564e-15};
    const double q = p - 0.5;
    if (std::abs(q) <= 0.425) {
        const double r = 0.180625 - q * q;
        return q * Polynomial(a, r) / Polynomial(b, r);
    }
    double r = q < 0 ? p : 1 - p;
    r = std::sqrt(-std::log(r));
    const double z = r <= 5 ? Polynomial(c, r - 1.6) / Polynomial(d, r - 1.6)
                            : Polynomial(e, r - 5) / Polynomial(f, r - 5);
    return q < 0 ? -z : z;
}

double SpreadQuantile(const Spread& spread, double given, double u) {
    const double scale = spread.percent ? std::abs(given) / 100 : 1;
    if (spread.kind == Spread::Kind::kNormal) {
        return Clamp(given + spread.a * scale * NormalQuantile(u));
    }
    // Halves where a width is beyond a double, as AppendSampleLine's wide draws.
    static constexpr double kHalfMax = std::numeric_limits<double>::max() / 2;
    const auto wide = [u](double lowHalf, double highHalf) {
        lowHalf = std::max(lowHalf, -kHalfMax);
        highHalf = std::min(highHalf, kHalfMax);
        return 2 * (lowHalf + (highHalf - lowHalf) * u);
    };
    if (spread.percent) {
        const double half = spread.a * scale;
        return Clamp(std::isfinite(2 * half) && std::isfinite(given - half)
                         ? given - half + 2 * half * u
                         : wide(given / 2 - half / 2, given / 2 + half / 2));
    }
    return Clamp(std::isfinite(spread.b - spread.a) ? spread.a + (spread.b - spread.a) * u
                                                    : wide(spread.a / 2, spread.b / 2));
}

ShiftedSobol::ShiftedSobol(std::size_t dimensions, std::uint64_t seed)
    : sequence_(dimensions), shifts_(dimensions) {
    // A tag of its own beside the seed keeps the shift apart from any line's own generator.
    std::mt19937_64 engine = Seeded(seed, ~std::uint64_t{0});
    for (std::uint64_t& shift : shifts_) shift = engine();
}

void ShiftedSobol::Point(std::uint64_t index, std::span<double> out) const {
    // Boost's sequence leaves out the origin; seeding with i computes the i-th point from the
    // bits of i alone.
    boost::random::sobol sequence = sequence_;
    sequence.seed(index);
    for (std::size_t d = 0; d < shifts_.size(); ++d) out[d] = UnitOpen(sequence() ^ shifts_[d]);
}

const ShiftedSobol& SobolFor(std::size_t dimensions, std::uint64_t seed) {
    thread_local std::optional<ShiftedSobol> sequence;
    thread_local std::uint64_t sequenceSeed = 0;
    if (!sequence || sequence->dimensions() != dimensions || sequenceSeed != seed) {
        sequence.emplace(dimensions, seed);
        sequenceSeed = seed;
    }
    return *sequence;
}

void PseudoRandomPoint(std::uint64_t seed, std::uint64_t index, std::span<double> out) {
    std::mt19937_64 engine = Seeded(seed, index);
    for (double& u : out) u = UnitOpen(engine());
}

}  // namespace korvella::design
