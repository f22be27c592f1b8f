// The dispersion: summary lines read back field by field, every value of their numeric columns
// kept and written as the spread of each (mean, deviation and exact nearest-rank percentiles),
// with the counts of the stops and of the landings.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <string>
#include <tuple>

#include "column_moments.h"
#include "dispersion_table.h"
#include "flight_csv.h"
#include "flight_design.h"
#include "readers.h"

namespace korvella::design {

// Values go into arrays of kBlock doubles. A new array is allocated whenever size_ is a multiple
// of kBlock, the first push included. Value number i lands in array i / kBlock at slot i % kBlock,
// and a stored value stays in its array while the column grows.
void ValueColumn::push_back(double value) {
    if (size_ % kBlock == 0) blocks_.push_back(std::make_unique<double[]>(kBlock));
    blocks_.back()[size_ % kBlock] = value;
    ++size_;
}

namespace {

// Random access into a ValueColumn, so that std::nth_element selects within the blocks.
class ColumnIterator {
  public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = double;
    using difference_type = std::ptrdiff_t;
    using pointer = double*;
    using reference = double&;

    ColumnIterator() = default;
    ColumnIterator(ValueColumn* column, difference_type at) : column_(column), at_(at) {}

    // Each access goes through ValueColumn's indexing with at_. A default-constructed iterator has
    // no column and cannot be dereferenced.
    reference operator*() const { return (*column_)[static_cast<std::size_t>(at_)]; }
    reference operator[](difference_type n) const { return *(*this + n); }
    ColumnIterator& operator++() { return ++at_, *this; }
    ColumnIterator& operator--() { return --at_, *this; }
    ColumnIterator operator++(int) { return {column_, at_++}; }
    ColumnIterator operator--(int) { return {column_, at_--}; }
    ColumnIterator& operator+=(difference_type n) { return at_ += n, *this; }
    ColumnIterator& operator-=(difference_type n) { return at_ -= n, *this; }
    friend ColumnIterator operator+(ColumnIterator it, difference_type n) { return it += n; }
    friend ColumnIterator operator+(difference_type n, ColumnIterator it) { return it += n; }
    friend ColumnIterator operator-(ColumnIterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const ColumnIterator& a, const ColumnIterator& b) {
        return a.at_ - b.at_;
    }
    // Equality and ordering compare positions alone, so they hold only between iterators over the
    // same column, as Table's are.
    friend bool operator==(const ColumnIterator& a, const ColumnIterator& b) {
        return a.at_ == b.at_;
    }
    friend auto operator<=>(const ColumnIterator& a, const ColumnIterator& b) {
        return a.at_ <=> b.at_;
    }

