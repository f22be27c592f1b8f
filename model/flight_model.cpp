// The step is written as one straight sequence with exactly the groupings of the model's
// formulas, into locals first, so that a refused step leaves the state untouched.
#include "flight_model.h"

#include <cmath>
#include <limits>

#include "power.h"

namespace korvella {

void SetUp(FlightState& state, const LaunchInputs& inputs) {
    state.result.clear();
    state.Pnu = 101325;
    state.Tnu = 288;
    state.g = 9.8;
    state.po1 = 0.0898;
    state.po = 1.225;
    state.V2 = inputs.volume;
    state.P2 = state.Pnu;
    state.T2 = state.Tnu;
    state.h = 0;
    state.kpot = inputs.gasLoss;
    state.MP = inputs.probeMass;
    state.MO = inputs.envelopeMass;
    state.k = inputs.speedPerGram;
    state.v0 = inputs.horizontalSpeed;
    state.MH = (state.po1 * state.V2) * 1000;
    state.s1 = 0;
    state.tek = 0;
}

const DomainLimitText& TextOf(DomainLimit limit) {
    for (const DomainLimitText& text : kDomainLimits) {
        if (text.limit == limit) return text;
    }
    return kDomainLimits.back();
}

std::string_view DomainLimitName(DomainLimit limit) {
    return TextOf(limit).message;
}

namespace {

bool AllFinite(std::initializer_list<double> values) {
    for (const double v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

// The C library's pow, for the benchmark's comparison only.
double LibraryPow(double x, double y) {
    return std::pow(x, y);
}
float LibraryPowToSingle(double x, double y) {
    return RoundToSingle(std::pow(x, y));
}

// PowerToSingle(x, y) is RoundToSingle(PowerOf(x, y)), each of the two powers' own way.
template <double (*PowerOf)(double, double), float (*PowerToSingle)(double, double)>
StepResult Step(FlightState& state) {
    if (state.tek == std::numeric_limits<std::int16_t>::max()) {
        return StepResult::Refused(DomainLimit::kCounter);
    }
    const FlightState& s = state;
    const double P1 = s.P2;
    const double V1 = s.V2;
    const float T1 = RoundToSingle(s.T2);
    const double M = s.MP + s.MO;
    const double Arh = (s.po * V1) * 1000;
    const double FL = (Arh - M) - s.MH;
    const double Vv = s.k * FL;
    const double h = s.h + Vv;
    const double Vh = (1.5 * (h / 1000)) + s.v0;
    const double s1 = s.s1 + Vh;
    const double T2 = s.Tnu - (0.0065 * h);
    const double B = 1 - ((0.0065 * h) / s.Tnu);
    const double E = ((-s.g) * 0.0289644) / ((-8.31) * 0.0065);
    // NaN fails both comparisons below and is caught by the finiteness check further down.
    if (B <= 0) return StepResult::Refused(DomainLimit::kPressureBase);
    if (T2 <= 0) return StepResult::Refused(DomainLimit::kTemperature);
    if (V1 < 0) return StepResult::Refused(DomainLimit::kNegativeVolume);
    // The radius's cube root before the pressure's power, though it is used later: the two are
    // independent, and the processor overlaps the shorter one with the longer better this way.
    const float rad = PowerToSingle((3 * V1) / (4 * 3.1415), 1.0 / 3);
    const double P2 = s.Pnu * PowerOf(B, E);
    const double po = (P2 * 0.0289644) / (8.31 * T2);
    const double S = ((4 * 3.1415) * static_cast<double>(rad)) * static_cast<double>(rad);
    const double potgaz = (S * s.kpot) / 1000;
    const double V2 = (((T2 * P1) * V1) / (static_cast<double>(T1) * P2)) - potgaz;
    // The row shows the volume in litres, so that product must stay finite too.
    if (!AllFinite({static_cast<double>(T1), M, Arh, FL, Vv, h, Vh, s1, T2, P2, po,
                    static_cast<double>(rad), S, potgaz, V2, V2 * 1000})) {
        return StepResult::Refused(DomainLimit::kNonFinite);
    }

    state.tek = static_cast<std::int16_t>(state.tek + 1);
    state.P1 = P1;
    state.V1 = V1;
    state.T1 = T1;
    state.M = M;
    state.Arh = Arh;
    state.FL = FL;
    state.Vv = Vv;
    state.h = h;
    state.s1 = s1;
    state.T2 = T2;
    state.P2 = P2;
    state.po = po;
    state.rad = rad;
    state.S = S;
    state.potgaz = potgaz;
    state.V2 = V2;
    return StepResult::Advanced(Vh);
}

}  // namespace

StepResult AdvanceOneSecond(FlightState& state) {
    return Step<Pow, PowToSingle>(state);
}

StepResult AdvanceOneSecondWithLibraryPow(FlightState& state) {
    return Step<LibraryPow, LibraryPowToSingle>(state);
}

}  // namespace korvella
