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
#include "flight_csv.h"
#include "flight_design.h"
#include "readers.h"

namespace korvella::design {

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

constexpr std::array<int, 7> kPercentiles{0, 5, 25, 50, 75, 95, 100};
// Where the stop and the landing second stand among a summary line's fields.
constexpr std::size_t kStopField = kLaunchInputs.size() + kStopColumn;
constexpr std::size_t kLandingField = kLaunchInputs.size() + kLandingColumn;

std::string_view TrimLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// An empty field where the value is no finite number.
void AppendNumber(std::string& out, double value) {
    if (std::isfinite(value)) AppendExactNumber(out, value);
}

}  // namespace

std::size_t NearestRank(std::size_t n, int percent) {
    const std::size_t rank = (static_cast<std::size_t>(percent) * n + 99) / 100;
    return std::max<std::size_t>(rank, 1);
}

std::optional<SummaryLineValues> ReadSummaryLine(std::string_view line, std::string& problem) {
    problem.clear();
    line = TrimLine(line);
    if (line.find_first_not_of(" \t") == std::string_view::npos) return std::nullopt;
    const std::string_view header = kSummaryHeader.substr(0, kSummaryHeader.size() - 1);
    if (line == header || (line.starts_with("line,") && line.substr(5) == header))
        return std::nullopt;

    std::array<std::string_view, kSummaryFields + 1> fields;
    std::size_t count = 0;
    for (std::size_t start = 0;; ++count) {
        const std::size_t comma = line.find(',', start);
        if (count < fields.size()) fields[count] = line.substr(start, comma - start);
        if (comma == std::string_view::npos) {
            ++count;
            break;
        }
        start = comma + 1;
    }
    std::span<const std::string_view> summary(fields.data(), std::min(count, fields.size()));
    if (count == kSummaryFields + 1) {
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

    const auto stop = std::find_if(kStopTexts.begin(), kStopTexts.end(), [&](const StopText& s) {
        return s.token == summary[kStopField];
    });
    if (stop == kStopTexts.end()) {
        problem = "the stop column holds no reason a flight stops for";
        return std::nullopt;
    }
    SummaryLineValues read;
    auto& values = read.values;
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
    // A whole-number column that every flight has (the seconds flown, the peak's second) is
    // always written: a line without it holds no flight, however its other fields read.
    for (std::size_t column = 0, field = kLaunchInputs.size(); column < kSummaryColumns.size();
         ++column, ++field) {
        const SummaryColumn& each = kSummaryColumns[column];
        const std::size_t numeric = field > kStopField ? field - 1 : field;
        if (each.form == SummaryColumn::Form::kWhole && each.absent.empty() && !values[numeric]) {
            problem = each.name;
            problem += " is empty";
            return std::nullopt;
        }
    }
    read.stop = static_cast<std::size_t>(stop - kStopTexts.begin());
    read.landed = !summary[kLandingField].empty();
    return read;
}

bool Dispersion::Add(std::string_view line, std::string& problem) {
    const std::optional<SummaryLineValues> read = ReadSummaryLine(line, problem);
    if (!read) return problem.empty();
    Add(*read);
    return true;
}

void Dispersion::Add(const SummaryLineValues& line) {
    for (std::size_t column = 0; column < line.values.size(); ++column) {
        if (line.values[column]) columns_[column].push_back(*line.values[column]);
    }
    ++stops_[line.stop];
    if (!line.landed) ++neverLanded_;
    ++flights_;
}

void Dispersion::Write(std::string& out) {
    out += "column,count,mean,sd,min,p5,p25,p50,p75,p95,max\n";
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        ValueColumn& column = columns_[c];
        const std::size_t n = column.size();
        out += kNumericColumns[c];
        out += ',';
        AppendWhole(out, n);
        if (n == 0) {
            out += ",,,,,,,,,\n";
            continue;
        }
        const ColumnMoments moments = MomentsOf(n, [&column](std::size_t i) { return column[i]; });
        out += ',';
        AppendNumber(out, moments.mean);
        out += ',';
        if (moments.sd) AppendNumber(out, *moments.sd);
        // Each selection leaves everything after its place no smaller, so the next, higher rank
        // is selected from there on.
        const ColumnIterator begin(&column, 0);
        const ColumnIterator end(&column, static_cast<std::ptrdiff_t>(n));
        ColumnIterator from = begin;
        for (const int percent : kPercentiles) {
            const ColumnIterator at =
                begin + static_cast<std::ptrdiff_t>(NearestRank(n, percent) - 1);
            std::nth_element(from, at, end);
            from = at;
            out += ',';
            AppendNumber(out, *at);
        }
        out += '\n';
    }
    out += "\nstop,flights\n";
    for (std::size_t s = 0; s < kStopTexts.size(); ++s) {
        out += kStopTexts[s].token;
        out += ',';
        AppendWhole(out, static_cast<unsigned long long>(stops_[s]));
        out += '\n';
    }
    out += "\nlanding,flights\nlanded,";
    AppendWhole(out, static_cast<unsigned long long>(flights_ - neverLanded_));
    out += "\nnever_landed,";
    AppendWhole(out, static_cast<unsigned long long>(neverLanded_));
    out += '\n';
}

}  // namespace korvella::design