  private:
    ValueColumn* column_ = nullptr;
    difference_type at_ = 0;
};

// Where the stop and the landing second stand among a summary line's fields.
constexpr std::size_t kStopField = kLaunchInputs.size() + kStopColumn;
// The stop field is text and has no numeric column, so a field after it stands one place lower
// among the numbers. kLandingNumber and HasEveryFlightsColumns apply that shift.
constexpr std::size_t kLandingField = kLaunchInputs.size() + kLandingColumn;

// Where the landing second stands among the numeric columns.
constexpr std::size_t kLandingNumber =
    kLandingField > kStopField ? kLandingField - 1 : kLandingField;

// A whole-number column that every flight has (the seconds flown, the peak's second) is always
// written: a line without it holds no flight, however its other fields read.
bool HasEveryFlightsColumns(const SummaryLineValues& line, std::string& problem) {
    // Walks kSummaryColumns alongside their field positions, which start after the launch inputs.
    // Only whole-number columns with no absent text are required, so columns that may be empty
    // pass whatever they hold.
    for (std::size_t column = 0, field = kLaunchInputs.size(); column < kSummaryColumns.size();
         ++column, ++field) {
        const SummaryColumn& each = kSummaryColumns[column];
        const std::size_t numeric = field > kStopField ? field - 1 : field;
        if (each.form == SummaryColumn::Form::kWhole && each.absent.empty() &&
            !line.values[numeric]) {
            problem = each.name;
            problem += " is empty";
            return false;
        }
    }
    return true;
}

// Only one trailing carriage return is removed, so CRLF input reads like LF input. Any other
// trailing blanks stay part of the last field.
std::string_view TrimLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

}  // namespace

// The nearest rank is the ceiling of percent × n / 100, but at least 1. For n = 10, 90 % gives
// (900 + 99) / 100 = 9, 0 % gives 0 raised to 1, and 100 % gives 10, the last value.
std::size_t NearestRank(std::size_t n, int percent) {
    const std::size_t rank = (static_cast<std::size_t>(percent) * n + 99) / 100;
    return std::max<std::size_t>(rank, 1);
}

// Returns nothing with an empty problem for a line that carries no flight, blank or the header.
// Returns nothing with a problem for a bad line. Dispersion::Add tells the two apart that way.
std::optional<SummaryLineValues> ReadSummaryLine(std::string_view line, std::string& problem) {
    problem.clear();
    line = TrimLine(line);
    if (line.find_first_not_of(" \t") == std::string_view::npos) return std::nullopt;
    // The header is matched without kSummaryHeader's last character, either alone or after a
    // leading line column.
    const std::string_view header = kSummaryHeader.substr(0, kSummaryHeader.size() - 1);
    if (line == header || (line.starts_with("line,") && line.substr(5) == header))
        return std::nullopt;

    // One slot more than a summary line's fields leaves room for a leading line number. Fields
    // beyond that are not stored but are still counted, so the message reports the true count.
    std::array<std::string_view, kSummaryFields + 1> fields;
    std::size_t count = 0;
    for (std::size_t start = 0;; ++count) {
        const std::size_t comma = line.find(',', start);
        // At the last field comma is npos, so the length wraps to a huge value, which substr
        // clamps to the rest of the line.
        if (count < fields.size()) fields[count] = line.substr(start, comma - start);
        if (comma == std::string_view::npos) {
            ++count;
            break;
        }
        start = comma + 1;
    }
    std::span<const std::string_view> summary(fields.data(), std::min(count, fields.size()));
    if (count == kSummaryFields + 1) {
        // A leading line number must be a whole number in the unsigned 64-bit range. It is then
        // dropped, so both forms of line are read alike from here on.
        if (!ReadStrictWhole(fields[0], 0ULL, ~0ULL)) {
            problem = "the first field, line, is not a whole number";
            return std::nullopt;
        }
        summary = summary.subspan(1);
    } else if (count != kSummaryFields) {
        problem = "expected a summary line, ";
        AppendWhole(problem, kSummaryFields + 1);
        problem += " comma-separated fields with its line number or ";
        AppendWhole(problem, kSummaryFields);
        problem += " without, found ";
        AppendWhole(problem, count);
        return std::nullopt;
    }

    // The stop token must match one of kStopTexts exactly. Its position there becomes read.stop.
    const auto stop = std::find_if(kStopTexts.begin(), kStopTexts.end(), [&](const StopText& s) {
        return s.token == summary[kStopField];
    });
    if (stop == kStopTexts.end()) {
        problem = kStopProblem;
        return std::nullopt;
    }
    SummaryLineValues read;
    auto& values = read.values;
    // Numeric columns take the fields in order, with the stop field skipped. An empty field leaves
    // its value absent, while any text that is there must read as a number.
    for (std::size_t field = 0, column = 0; field < summary.size(); ++field) {
        if (field == kStopField) continue;
        const std::string_view text = summary[field];
        if (!text.empty()) {
            values[column] = ReadStrictNumber(text);
            if (!values[column]) {
                problem = kNumericColumns[column];
                problem += " is not a number";
                return std::nullopt;
            }
        }
        ++column;
    }
    if (!HasEveryFlightsColumns(read, problem)) return std::nullopt;
    read.stop = static_cast<std::size_t>(stop - kStopTexts.begin());
    // A line counts as landed when its landing field has any text; that text was already read as a
    // number above.
    read.landed = !summary[kLandingField].empty();
    return read;
}

// Builds the same values from numbers already in hand. A non-finite number counts as absent, as an
// empty field does in the text, and landed follows from the landing number being present.
std::optional<SummaryLineValues> SummaryLineOf(
    std::span<const double, kNumericColumns.size()> numbers, std::size_t stop,
    std::string& problem) {
    problem.clear();
    // An out-of-range stop is refused here because Dispersion::Add indexes stops_ with it.
    if (stop >= kStopTexts.size()) {
        problem = kStopProblem;
        return std::nullopt;
    }
    SummaryLineValues read;
    for (std::size_t c = 0; c < numbers.size(); ++c) {
        if (std::isfinite(numbers[c])) read.values[c] = numbers[c];
    }
    if (!HasEveryFlightsColumns(read, problem)) return std::nullopt;
    read.stop = stop;
    read.landed = read.values[kLandingNumber].has_value();
    return read;
}

// True for a line that was read or skipped. False only when ReadSummaryLine gave a problem, which
// the caller then has in problem.
bool Dispersion::Add(std::string_view line, std::string& problem) {
    const std::optional<SummaryLineValues> read = ReadSummaryLine(line, problem);
    if (!read) return problem.empty();
    Add(*read);
    return true;
}

// Absent values add nothing, so each column's count is the number of lines that had that value,
// and counts may differ across columns. Every line still counts once in flights_ and once under
// its stop.
void Dispersion::Add(const SummaryLineValues& line) {
    for (std::size_t column = 0; column < line.values.size(); ++column) {
        if (line.values[column]) columns_[column].push_back(*line.values[column]);
    }
    ++stops_[line.stop];
    if (!line.landed) ++neverLanded_;
    ++flights_;
}

// Not const, because the selections reorder each column in place. MomentsOf is given the values
// before that, in the order they were added.
DispersionTable Dispersion::Table() {
    DispersionTable table;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        ValueColumn& column = columns_[c];
        ColumnStats& stats = table.columns[c];
        const std::size_t n = column.size();
        stats.count = n;
        // An empty column keeps only its zero count; TableField leaves its other cells empty.
        if (n == 0) continue;
        const ColumnMoments moments = MomentsOf(n, [&column](std::size_t i) { return column[i]; });
        stats.mean = moments.mean;
        stats.sd = moments.sd;
        // The least, the percentiles and the greatest, each by its nearest rank (0 % and 100 %
        // are the first and the last). Each selection leaves everything after its place no
        // smaller, so the next, higher rank is selected from there on.
        const ColumnIterator begin(&column, 0);
        const ColumnIterator end(&column, static_cast<std::ptrdiff_t>(n));
        ColumnIterator from = begin;
        // For n = 5 and percents 0, 50 and 100, the ranks 1, 3 and 5 give places 0, 2 and 4, each
        // selected from the previous place on. This needs kPercents ascending and within 0 to 100.
        const auto select = [&](int percent) {
            const ColumnIterator at =
                begin + static_cast<std::ptrdiff_t>(NearestRank(n, percent) - 1);
            std::nth_element(from, at, end);
            from = at;
            return *at;
        };
        stats.min = select(0);
        for (std::size_t p = 0; p < kPercents.size(); ++p) {
            stats.percentiles[p].value = select(kPercents[p]);
        }
        stats.max = select(100);
    }
    for (std::size_t s = 0; s < kStopTexts.size(); ++s) {
        table.stops[s] = static_cast<std::uint64_t>(stops_[s]);
    }
    table.flights = static_cast<std::uint64_t>(flights_);
    table.neverLanded = static_cast<std::uint64_t>(neverLanded_);
    return table;
}

