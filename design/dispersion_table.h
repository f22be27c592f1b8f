// The dispersion's table, as `flightlog --dispersion` writes it and the spread window shows and
// saves it: the percentiles the spread is described by, the table of its statistics (each one's
// CSV column, its label in the window and how it is taken from a column's values), a column's
// statistics as values, and the one writer of the table with its trailer of stops and landings.
// The window, the spread's CSV, --dispersion with or without --ci and the Python module all walk
// these, so that a new statistic is one row here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "fixed_text.h"
#include "flight_design.h"
#include "flight_summary.h"
#include "translatable.h"

namespace korvella::design {

// The nearest-rank percentiles a spread is described by, in rising order: the table's, the
// envelope's bands (the outermost pair, the next pair, the median) and Python's.
inline constexpr std::array<int, 5> kPercents{5, 25, 50, 75, 95};

namespace detail {
template <int Percent>
inline constexpr auto kPercentName = FixedText<1 + kDigitsOf<Percent>.size()>([](auto put) {
    put("p");
    put(ViewOf(kDigitsOf<Percent>));
});
template <std::size_t... I>
constexpr std::array<std::string_view, sizeof...(I)> PercentNames(std::index_sequence<I...>) {
    return {ViewOf(kPercentName<kPercents[I]>)...};
}
}  // namespace detail

// Each percentile's CSV column: "p5", "p25", ...
inline constexpr auto kPercentNames =
    detail::PercentNames(std::make_index_sequence<kPercents.size()>{});

// How a statistic is taken from a column's values.
enum class Statistic {
    kCount,  // how many flights have a value
    kMean,   // by MomentsOf (column_moments.h)
    kSd,     // the same, from two values on
    kMin,
    kPercentile,  // the nearest-rank value at kPercents[percentile]
    kMax,
};

struct SpreadStatistic {
    std::string_view name;  // the CSV's column
    // The window's column header, in Russian, which the window translates; a percentile's has
    // %1 for the percent and %2 for the confidence level of its interval, in per cent.
    std::string_view label;
    Statistic statistic = Statistic::kCount;
    std::size_t percentile = 0;  // into kPercents, for a percentile
};

// The statistics in the table's order: count, mean, SD, min, the percentiles, max.
inline constexpr auto kSpreadStatistics = [] {
    constexpr std::array<SpreadStatistic, 4> kBefore{{
        {"count", KORVELLA_TRANSLATE_NOOP("korvella::SpreadWindow", "Число"), Statistic::kCount},
        {"mean", KORVELLA_TRANSLATE_NOOP("korvella::SpreadWindow", "Среднее"), Statistic::kMean},
        {"sd", KORVELLA_TRANSLATE_NOOP("korvella::SpreadWindow", "СКО"), Statistic::kSd},
        {"min", KORVELLA_TRANSLATE_NOOP("korvella::SpreadWindow", "Мин."), Statistic::kMin},
    }};
    constexpr std::array<SpreadStatistic, 1> kAfter{{
        {"max", KORVELLA_TRANSLATE_NOOP("korvella::SpreadWindow", "Макс."), Statistic::kMax},
    }};
    std::array<SpreadStatistic, kBefore.size() + kPercents.size() + kAfter.size()> all{};
    std::size_t at = 0;
    for (const SpreadStatistic& each : kBefore) all[at++] = each;
    for (std::size_t p = 0; p < kPercents.size(); ++p) {
        all[at++] = {kPercentNames[p],
                     KORVELLA_TRANSLATE_NOOP("korvella::SpreadWindow", "%1 %\n[%2 % ДИ]"),
                     Statistic::kPercentile, p};
    }
    for (const SpreadStatistic& each : kAfter) all[at++] = each;
    return all;
}();

// With intervals, the table has each percentile's two ends after the statistics, in
// kPercents' order: "p5_low", "p5_high", "p25_low", ...
inline constexpr std::array<std::string_view, 2> kIntervalEnds{"_low", "_high"};

struct Percentile {
    double value = 0;
    std::optional<double> lower;  // none where n is too small for that end at the level
    std::optional<double> upper;
};

// One column's statistics.
struct ColumnStats {
    std::uint64_t count = 0;
    double mean = 0;
    std::optional<double> sd;  // from two values on, where it is a double
    double min = 0;
    double max = 0;
    std::array<Percentile, kPercents.size()> percentiles{};
};

// The statistic's value for a column with values, as it was found (none only for a missing SD).
std::optional<double> StatisticOf(const ColumnStats& column, const SpreadStatistic& statistic);

// The whole table: every numeric column's statistics and the flights by stop and by landing.
struct DispersionTable {
    std::array<ColumnStats, kNumericColumns.size()> columns{};  // in kNumericColumns' order
    bool intervals = false;  // the percentiles' confidence intervals are part of the table
    std::array<std::uint64_t, kStopTexts.size()> stops{};  // in kStopTexts' order
    std::uint64_t flights = 0;
    std::uint64_t neverLanded = 0;
};

// The table's fields after `column`: each statistic's, then with intervals each percentile's
// two ends.
std::size_t TableFields(bool intervals);
std::string TableFieldName(std::size_t field);
// A column's value in a field as the table writes it: none where the field is empty (a column
// without values, no SD, an interval's end too few flights give, a value that is no finite
// double).
std::optional<double> TableField(const ColumnStats& column, std::size_t field);

// The CSV: the columns' table, a blank line, "stop,flights", a blank line, "landing,flights".
void WriteDispersionTable(std::string& out, const DispersionTable& table);

}  // namespace korvella::design
