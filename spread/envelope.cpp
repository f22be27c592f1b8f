/*
 * Gathers many flights' values at every reported second (0, every, 2·every… up to steps) and
 * writes, for each second and quantity, how many flights reached it and their nearest-rank
 * percentiles. Flights come either live, through Reserve, StartFlight, Append and Add, or from a
 * flight CSV row by row through AddCsvRow. Each flight keeps its values second by second, all
 * quantities of a second together, starting at the reported-second index `first`. Envelopes built
 * in parts join with Merge, and StoreMemory blocks taken by Reserve stay owned in memories_ for as
 * long as any flight may point into them.
 */
#include "envelope.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

#include "flight_csv.h"
#include "flight_design.h"

namespace korvella::spread {

namespace {

// The bytes one flight's values take at one reported second: one double for each quantity.
constexpr std::uint64_t kSampleBytes = sizeof(double) * kFlightQuantities.size();

// Seconds 0, every, 2·every… up to steps: steps 10 and every 3 report 0, 3, 6 and 9, so 10 / 3 + 1
// = 4; every must be at least 1.
std::uint64_t ReportedSeconds(int steps, int every) {
    return static_cast<std::uint64_t>(steps / every) + 1;
}

// -0 below +0: equal values, but different texts, and the one at a rank must not depend on the
// order the flights came in (parts joined in any order give the same envelope).
constexpr auto kSignedZeroFirst = [](double a, double b) {
    return a < b || (a == b && std::signbit(a) && !std::signbit(b));
};

// The whole field must read; unlike ReadStrictNumber, an infinity passes, and AddCsvRow turns nan
// away itself.
std::optional<double> ExactNumber(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

// The store's bytes for `flights` flights, each reporting every reported second, plus each
// flight's own bytes.
std::uint64_t EnvelopeStoreBytes(std::uint64_t flights, int steps, int every) {
    return flights * (ReportedSeconds(steps, every) * kSampleBytes + kEnvelopeFlightBytes);
}

// When every exceeds steps only second 0 is kept, so the first check is the store at every = last;
// if that fits, the search over 1..last always ends on a fitting value (steps 100 searches
// 1..101).
std::optional<int> SmallestEvery(std::uint64_t flights, int steps, std::size_t budget) {
    const int last = std::max(steps, 0) + 1;  // every > steps reports second 0 alone
    if (flights * (kSampleBytes + kEnvelopeFlightBytes) > budget) return std::nullopt;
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

std::string EveryProblem() {
    std::string text = "--every takes a whole number of seconds from 1 to ";
    AppendWhole(text, static_cast<std::uint64_t>(kMaxEvery));
    return text;
}

// Without `every`, even one second per flight overflows the store; sizes are shown in MiB by
// shifting off 20 bits.
std::string EnvelopeFitProblem(std::uint64_t flights, int steps, std::optional<int> every) {
    std::string text = "the values of ";
    AppendWhole(text, flights);
    text += flights == 1 ? " flight" : " flights";
    if (!every) {
        text += " do not fit the envelope's store of ";
        AppendWhole(text, kEnvelopeStoreBytes >> 20);
        text += " MiB even at second 0 alone (at most ";
        AppendWhole(text, kEnvelopeMaxFlights);
        text += " flights)";
        return text;
    }
    text += " up to second ";
    AppendWhole(text, static_cast<std::uint64_t>(std::max(steps, 0)));
    text += " every ";
    AppendWhole(text, static_cast<std::uint64_t>(std::max(*every, 1)));
    text += " s do not fit the envelope's store of ";
    AppendWhole(text, kEnvelopeStoreBytes >> 20);
    text += " MiB";
    if (const std::optional<int> smallest = SmallestEvery(flights, steps)) {
        text += "; every ";
        AppendWhole(text, static_cast<std::uint64_t>(*smallest));
        text += " s is the least that does";
    }
    return text;
}

// Reorders `values` in place; it must not be empty, as the rank is counted from 1.
double NearestRankValue(std::span<double> values, int percent) {
    const std::size_t rank = design::NearestRank(values.size(), percent);
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(rank - 1);
    std::nth_element(values.begin(), at, values.end(), kSignedZeroFirst);
    return *at;
}

std::array<double, design::kPercents.size()> EnvelopeValues(std::span<double> values) {
    std::array<double, design::kPercents.size()> found{};
    // The percentiles in rising order: once one is in place, every value before it is no
    // greater, so the next is sought only among the values after it.
    auto from = values.begin();
    // With few flights two percentiles can share a rank; then `at` lies before `from`, its value
    // is already in place, and nth_element is not run again.
    for (std::size_t p = 0; p < design::kPercents.size(); ++p) {
        const std::size_t rank = design::NearestRank(values.size(), design::kPercents[p]);
        const auto at = values.begin() + static_cast<std::ptrdiff_t>(rank - 1);
        if (at >= from) {
            std::nth_element(from, at, values.end(), kSignedZeroFirst);
            from = at + 1;
        }
        found[p] = *at;
    }
    return found;
}

// Steps below 0 count as 0 and every below 1 as 1, so ReportedSeconds never divides by zero.
Envelope::Envelope(int steps, int every, bool toLanding)
    : steps_(std::max(steps, 0)), every_(std::max(every, 1)), toLanding_(toLanding) {}

// Only grows: one block sized for the added flights' full samples becomes the memory StartFlight
// draws from, while earlier blocks stay in memories_ for the flights already using them.
void Envelope::Reserve(std::uint64_t flights) {
    if (flights <= flights_.size()) return;
    flights_.reserve(flights);
    const std::uint64_t bytes =
        (flights - flights_.size()) * ReportedSeconds(steps_, every_) * kSampleBytes;
    memories_.push_back(std::make_shared<StoreMemory>(bytes));
    memory_ = memories_.back().get();
}

EnvelopeFlight Envelope::StartFlight() const {
    EnvelopeFlight flight{
        .first = 0,
        .values = std::vector<double, StoreAllocator<double>>(StoreAllocator<double>(memory_))};
    // Reserving the whole flight up front means Append never reallocates while the flight runs.
    flight.values.reserve(ReportedSeconds(steps_, every_) * kQuantities);
    return flight;
}

// The sample's quantities go in the order of kFlightQuantities, so a flight's value of quantity q
// at stored second s sits at s·kQuantities + q.
void Envelope::Append(EnvelopeFlight& flight, const FlightSample& sample) {
    for (const FlightQuantity& quantity : kFlightQuantities) {
        flight.values.push_back(sample.*quantity.member);
    }
}

void Envelope::Add(EnvelopeFlight flight) {
    flights_.push_back(std::move(flight));
    // The next CSV row then starts a flight of its own rather than continuing this one.
    csvLine_ = -1;
}

void Envelope::Merge(const Envelope& other) {
    // Copies on the heap (StoreAllocator), owing nothing to `other`'s memory.
    flights_.insert(flights_.end(), other.flights_.begin(), other.flights_.end());
    csvLine_ = -1;
}

// Taking `other`'s memory blocks keeps the moved flights' storage alive after `other` is gone.
void Envelope::Merge(Envelope&& other) {
    flights_.insert(flights_.end(), std::make_move_iterator(other.flights_.begin()),
                    std::make_move_iterator(other.flights_.end()));
    other.flights_.clear();
    memories_.insert(memories_.end(), other.memories_.begin(), other.memories_.end());
    csvLine_ = -1;
}

bool Envelope::AddCsvRow(std::string_view row, std::string& problem) {
    // A CRLF line ending leaves '\r' on the last field, which would not read as a number.
    if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
    const std::size_t comma = row.find(',');
    long long line = 0;
    if (comma == std::string_view::npos ||
        std::from_chars(row.data(), row.data() + comma, line).ptr != row.data() + comma) {
        problem = kRowShapeProblem;
        return false;
    }
    // time_s followed by each quantity; the LINE before the first comma is read apart as a whole
    // number.
    std::array<double, 1 + kQuantities> fields{};
    std::size_t count = 0;
    for (std::size_t start = comma + 1;;) {
        const std::size_t next = row.find(',', start);
        if (count >= fields.size()) {
            // LINE, time_s and each quantity.
            static constexpr std::string_view kMostFields = CountWord(2 + kQuantities);
            problem = "more than " + std::string(kMostFields) + " fields";
            return false;
        }
        const std::optional<double> value = ExactNumber(row.substr(start, next - start));
        if (!value) {
            problem = "a field is not a number";
            return false;
        }
        // No row a flight writes holds NaN: the model stops before any quantity becomes one, and
        // only the launch's volume in litres can overflow, to an infinity.
        if (std::isnan(*value)) {
            problem = "a field is nan, which no flight writes";
            return false;
        }
        fields[count++] = *value;
        if (next == std::string_view::npos) break;
        start = next + 1;
    }
    if (count != fields.size()) {
        problem = kRowShapeProblem;
        return false;
    }
    FlightSample sample;
    sample.time_s = static_cast<int>(fields[0]);
    if (static_cast<double>(sample.time_s) != fields[0]) {
        problem = "time_s is not a whole second";
        return false;
    }
    // A row at a second that is not reported is accepted and dropped.
    if (!Reports(sample.time_s)) return true;
    for (std::size_t q = 0; q < kQuantities; ++q) {
        sample.*kFlightQuantities[q].member = fields[q + 1];
    }
    // With every 5, time_s 10 is stored second index 2.
    const auto index = static_cast<std::uint32_t>(sample.time_s / every_);
    // A change of LINE starts a new flight, whose first stored second is this row's.
    if (line != csvLine_ || flights_.empty()) {
        EnvelopeFlight flight;
        flight.first = index;
        flights_.push_back(std::move(flight));
        csvLine_ = line;
    }
    EnvelopeFlight& flight = flights_.back();
    // The flight must grow one reported second at a time: with every 5, a flight that starts at 0
    // and holds seconds 0 and 5 takes 10 next, and a row at 15 or at 0 is refused.
    if (flight.first + flight.values.size() / kQuantities != index) {
        problem = "a flight's rows are not together and in time order";
        return false;
    }
    Keep(flight, sample);
    return true;
}

// Counts the flights that still have values at this reported second; an unreported second has
// none.
std::uint64_t Envelope::FlightsAt(int second) const {
    if (!Reports(second)) return 0;
    const auto index = static_cast<std::size_t>(second / every_);
    std::uint64_t flying = 0;
    for (const EnvelopeFlight& flight : flights_) {
        if (index >= flight.first && (index - flight.first) * kQuantities < flight.values.size()) {
            ++flying;
        }
    }
    return flying;
}

// Collects one quantity at one reported second from each flight that started by then and had not
// yet ended.
void Envelope::Gather(std::size_t index, std::size_t quantity, std::vector<double>& out) const {
    out.clear();
    for (const EnvelopeFlight& flight : flights_) {
        if (index < flight.first) continue;
        const std::size_t at = (index - flight.first) * kQuantities + quantity;
        if (at < flight.values.size()) out.push_back(flight.values[at]);
    }
}

std::array<std::vector<EnvelopePoint>, kFlightQuantities.size()> Envelope::Points() const {
    const std::uint64_t seconds = ReportedSeconds(steps_, every_);
    std::array<std::vector<EnvelopePoint>, kQuantities> points;
    for (std::vector<EnvelopePoint>& quantity : points) quantity.reserve(seconds);
    std::vector<double> scratch;
    // A second's quantities one after another: a flight's values at a second lie together, so
    // the first quantity's pass brings them into the cache for the other seven.
    for (std::size_t i = 0; i < seconds; ++i) {
        for (std::size_t q = 0; q < kQuantities; ++q) {
            EnvelopePoint point;
            // Seconds are rebuilt from the index, so they are always multiples of every.
            point.time_s = static_cast<int>(i) * every_;
            Gather(i, q, scratch);
            point.flights = scratch.size();
            // With no flight at this second, the percentiles keep their zero defaults and flights
            // says 0.
            if (!scratch.empty()) point.values = EnvelopeValues(scratch);
            points[q].push_back(point);
        }
    }
    return points;
}

// One row per reported second and quantity: the second, the quantity's column name, the flight
// count and one field per percentile.
void Envelope::Write(std::string& out) const {
    out += "time_s,quantity,flights";
    for (const std::string_view name : design::kPercentNames) {
        out += ',';
        out += name;
    }
    out += '\n';
    std::vector<double> values;
    const std::uint64_t seconds = ReportedSeconds(steps_, every_);
    for (std::size_t i = 0; i < seconds; ++i) {
        for (std::size_t q = 0; q < kQuantities; ++q) {
            Gather(i, q, values);
            AppendWhole(out, static_cast<std::uint64_t>(i) * static_cast<std::uint64_t>(every_));
            out += ',';
            out += kFlightQuantities[q].column;
            out += ',';
            AppendWhole(out, values.size());
            std::array<double, design::kPercents.size()> found{};
            if (!values.empty()) found = EnvelopeValues(values);
            for (const double value : found) {
                out += ',';
                // No flights at this second leaves every percentile field empty rather than 0.
                if (values.empty()) continue;
                // Beyond the range of a double (the launch volume of a 1e306 m3 balloon in
                // litres) is an empty field, as in a summary, never "inf".
                if (std::isfinite(value)) AppendExactNumber(out, value);
            }
            out += '\n';
        }
    }
}

// A comment line with the flight count, the seconds' range, the step and, for flights followed to
// landing, kToLandingText, then the table.
void Envelope::WriteWithHeader(std::string& out) const {
    out += "# envelope: ";
    AppendWhole(out, flights());
    out += flights() == 1 ? " flight" : " flights";
    out += ", seconds 0 to ";
    AppendWhole(out, static_cast<std::uint64_t>(steps_));
    out += ", every ";
    AppendWhole(out, static_cast<std::uint64_t>(every_));
    out += " s";
    if (toLanding_) out += kToLandingText;
    out += '\n';
    Write(out);
}

}  // namespace korvella::spread
