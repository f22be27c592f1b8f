#include "envelope.h"

#include <algorithm>
#include <charconv>

#include "flight_csv.h"
#include "flight_design.h"

namespace korvella::spread {

namespace {

constexpr std::uint64_t kSampleBytes = sizeof(double) * kFlightQuantities.size();

std::uint64_t ReportedSeconds(int steps, int every) {
    return static_cast<std::uint64_t>(steps / every) + 1;
}

void AppendWhole(std::string& out, std::uint64_t value) {
    std::array<char, 24> buf;
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    out.append(buf.data(), end);
}

std::optional<double> ExactNumber(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::uint64_t EnvelopeStoreBytes(std::uint64_t flights, int steps, int every) {
    return flights * ReportedSeconds(steps, every) * kSampleBytes;
}

std::optional<int> SmallestEvery(std::uint64_t flights, int steps, std::size_t budget) {
    const int last = std::max(steps, 0) + 1;  // every > steps reports second 0 alone
    if (flights * kSampleBytes > budget) return std::nullopt;
    // The store shrinks as K grows; the smallest K that fits is found by halving.
    int low = 1;
    int high = last;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (EnvelopeStoreBytes(flights, steps, mid) <= budget) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return low;
}

double NearestRankValue(std::span<double> values, int percent) {
    const std::size_t rank = flightlog::NearestRank(values.size(), percent);
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(rank - 1);
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

Envelope::Envelope(int steps, int every, std::uint64_t expectedFlights)
    : steps_(std::max(steps, 0)),
      every_(std::max(every, 1)),
      expected_(expectedFlights),
      values_(ReportedSeconds(steps_, every_)) {}

void Envelope::Add(const FlightSample& sample) {
    if (!Reports(sample.time_s)) return;
    std::vector<double>& at = values_[static_cast<std::size_t>(sample.time_s / every_)];
    if (at.capacity() == 0) at.reserve(expected_ * kFlightQuantities.size());
    for (const FlightQuantity& quantity : kFlightQuantities) at.push_back(sample.*quantity.member);
}

void Envelope::Merge(const Envelope& other) {
    for (std::size_t i = 0; i < values_.size() && i < other.values_.size(); ++i) {
        values_[i].insert(values_[i].end(), other.values_[i].begin(), other.values_[i].end());
    }
}

bool Envelope::AddCsvRow(std::string_view row, std::string& problem) {
    if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
    std::array<double, 1 + kQuantities> fields{};
    std::size_t count = 0;
    std::size_t start = row.find(',');
    if (start == std::string_view::npos) {
        problem = "expected LINE,time_s and the eight quantities";
        return false;
    }
    ++start;
    while (true) {
        const std::size_t comma = row.find(',', start);
        if (count >= fields.size()) {
            problem = "more than ten fields";
            return false;
        }
        const std::optional<double> value = ExactNumber(row.substr(start, comma - start));
        if (!value) {
            problem = "a field is not a number";
            return false;
        }
        fields[count++] = *value;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (count != fields.size()) {
        problem = "expected LINE,time_s and the eight quantities";
        return false;
    }
    FlightSample sample;
    sample.time_s = static_cast<int>(fields[0]);
    if (static_cast<double>(sample.time_s) != fields[0]) {
        problem = "time_s is not a whole second";
        return false;
    }
    for (std::size_t q = 0; q < kQuantities; ++q)
        sample.*kFlightQuantities[q].member = fields[q + 1];
    Add(sample);
    return true;
}

std::uint64_t Envelope::FlightsAt(int second) const {
    if (!Reports(second)) return 0;
    return values_[static_cast<std::size_t>(second / every_)].size() / kQuantities;
}

std::vector<EnvelopePoint> Envelope::Points(std::size_t quantity) const {
    std::vector<EnvelopePoint> points;
    points.reserve(values_.size());
    std::vector<double> scratch;
    for (std::size_t i = 0; i < values_.size(); ++i) {
        const std::vector<double>& at = values_[i];
        EnvelopePoint point;
        point.time_s = static_cast<int>(i) * every_;
        point.flights = at.size() / kQuantities;
        scratch.clear();
        for (std::size_t v = quantity; v < at.size(); v += kQuantities) scratch.push_back(at[v]);
        if (!scratch.empty()) {
            for (std::size_t p = 0; p < kEnvelopePercents.size(); ++p) {
                point.values[p] = NearestRankValue(scratch, kEnvelopePercents[p]);
            }
        }
        points.push_back(point);
    }
    return points;
}

void Envelope::Write(std::string& out) const {
    out += "time_s,quantity,flights";
    for (const int percent : kEnvelopePercents) {
        out += ",p";
        AppendWhole(out, static_cast<std::uint64_t>(percent));
    }
    out += '\n';
    std::array<std::vector<EnvelopePoint>, kQuantities> all;
    for (std::size_t q = 0; q < kQuantities; ++q) all[q] = Points(q);
    for (std::size_t i = 0; i < values_.size(); ++i) {
        for (std::size_t q = 0; q < kQuantities; ++q) {
            const EnvelopePoint& point = all[q][i];
            AppendWhole(out, static_cast<std::uint64_t>(point.time_s));
            out += ',';
            out += kFlightQuantities[q].column;
            out += ',';
            AppendWhole(out, point.flights);
            for (const double value : point.values) {
                out += ',';
                if (point.flights > 0) AppendExactNumber(out, value);
            }
            out += '\n';
        }
    }
}

}  // namespace korvella::spread
