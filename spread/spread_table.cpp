/*
 * Gathers each flight's summary values into columns and works out each column's statistics, the
 * share of flights meeting a threshold and the dispersion CSV. SpreadTable collects values and
 * counts one flight at a time, and its Describe turns a copy of each column into ColumnStats.
 * Describe reads percentiles by selecting only the needed ranks, which reorders the span it is
 * given. DispersionReport takes summary lines one by one into either a plain design::Dispersion or
 * a SpreadTable with value blocks, and Answers then builds the table and the query probabilities
 * from what was added.
 */
#include "spread_table.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "column_moments.h"
#include "envelope.h"
#include "flight_csv.h"
#include "readers.h"

namespace korvella::spread {

namespace {

// Puts the value of each 1-based rank (ascending, within [from, to)) where sorting would: the
// middle rank is selected over the whole range, then the ranks below it among the values below
// and those above among the values above, so k ranks cost about log2(k) passes, not k.
void SelectRanks(std::span<double> values, std::size_t from, std::size_t to,
                 std::span<const std::size_t> ranks) {
    // The ranks must be ascending, distinct and inside (from, to], counted from the start of
    // `values`. For example, ranks {1, 5, 10} over 10 values: 5 is chosen and placed at index 4,
    // then rank 1 is looked for in [0, 4) and rank 10 in [5, 10).
    if (ranks.empty() || from >= to) return;
    const std::size_t middle = ranks.size() / 2;
    const std::size_t at = ranks[middle] - 1;
    std::nth_element(values.begin() + static_cast<std::ptrdiff_t>(from),
                     values.begin() + static_cast<std::ptrdiff_t>(at),
                     values.begin() + static_cast<std::ptrdiff_t>(to));
    // Every rank in the first half is below ranks[middle], so its index lies in [from, at), a
    // range nth_element has already split off.
    SelectRanks(values, from, at, ranks.first(middle));
    SelectRanks(values, at + 1, to, ranks.subspan(middle + 1));
}

// An infinite or NaN value becomes no value, as an empty field on the summary line would.
std::optional<double> Finite(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

ColumnStats Describe(std::span<double> values, Level level) {
    ColumnStats stats;
    const std::size_t n = values.size();
    stats.count = n;
    // With no values only the count is set, and every other statistic keeps its default.
    if (n == 0) return stats;
    const design::ColumnMoments moments =
        design::MomentsOf(n, [values](std::size_t i) { return values[i]; });
    stats.mean = moments.mean;
    stats.sd = moments.sd;
    // Only the percentiles' and the intervals' ranks are needed, selected rather than sorted.
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    stats.min = *low;
    stats.max = *high;
    std::array<RankInterval, design::kPercents.size()> intervals;
    std::vector<std::size_t> ranks;
    for (std::size_t i = 0; i < design::kPercents.size(); ++i) {
        // Each percentile needs its nearest rank and, where they exist, its interval's end ranks.
        // All of them are gathered so that one SelectRanks call places them together.
        intervals[i] = PercentileRanks(n, design::kPercents[i] / 100.0, level);
        ranks.push_back(design::NearestRank(n, design::kPercents[i]));
        if (intervals[i].lower) ranks.push_back(static_cast<std::size_t>(*intervals[i].lower));
        if (intervals[i].upper) ranks.push_back(static_cast<std::size_t>(*intervals[i].upper));
    }
    // SelectRanks needs the ranks ascending and distinct. A repeated rank would land on an index
    // in a range that is already empty.
    std::sort(ranks.begin(), ranks.end());
    ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
    SelectRanks(values, 0, values.size(), ranks);
    for (std::size_t i = 0; i < design::kPercents.size(); ++i) {
        Percentile& p = stats.percentiles[i];
        // After selection, index rank − 1 holds the value a full ascending sort would put there.
        p.value = values[design::NearestRank(n, design::kPercents[i]) - 1];
        if (intervals[i].lower) p.lower = values[*intervals[i].lower - 1];
        if (intervals[i].upper) p.upper = values[*intervals[i].upper - 1];
    }
    return stats;
}

SummaryValues ValuesOf(const LaunchInputs& inputs, const SummarizedFlight& flight) {
    SummaryValues values;
    std::size_t c = 0;
    // The inputs come first in kLaunchInputs' order, then the summary's fields. The position each
    // value takes is its column in columns_.
    for (const LaunchInput& input : kLaunchInputs) values[c++] = Finite(inputs.*input.member);
    const FlightSummary& s = flight.summary;
    values[c++] = s.seconds;
    values[c++] = Finite(s.peak_altitude_m);
    values[c++] = s.peak_time_s;
    if (s.landing_time_s) values[c] = *s.landing_time_s;
    // `c` moves on even when there is no landing, so the columns after it keep their places.
    ++c;
    if (s.landing_distance_m) values[c] = Finite(*s.landing_distance_m);
    ++c;
    values[c++] = Finite(s.final_altitude_m);
    values[c++] = Finite(s.final_distance_m);
    values[c++] = Finite(s.final_volume_l);
    return values;
}

void SpreadTable::Add(const LaunchInputs& inputs, const SummarizedFlight& flight) {
    const SummaryValues values = ValuesOf(inputs, flight);
    for (std::size_t c = 0; c < values.size(); ++c) {
        // Only present values are appended, so columns can differ in length from each other and
        // from flights_.
        if (values[c]) columns_[c].push_back(*values[c]);
    }
    const std::string_view stop = StopName(flight.end.refusedBy);
    const auto at = std::find_if(kStopTexts.begin(), kStopTexts.end(),
                                 [stop](const StopText& each) { return each.token == stop; });
    // The stop's name is matched against kStopTexts' tokens. A name with no match counts toward no
    // stop, yet the flight is still counted.
    if (at != kStopTexts.end()) ++stops_[static_cast<std::size_t>(at - kStopTexts.begin())];
    if (!flight.summary.landing_time_s) ++neverLanded_;
    ++flights_;
}

void SpreadTable::Add(const design::SummaryLineValues& line) {
    for (std::size_t c = 0; c < line.values.size(); ++c) {
        if (line.values[c]) columns_[c].push_back(*line.values[c]);
    }
    // A stop index past kStopTexts counts toward no stop.
    if (line.stop < stops_.size()) ++stops_[line.stop];
    if (!line.landed) ++neverLanded_;
    ++flights_;
}

std::vector<ColumnStats> SpreadTable::Describe(Level level) const {
    std::vector<ColumnStats> all;
    all.reserve(columns_.size());
    for (const std::vector<double>& column : columns_) {
        // spread::Describe reorders what it is given, so it works on a copy and the columns stay
        // in flight order for Column.
        std::vector<double> copy = column;
        all.push_back(spread::Describe(copy, level));
    }
    return all;
}

design::DispersionTable SpreadTable::Table(const std::vector<ColumnStats>& all) const {
    design::DispersionTable table;
    table.intervals = true;
    std::copy_n(all.begin(), std::min(all.size(), table.columns.size()), table.columns.begin());
    std::copy(stops_.begin(), stops_.end(), table.stops.begin());
    table.flights = flights_;
    table.neverLanded = neverLanded_;
    return table;
}

void SpreadTable::WriteCsv(std::string& out, Level level) const {
    design::WriteDispersionTable(out, Table(Describe(level)));
}

std::optional<Probability> ProbabilityOf(std::span<const double> values, Compare compare,
                                         double threshold, Level level) {
    // No values gives no answer, which WriteDispersion writes as ",0,0,,,". For example, values
    // {1, 3, 5} at least 3 give hits 2 of 3, fraction 0.666….
    if (values.empty()) return std::nullopt;
    Probability p;
    p.of = values.size();
    for (const double v : values) {
        if (compare == Compare::kAtLeast ? v >= threshold : v <= threshold) ++p.hits;
    }
    p.fraction = static_cast<double>(p.hits) / static_cast<double>(p.of);
    p.interval = WilsonInterval(p.hits, p.of, level);
    return p;
}

std::optional<Level> ReadLevel(std::string_view text) {
    const std::optional<double> value = ReadStrictNumber(text);
    // Written as a negation, this also rejects NaN, because every comparison with NaN is false.
    if (!value || !(*value > 0 && *value < 1)) return std::nullopt;
    return Level{*value};
}

std::optional<ProbQuery> ReadProbQuery(std::string_view text, std::string& problem) {
    // The column is the text before the first '<' or '>', or the whole text if there is neither.
    // The threshold starts two characters after that sign and must follow an '='.
    const std::size_t at = text.find_first_of("<>");
    const auto column = std::find(design::kNumericColumns.begin(), design::kNumericColumns.end(),
                                  at == std::string_view::npos ? text : text.substr(0, at));
    const std::optional<double> threshold =
        at == std::string_view::npos || at + 1 >= text.size() || text[at + 1] != '='
            ? std::nullopt
            : ReadStrictNumber(text.substr(at + 2));
    // A known column whose threshold text does not read as a double is checked for being a number
    // outside a double's range, to give that reason instead.
    if (column != design::kNumericColumns.end() && !threshold && at + 2 <= text.size()) {
        // Written as a number, but not one a double holds: say which way, not "not a number".
        const NumberRange range = StrictNumberOutOfRange(text.substr(at + 2));
        if (range != NumberRange::kNo) {
            problem = "--prob: ";
            problem += text.substr(at + 2);
            problem += range == NumberRange::kTooSmall
                           ? " is too near zero for a double, where it would read as 0: write 0, "
                             "or a number of at least 5e-324 in size"
                           : " is beyond the largest double, about 1.8e308";
            return std::nullopt;
        }
    }
    if (column == design::kNumericColumns.end() || !threshold) {
        problem =
            "--prob takes COLUMN>=VALUE or COLUMN<=VALUE, COLUMN a numeric summary column and "
            "VALUE a finite number: ";
        problem += text;
        return std::nullopt;
    }
    return ProbQuery{
        .text = std::string(text),
        .column = static_cast<std::size_t>(column - design::kNumericColumns.begin()),
        .compare = text[at] == '>' ? Compare::kAtLeast : Compare::kAtMost,
        .threshold = *threshold,
    };
}

DispersionReport::DispersionReport(DispersionRequest request)
    : request_(std::move(request)), queried_(request_.queries.size()) {
    // Without intervals, --dispersion's own blocks, so that its output and memory stay as
    // they were.
    if (request_.ci) counts_.emplace();
}

void DispersionReport::Add(const design::SummaryLineValues& line) {
    if (counts_) {
        // The counting table gets only the stop and the landing. The values go into values_'
        // blocks instead, so counts_' own columns stay empty.
        design::SummaryLineValues counted;
        counted.stop = line.stop;
        counted.landed = line.landed;
        counts_->Add(counted);
        for (std::size_t c = 0; c < line.values.size(); ++c) {
            if (line.values[c]) values_[c].push_back(*line.values[c]);
        }
    } else {
        plain_.Add(line);
    }
    // Each query keeps its column's present values separately, whichever way the line was counted.
    for (std::size_t q = 0; q < request_.queries.size(); ++q) {
        if (const auto value = line.values[request_.queries[q].column]) {
            queried_[q].push_back(*value);
        }
    }
}

DispersionAnswers DispersionReport::Answers() {
    const Level level = request_.ci.value_or(Level{});
    DispersionAnswers answers;
    if (counts_) {
        // Each column in turn into one buffer, in the flights' order as the window's table
        // has it, so that the sums and the ranks come out the same to the last bit.
        std::vector<ColumnStats> all;
        std::vector<double> column;
        // One buffer is reused for every column, so its size peaks at the longest column rather
        // than at all columns together.
        for (design::ValueColumn& kept : values_) {
            column.resize(kept.size());
            for (std::size_t i = 0; i < column.size(); ++i) column[i] = kept[i];
            all.push_back(spread::Describe(column, level));
        }
        // Statistics made here and counts_' tallies of stops and landings make up the table with
        // intervals.
        answers.table = counts_->Table(all);
    } else {
        answers.table = plain_.Table();
    }
    answers.queries = request_.queries;
    for (std::size_t q = 0; q < request_.queries.size(); ++q) {
        const ProbQuery& query = request_.queries[q];
        answers.probabilities.push_back(
            ProbabilityOf(queried_[q], query.compare, query.threshold, level));
    }
    return answers;
}

void DispersionReport::Write(std::string& out) {
    WriteDispersion(out, Answers());
}

void WriteDispersion(std::string& out, const DispersionAnswers& answers) {
    design::WriteDispersionTable(out, answers.table);
    if (answers.queries.empty()) return;
    // The queries' block follows the table after a blank line, one row per query in the request's
    // order.
    out += "\nquery,hits,of,fraction,low,high\n";
    for (std::size_t q = 0; q < answers.queries.size(); ++q) {
        out += answers.queries[q].text;
        const std::optional<Probability>& p = answers.probabilities[q];
        if (!p) {
            // A query with no values gets zero hits of zero and empty fraction and bounds.
            out += ",0,0,,,\n";
            continue;
        }
        out += ',';
        AppendWhole(out, p->hits);
        out += ',';
        AppendWhole(out, p->of);
        for (const double each : {p->fraction, p->interval.lower, p->interval.upper}) {
            out += ',';
            AppendExactNumber(out, each);
        }
        out += '\n';
    }
}

}  // namespace korvella::spread
