// Designing a flight from the command line, toolkit-free like the batch: solving for the one
// launch input that makes a summary column reach a wanted value, spreading the inputs into many
// batch lines around a launch, and the spread of the summaries those flights come to.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "flight_batch.h"

namespace korvella::design {

// The launch inputs by their index in kLaunchInputs, found by the summary's names for them.
std::optional<int> InputIndex(std::string_view name);
double& InputOf(LaunchInputs& inputs, int index);
double InputOf(const LaunchInputs& inputs, int index);

// The summary columns a solve can aim at, by their index in kSummaryColumns: every column with a
// value, what the flight came to after the stop first and what it flew before the stop last,
// the order in which the help and the messages name them.
inline constexpr auto kTargetColumns = [] {
    std::array<std::size_t, kSummaryColumns.size() - 1> columns{};
    std::size_t at = 0;
    for (std::size_t i = kStopColumn + 1; i < kSummaryColumns.size(); ++i) columns[at++] = i;
    for (std::size_t i = 0; i < kStopColumn; ++i) columns[at++] = i;
    return columns;
}();
// The index in kSummaryColumns of a column a solve can aim at.
std::optional<int> TargetColumnIndex(std::string_view name);

// The column's value for a flight, as the solve compares it. A balloon that never came back
// down lands "never": its landing time and distance are +infinity, beyond any wanted value, so
// that a landing that appears as the input changes is one more jump of the column.
double TargetValue(const SummarizedFlight& flight, int column);

// ---- Solve ------------------------------------------------------------------------------------

struct SolveRequest {
    FlightRequest flight;  // the other inputs; the solved one's value is where to start
    int input = 0;
    int column = 0;
    double target = 0;
    std::optional<std::pair<double, double>> within;  // search only here (both ends finite)
};

struct SolvePoint {
    double input = 0;
    SummarizedFlight flight;
    double value = 0;  // TargetValue of the flight
};

struct SolveResult {
    enum class Kind {
        kExact,      // points[0] meets the target exactly
        kJump,       // points[0] and points[1] are neighbouring doubles on either side of it
        kNoBracket,  // no flight searched reached it: `lowest` and `highest` are what was seen
    };
    Kind kind = Kind::kNoBracket;
    std::vector<SolvePoint> points;  // in increasing order of the input
    int flights = 0;
    double searchedFrom = 0, searchedTo = 0;  // the inputs tried at the extremes
    double lowest = 0, highest = 0;           // of the column over every flight flown
    bool cancelled = false;  // stopped by its cancel before it was done: nothing else holds
};

// Without a range, the search widens out from the given value, by a step doubled each round in
// both directions: this many rounds after the first flight, so never more than 15 flights.
inline constexpr int kWideningRounds = 7;
// The first step is the given value over this; the last round's step, doubled every round before
// it, then reaches kWideningReach times the value's magnitude on either side.
inline constexpr int kFirstStepDivisor = 8;
inline constexpr int kWideningReach = (1 << (kWideningRounds - 1)) / kFirstStepDivisor;
// Bisection halves the distance between the ends counted in doubles, which is below 2^64.
inline constexpr int kMaxSolveFlights = 1 + 2 * kWideningRounds + 64;

// Once `cancel` (if given) is set, the next flight is not flown and the result is only
// `cancelled`, as a cancelled spread keeps no more flights (spread_run.h).
SolveResult Solve(const SolveRequest& request, const std::atomic<bool>* cancel = nullptr);

// The solve's words, which flightlog and the Python module both give. How a column's value is
// named: +infinity is a landing that never came, or, for any other column, a value the summary
// leaves empty.
std::string SolveColumnValue(int column, double value);
// "N flights flown", or "1 flight flown".
std::string SolveFlightsMessage(int flights);
// Why a solve found nothing (Kind::kNoBracket), and why it has no exact answer (Kind::kJump).
std::string SolveNoBracketMessage(const SolveRequest& request, const SolveResult& result);
std::string SolveJumpMessage(const SolveRequest& request, const SolveResult& result);
// A --solve naming no launch input, a --target naming no target column.
std::string SolveInputProblem();
std::string SolveTargetProblem();
inline constexpr std::string_view kTargetValueProblem = "--target's VALUE must be a finite number";
inline constexpr std::string_view kWithinProblem =
    "--within takes two finite numbers, LOW and HIGH";

// ---- Sample -----------------------------------------------------------------------------------

struct Spread {
    enum class Kind { kNormal, kUniform };
    Kind kind = Kind::kNormal;
    int input = 0;
    bool percent = false;  // a and b (or a alone) are per cent of the given value's magnitude
    double a = 0;          // normal: the standard deviation; uniform: the low end or P
    double b = 0;          // uniform: the high end
};

// "INPUT=normal:SD", "INPUT=normal:P%", "INPUT=uniform:LOW:HIGH" or "INPUT=uniform:P%".
// On failure, `problem` says why.
std::optional<Spread> ParseSpread(std::string_view text, std::string& problem);
// The --vary list, each input varied once at most; none, with `problem`, for the first text
// that is no spread or names an input again.
std::optional<std::vector<Spread>> ParseSpreads(std::span<const std::string_view> texts,
                                                std::string& problem);

// The counts of lines (--sample N, --skip K, --first-line N) go up to this, and the seed is any
// 64-bit number. How a value beyond them is refused, in the words flightlog and the Python
// module share: "--skip takes a whole number from 0 to 1000000000000000000 (10^18)".
inline constexpr long long kMaxLineCount = 1'000'000'000'000'000'000LL;
std::string LineCountProblem(std::string_view option, long long low);
inline constexpr std::string_view kSeedProblem = "--seed takes a whole number from 0 to 2^64 - 1";
// A sample that varies nothing.
inline constexpr std::string_view kSampleVaryProblem = "--sample needs --vary INPUT=DIST";

struct SampleRequest {
    FlightRequest flight;  // the given values, around which the inputs spread
    std::uint64_t seed = 0;
    std::vector<Spread> spreads;  // drawn in this order, one draw each, for every line
    // Each line a point of a Sobol sequence randomised by the seed (quasi_random.h), whose
    // spread's statistics settle far sooner than independent draws', instead of its own draws.
    bool qmc = false;
};

// Line `index` (from 0) of the sample, LF-terminated, in the batch's input form. Each line has
// its own generator seeded from the seed and the index alone (or is the sequence's point
// `index`), so any range of lines can be made on its own and comes out the same on every
// machine.
void AppendSampleLine(std::string& out, const SampleRequest& request, std::uint64_t index);

// A line of the batch's input, LF-terminated: STEPS, then the six values in the shortest text
// that reads back exactly.
void AppendInputLine(std::string& out, int steps, const LaunchInputs& inputs);

// ---- Dispersion -------------------------------------------------------------------------------

// The summary's numeric columns, in its order: the launch inputs, then every column but the stop.
inline constexpr auto kNumericColumns = [] {
    std::array<std::string_view, kSummaryFields - 1> names{};
    std::size_t at = 0;
    for (const LaunchInput& input : kLaunchInputs) names[at++] = input.column;
    for (const SummaryColumn& column : kSummaryColumns) {
        if (column.form != SummaryColumn::Form::kStop) names[at++] = column.name;
    }
    return names;
}();

// Doubles kept in blocks of fixed size, so that a column of n values takes 8n bytes and one
// block at most beyond, where a doubling vector may hold twice that and three times while it
// moves. Random access, for selecting the percentiles in place.
class ValueColumn {
  public:
    static constexpr std::size_t kBlock = 8192;
    void push_back(double value);
    std::size_t size() const { return size_; }
    double& operator[](std::size_t i) { return blocks_[i / kBlock][i % kBlock]; }

