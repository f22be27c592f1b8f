// The spread's table: for each of the summary's numeric columns the statistics of
// design::kSpreadStatistics, each of the percentiles with its distribution-free confidence
// interval; then the flights by stop and by landing. Its CSV is --dispersion's tables with the
// intervals' ends as extra columns after max (design::WriteDispersionTable writes both).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dispersion_table.h"
#include "flight_batch.h"
#include "flight_design.h"
#include "flight_summary.h"
#include "order_statistics.h"

namespace korvella::spread {

using design::FlightRequest;
using design::SummarizedFlight;

using design::ColumnStats;
using design::Percentile;

// The statistics of one column's values, which it reorders. Mean and SD by --dispersion's own
// computation (design::MomentsOf), so that they are its figures to the last bit, values near
// ±1e308 included.
ColumnStats Describe(std::span<double> values, Level level);

// One flight's value in each numeric column, as its summary line writes it: none where the
// line's field is empty (no landing, or a value beyond a double).
using SummaryValues = std::array<std::optional<double>, design::kNumericColumns.size()>;
SummaryValues ValuesOf(const LaunchInputs& inputs, const SummarizedFlight& flight);

// Every flight's values, kept for the table, the histograms and the queries.
class SpreadTable {
  public:
    void Add(const LaunchInputs& inputs, const SummarizedFlight& flight);
    // A flight as its summary line reads (--dispersion's input): the same values Add takes.
    void Add(const design::SummaryLineValues& line);
    std::uint64_t flights() const { return flights_; }
    // The column's values in the flights' order (flights without one left out).
    const std::vector<double>& Column(std::size_t column) const { return columns_[column]; }
    // How many flights stopped as kStopTexts[stop] says.
    std::uint64_t StopCount(std::size_t stop) const { return stops_[stop]; }
    std::uint64_t NeverLanded() const { return neverLanded_; }

    std::vector<ColumnStats> Describe(Level level) const;
    // The table with intervals from the columns' statistics (Describe's, or made elsewhere of
    // the same flights) and this table's counts of stops and landings.
    design::DispersionTable Table(const std::vector<ColumnStats>& all) const;
    // Its CSV (design::WriteDispersionTable).
    void WriteCsv(std::string& out, Level level) const;

  private:
    std::array<std::vector<double>, design::kNumericColumns.size()> columns_;
    std::array<std::uint64_t, kStopTexts.size()> stops_{};  // in kStopTexts' order
    std::uint64_t neverLanded_ = 0;
    std::uint64_t flights_ = 0;
};

// How many of the column's values are >= (or <=) the threshold, of how many, and the fraction's
// Wilson interval.
struct Probability {
    std::uint64_t hits = 0;
    std::uint64_t of = 0;
    double fraction = 0;
    Interval interval;
};
enum class Compare { kAtLeast, kAtMost };
std::optional<Probability> ProbabilityOf(std::span<const double> values, Compare compare,
                                         double threshold, Level level);

// ---- --dispersion's report, which flightlog and the Python module both give ----------------

// A --ci LEVEL: the whole text a number strictly between 0 and 1.
std::optional<Level> ReadLevel(std::string_view text);
inline constexpr std::string_view kLevelProblem =
    "--ci takes a level between 0 and 1, such as 0.95";

// One --prob query: the share of flights whose column is at least (or at most) the threshold.
struct ProbQuery {
    std::string text;        // as given, which names its row
    std::size_t column = 0;  // in kNumericColumns
    Compare compare = Compare::kAtLeast;
    double threshold = 0;
};
// "COLUMN>=VALUE" or "COLUMN<=VALUE", COLUMN a numeric summary column and VALUE a finite
// number; none, with `problem` set, for anything else.
std::optional<ProbQuery> ReadProbQuery(std::string_view text, std::string& problem);

struct DispersionRequest {
    std::optional<Level> ci;         // the percentiles' intervals as extra columns, at this level
    std::vector<ProbQuery> queries;  // answered at ci's level, or 0.95 without one
};

// What --dispersion found: the table, and each query's answer (none where its column has no
// values), in the request's order.
struct DispersionAnswers {
    design::DispersionTable table;
    std::vector<ProbQuery> queries;
    std::vector<std::optional<Probability>> probabilities;
};

// --dispersion's output: the table, then, for queries, "query,hits,of,fraction,low,high".
void WriteDispersion(std::string& out, const DispersionAnswers& answers);

// --dispersion for summary lines taken one by one: without intervals and queries exactly
// design::Dispersion's table, kept as it keeps them; with intervals the spread window's table.
class DispersionReport {
  public:
    explicit DispersionReport(DispersionRequest request);
    void Add(const design::SummaryLineValues& line);
    // Selecting the percentiles reorders the values kept: once only.
    DispersionAnswers Answers();
    // WriteDispersion of the answers.
    void Write(std::string& out);

  private:
    DispersionRequest request_;
    design::Dispersion plain_;
    // With intervals: the flights' counts by stop and landing in a table without values, and
    // the values in blocks that never move, as --dispersion keeps them, so that the intervals
    // cost no copying and no fresh memory of a growing vector.
    std::optional<SpreadTable> counts_;
    std::array<design::ValueColumn, design::kNumericColumns.size()> values_;
    std::vector<std::vector<double>> queried_;
};

}  // namespace korvella::spread