// Write goes through Table, so it also reorders the stored values.
void Dispersion::Write(std::string& out) {
    WriteDispersionTable(out, Table());
}

// The percentile statistic reads the slot named by statistic.percentile. The final nullopt is
// reached only for a value outside the listed cases.
std::optional<double> StatisticOf(const ColumnStats& column, const SpreadStatistic& statistic) {
    switch (statistic.statistic) {
        case Statistic::kCount:
            return static_cast<double>(column.count);
        case Statistic::kMean:
            return column.mean;
        case Statistic::kSd:
            return column.sd;
        case Statistic::kMin:
            return column.min;
        case Statistic::kPercentile:
            return column.percentiles[statistic.percentile].value;
        case Statistic::kMax:
            return column.max;
    }
    return std::nullopt;
}

// With intervals, each percentile adds one field per interval end, after the plain statistics.
std::size_t TableFields(bool intervals) {
    return kSpreadStatistics.size() + (intervals ? kIntervalEnds.size() * kPercents.size() : 0);
}

// A field past the statistics decodes as percentile end / kIntervalEnds.size() and as interval end
// end % kIntervalEnds.size(). With two ends, for example, end 4 would be percentile 2's first end.
std::string TableFieldName(std::size_t field) {
    if (field < kSpreadStatistics.size()) return std::string(kSpreadStatistics[field].name);
    const std::size_t end = field - kSpreadStatistics.size();
    std::string name(kPercentNames[end / kIntervalEnds.size()]);
    name += kIntervalEnds[end % kIntervalEnds.size()];
    return name;
}

