// Runs on every step of fuzzed flights, so it copies nothing but the numbers.
#include "state_bits.h"

#include <cstdint>
#include <cstring>
#include <iterator>

#include "flight_record.h"

namespace korvella::support {

namespace {

template <typename T>
std::uint64_t Bits(T value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof value);
    return bits;
}

}  // namespace

bool SameBits(const FlightState& a, const FlightState& b) {
    const double da[] = {a.V1,  a.V2, a.S,   a.P1, a.P2, a.kpot, a.potgaz, a.MP,
                         a.MO,  a.M,  a.po1, a.po, a.T2, a.h,    a.k,      a.Tnu,
                         a.Pnu, a.v0, a.MH,  a.FL, a.g,  a.Vv,   a.Arh,    a.s1};
    const double db[] = {b.V1,  b.V2, b.S,   b.P1, b.P2, b.kpot, b.potgaz, b.MP,
                         b.MO,  b.M,  b.po1, b.po, b.T2, b.h,    b.k,      b.Tnu,
                         b.Pnu, b.v0, b.MH,  b.FL, b.g,  b.Vv,   b.Arh,    b.s1};
    for (std::size_t i = 0; i < std::size(da); ++i) {
        if (Bits(da[i]) != Bits(db[i])) return false;
    }
    return Bits(a.T1) == Bits(b.T1) && Bits(a.rad) == Bits(b.rad) && a.tek == b.tek &&
           a.tekstr == b.tekstr && a.result == b.result;
}

// A sample is its second and the table's quantities, and nothing else that could go uncompared.
static_assert(sizeof(FlightSample) == sizeof(double) * (1 + kFlightQuantities.size()));

bool SameSampleBits(const FlightSample& a, const FlightSample& b) {
    if (a.time_s != b.time_s) return false;
    for (const FlightQuantity& quantity : kFlightQuantities) {
        if (Bits(a.*quantity.member) != Bits(b.*quantity.member)) return false;
    }
    return true;
}

}  // namespace korvella::support
