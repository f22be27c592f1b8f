// The flight model: one state, FlightState, holds every quantity of the flight; SetUp starts a
// flight from the six launch inputs and AdvanceOneSecond moves it forward by one simulated
// second. The run control owns the state, steps it once per tick and hands the stepped state to
// the log for that second's row. No toolkit and no I/O here.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "fixed_text.h"
#include "launch_inputs.h"
#include "translatable.h"

namespace korvella {

// Every quantity of one flight. Field names, types and order follow the model's own
// notation; masses in grams, everything else in SI units.
struct FlightState {
    double V1 = 0;         // volume at the start of the current second, m^3
    double V2 = 0;         // volume after the current second, m^3
    double S = 0;          // envelope surface, m^2
    double P1 = 0;         // air pressure at the start of the current second, Pa
    double P2 = 0;         // air pressure at the current altitude, Pa
    double kpot = 0;       // gas-loss coefficient
    double potgaz = 0;     // gas lost in the current second
    double MP = 0;         // probe mass, g
    double MO = 0;         // envelope mass, g
    double M = 0;          // MP + MO, g
    double po1 = 0;        // lifting-gas density, kg/m^3
    double po = 0;         // air density at the current altitude, kg/m^3
    float T1 = 0;          // air temperature at the start of the current second, K
    double T2 = 0;         // air temperature at the current altitude, K
    double h = 0;          // altitude above the launch point, m
    double k = 0;          // vertical speed per gram of net lift, (m/s)/g
    double Tnu = 0;        // sea-level temperature, K
    double Pnu = 0;        // sea-level pressure, Pa
    double v0 = 0;         // horizontal speed at the launch altitude, m/s
    double MH = 0;         // lifting-gas mass, g; fixed for the whole flight
    double FL = 0;         // net lift, g
    double g = 0;          // gravitational acceleration, m/s^2
    double Vv = 0;         // vertical speed, m/s
    double Arh = 0;        // buoyancy as the mass of displaced air, g
    double s1 = 0;         // horizontal distance since set-up, m
    float rad = 0;         // balloon radius, m
    std::int16_t tek = 0;  // simulated seconds since set-up
    std::string tekstr;    // the counter as six-digit text (written with the row)
    std::string result;    // the latest log row
};

// The last second a flight can reach: the counter is a 16-bit signed number.
inline constexpr int kLastSecond = std::numeric_limits<decltype(FlightState::tek)>::max();
// Its digits, for the texts that name it.
inline constexpr std::string_view kLastSecondText = ViewOf(kDigitsOf<kLastSecond>);

// Starts a new flight. Takes any input; a gas mass beyond the range of a double is kept and
// the first step refuses it.
void SetUp(FlightState& state, const LaunchInputs& inputs);

// The edges of the model's domain. A step that would cross one is refused.
enum class DomainLimit {
    kCounter,         // the counter would pass kLastSecond
    kPressureBase,    // 1 - 0.0065 h / Tnu would reach zero or below
    kTemperature,     // T2 would reach zero or below
    kNegativeVolume,  // the radius would be taken of a negative volume
    kNonFinite,       // some quantity, or the volume in litres, would be infinite or not a number
};

// What each limit is called: the summary's token for it, an English message for standard error
// and the tests, the Russian phrase the windows use, and the Russian word or two that names it
// where flights are counted by their stop (the spread window).
struct DomainLimitText {
    DomainLimit limit;
    std::string_view token;
    std::string_view message;
    std::string_view phrase;
    std::string_view word;
};

inline constexpr std::array<DomainLimitText, 5> kDomainLimits{{
    {DomainLimit::kCounter, "counter", "the counter reached 32767",
     KORVELLA_TRANSLATE_NOOP("DomainLimit", "счётчик секунд дошёл до 32767"),
     KORVELLA_TRANSLATE_NOOP("korvella::SpreadWindow", "счётчик")},
    {DomainLimit::kPressureBase, "pressure",
     "the altitude reached the top of the standard atmosphere (pressure zero)",
     KORVELLA_TRANSLATE_NOOP("DomainLimit", "шар поднялся до верха стандартной атмосферы"),
     KORVELLA_TRANSLATE_NOOP("korvella::SpreadWindow", "давление")},
    {DomainLimit::kTemperature, "temperature", "the air temperature reached absolute zero",
     KORVELLA_TRANSLATE_NOOP("DomainLimit", "температура дошла до абсолютного нуля"),
     KORVELLA_TRANSLATE_NOOP("korvella::SpreadWindow", "температура")},
    {DomainLimit::kNegativeVolume, "volume", "the balloon volume became negative",
     KORVELLA_TRANSLATE_NOOP("DomainLimit", "объём шара стал отрицательным"),
     KORVELLA_TRANSLATE_NOOP("korvella::SpreadWindow", "объём")},
    {DomainLimit::kNonFinite, "range", "a quantity left the range of a double",
     KORVELLA_TRANSLATE_NOOP("DomainLimit", "значение вышло за пределы представимых чисел"),
     KORVELLA_TRANSLATE_NOOP("korvella::SpreadWindow", "выход за диапазон")},
}};

// The counter's texts name the last second in words written out for the translators.
static_assert(kDomainLimits[0].limit == DomainLimit::kCounter &&
              kDomainLimits[0].message.ends_with(kLastSecondText) &&
              kDomainLimits[0].phrase.ends_with(kLastSecondText));

const DomainLimitText& TextOf(DomainLimit limit);

// The English message of TextOf(limit).
std::string_view DomainLimitName(DomainLimit limit);

// The outcome of one step: either the horizontal speed of the second just taken, or the limit
// that refused it (the state is then untouched).
class StepResult {
  public:
    static constexpr StepResult Advanced(double vh) { return StepResult(vh, false, {}); }
    static constexpr StepResult Refused(DomainLimit limit) { return StepResult(0, true, limit); }

    constexpr bool advanced() const { return !refused_; }
    constexpr double Vh() const { return vh_; }
    constexpr DomainLimit limit() const { return limit_; }

  private:
    constexpr StepResult(double vh, bool refused, DomainLimit limit)
        : vh_(vh), refused_(refused), limit_(limit) {}
    double vh_;
    bool refused_;
    DomainLimit limit_;
};

// One simulated second. On success the state holds the new second and the result its
// horizontal speed; on refusal the state is exactly as it was.
StepResult AdvanceOneSecond(FlightState& state);

// The same second with the C library's pow in place of the model's correctly rounded one, whose
// digits depend on the machine: only for the benchmark that weighs the power's cost, never for a
// flight that is shown, saved or compared.
StepResult AdvanceOneSecondWithLibraryPow(FlightState& state);

}  // namespace korvella