// The count is always given. Every other statistic and interval end is given only when the column
// has values, and a non-finite result is dropped so its cell stays empty.
std::optional<double> TableField(const ColumnStats& column, std::size_t field) {
    std::optional<double> value;
    if (field < kSpreadStatistics.size()) {
        const SpreadStatistic& statistic = kSpreadStatistics[field];
        if (column.count > 0 || statistic.statistic == Statistic::kCount)
            value = StatisticOf(column, statistic);
    } else if (column.count > 0) {
        const std::size_t end = field - kSpreadStatistics.size();
        const Percentile& p = column.percentiles[end / kIntervalEnds.size()];
        // End 0 is the lower bound; any other end is the upper bound.
        value = end % kIntervalEnds.size() == 0 ? p.lower : p.upper;
    }
    if (value && !std::isfinite(*value)) value.reset();
    return value;
}

// Writes three CSV tables separated by blank lines. The first has one row per numeric column with
// its statistics, the second the flights per stop token, and the third the landed and never-landed
// counts.
void WriteDispersionTable(std::string& out, const DispersionTable& table) {
    const std::size_t fields = TableFields(table.intervals);
    out += "column";
    for (std::size_t f = 0; f < fields; ++f) {
        out += ',';
        out += TableFieldName(f);
    }
    out += '\n';
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const ColumnStats& column = table.columns[c];
        out += kNumericColumns[c];
        for (std::size_t f = 0; f < fields; ++f) {
            out += ',';
            // The count is written as a whole number rather than through the double path.
            if (f < kSpreadStatistics.size() &&
                kSpreadStatistics[f].statistic == Statistic::kCount) {
                AppendWhole(out, column.count);
            } else if (const std::optional<double> value = TableField(column, f)) {
                AppendExactNumber(out, *value);
            }
        }
        out += '\n';
    }
    out += "\nstop,flights\n";
    for (std::size_t s = 0; s < kStopTexts.size(); ++s) {
        out += kStopTexts[s].token;
        out += ',';
        AppendWhole(out, table.stops[s]);
        out += '\n';
    }
    out += "\nlanding,flights\nlanded,";
    // Landed flights are the difference. For a table from Dispersion::Table, neverLanded never
    // exceeds flights, because each Add raises flights and sometimes neverLanded with it.
    AppendWhole(out, table.flights - table.neverLanded);
    out += "\nnever_landed,";
    AppendWhole(out, table.neverLanded);
    out += '\n';
}

}  // namespace korvella::design