  private:
    std::vector<std::unique_ptr<double[]>> blocks_;
    std::size_t size_ = 0;
};

// One summary line's values as --dispersion counts them: each numeric column's value (none where
// its field is empty), the stop's index ("steps", then each limit of the model) and whether the
// flight landed.
struct SummaryLineValues {
    std::array<std::optional<double>, kNumericColumns.size()> values;
    std::size_t stop = 0;
    bool landed = false;
};

// Why a summary line's stop is refused: it names no reason a flight stops for.
inline constexpr std::string_view kStopProblem =
    "the stop column holds no reason a flight stops for";

// A line of summary output: its values, or none for a header or blank line (`problem` empty) and
// for a line that is neither (`problem` set).
std::optional<SummaryLineValues> ReadSummaryLine(std::string_view line, std::string& problem);
// The values of the summary line a flight's numbers (in kNumericColumns' order, any that is no
// finite double where the line's field is empty) and its stop (an index into kStopTexts) would
// write, as ReadSummaryLine reads them back; none, with `problem`, where it would refuse the
// line.
std::optional<SummaryLineValues> SummaryLineOf(
    std::span<const double, kNumericColumns.size()> numbers, std::size_t stop,
    std::string& problem);

struct DispersionTable;  // dispersion_table.h

class Dispersion {
  public:
    // One line of summary output (batch lines with their `line` column, or the single flight's
    // form without it); header lines and blank lines are passed over. False, with `problem`
    // set, for a line that is neither: nothing of it is counted.
    bool Add(std::string_view line, std::string& problem);
    // A line ReadSummaryLine has read.
    void Add(const SummaryLineValues& line);
    // The statistics of every column, without intervals, and the counts. Selecting the
    // percentiles reorders the stored values.
    DispersionTable Table();
    // The table as WriteDispersionTable writes it.
    void Write(std::string& out);
    long long flights() const { return flights_; }

  private:
    std::array<ValueColumn, kNumericColumns.size()> columns_;
    std::array<long long, kStopTexts.size()> stops_{};  // by kStopTexts
    long long neverLanded_ = 0;
    long long flights_ = 0;
};

// The nearest-rank percentile's 1-based rank among n sorted values: the smallest rank whose
// share of the values reaches p per cent, at least 1.
std::size_t NearestRank(std::size_t n, int percent);

}  // namespace korvella::design
