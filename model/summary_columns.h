// The summary's columns after the launch inputs, written once: each one's name, what it means
// and how it is written. The summary's header and row, the batch, the solver's choice of column,
// the dispersion's reading and the help walk this table and kLaunchInputs before it, so that no
// position or count of a column is written anywhere else.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "flight_summary.h"
#include "launch_inputs.h"
#include "translatable.h"

namespace korvella {

struct SummaryColumn {
    enum class Form {
        kWhole,   // a whole number, always written
        kNumber,  // the shortest text that reads back exactly; empty beyond the range of a double
        kStop,    // why the flight stopped: StopName's token, not a number
    };
    std::string_view name;
    std::string_view meaning;  // in English words, as the help and the README give it
    Form form;
    // The column's value for a flight; nothing where the flight has none (a landing that never
    // came). Null for the stop, which is no number.
    std::optional<double> (*value)(const FlightSummary&);
    // How a solve's messages name a flight with no value here; empty where every flight has one.
    std::string_view absent;
    // How a window names the column, with its unit: Russian, translated in this context.
    std::string_view label;
};

inline constexpr std::array<SummaryColumn, 9> kSummaryColumns{{
    {"seconds",
     "seconds flown",
     SummaryColumn::Form::kWhole,
     [](const FlightSummary& s) -> std::optional<double> { return s.seconds; },
     {},
     KORVELLA_TRANSLATE_NOOP("korvella::SummaryColumn", "Секунд полёта")},
    {"stop",
     "why the flight stopped",
     SummaryColumn::Form::kStop,
     nullptr,
     {},
     KORVELLA_TRANSLATE_NOOP("korvella::SummaryColumn", "Остановка")},
    {"peak_altitude_m",
     "the peak altitude",
     SummaryColumn::Form::kNumber,
     [](const FlightSummary& s) -> std::optional<double> { return s.peak_altitude_m; },
     {},
     KORVELLA_TRANSLATE_NOOP("korvella::SummaryColumn", "Высота пика, м")},
    {"peak_time_s",
     "the first second at the peak",
     SummaryColumn::Form::kWhole,
     [](const FlightSummary& s) -> std::optional<double> { return s.peak_time_s; },
     {},
     KORVELLA_TRANSLATE_NOOP("korvella::SummaryColumn", "Время пика, с")},
    {"landing_time_s", "the first second back at launch height after the peak",
     SummaryColumn::Form::kWhole,
     [](const FlightSummary& s) -> std::optional<double> { return s.landing_time_s; }, "never",
     KORVELLA_TRANSLATE_NOOP("korvella::SummaryColumn", "Время приземления, с")},
    {"landing_distance_m", "the distance then", SummaryColumn::Form::kNumber,
     [](const FlightSummary& s) -> std::optional<double> { return s.landing_distance_m; }, "never",
     KORVELLA_TRANSLATE_NOOP("korvella::SummaryColumn", "Расстояние при приземлении, м")},
    {"final_altitude_m",
     "the final altitude",
     SummaryColumn::Form::kNumber,
     [](const FlightSummary& s) -> std::optional<double> { return s.final_altitude_m; },
     {},
     KORVELLA_TRANSLATE_NOOP("korvella::SummaryColumn", "Конечная высота, м")},
    {"final_distance_m",
     "the final distance",
     SummaryColumn::Form::kNumber,
     [](const FlightSummary& s) -> std::optional<double> { return s.final_distance_m; },
     {},
     KORVELLA_TRANSLATE_NOOP("korvella::SummaryColumn", "Конечное расстояние, м")},
    {"final_volume_l",
     "the final volume",
     SummaryColumn::Form::kNumber,
     [](const FlightSummary& s) -> std::optional<double> { return s.final_volume_l; },
     {},
     KORVELLA_TRANSLATE_NOOP("korvella::SummaryColumn", "Конечный объём, л")},
}};

// Every field of a summary line: the launch inputs, then the columns above.
inline constexpr std::size_t kSummaryFields = kLaunchInputs.size() + kSummaryColumns.size();

// The column of this name, by its index in kSummaryColumns.
constexpr std::optional<std::size_t> SummaryColumnIndex(std::string_view name) {
    for (std::size_t i = 0; i < kSummaryColumns.size(); ++i) {
        if (kSummaryColumns[i].name == name) return i;
    }
    return std::nullopt;
}

// The one column that is no number.
inline constexpr std::size_t kStopColumn = [] {
    for (std::size_t i = 0; i < kSummaryColumns.size(); ++i) {
        if (kSummaryColumns[i].form == SummaryColumn::Form::kStop) return i;
    }
    return kSummaryColumns.size();
}();
static_assert(kStopColumn < kSummaryColumns.size());

// A flight that came back down has a landing second; its absence is a flight that never did.
inline constexpr std::size_t kLandingColumn = *SummaryColumnIndex("landing_time_s");

}  // namespace korvella
