// The envelope of many flights against time: for each reported second and each per-second
// quantity, how many flights were still flying then and the 5/25/50/75/95 % nearest-rank values
// among them, exact. Exact percentiles need every value (no summary of a part decides where a
// rank of the whole falls), so the store keeps them all, for every K-th second only, with K the
// smallest that keeps the store within its budget for the flights expected. Stores of parts
// merge exactly by joining their values; the part form in text is the flights' CSV rows at the
// reported seconds (`flightlog --batch --csv`'s rows with their line number).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dispersion_table.h"
#include "fixed_text.h"
#include "flight_model.h"
#include "flight_record.h"
#include "flight_summary.h"
#include "store_memory.h"

namespace korvella::spread {

// The store's budget: the values kept, 8 bytes each, stay within this whatever N is.
inline constexpr std::size_t kEnvelopeStoreBytes = std::size_t{128} << 20;

// What a flight costs besides its values, charged to the budget with them so that memory stays
// within the store and a fixed overhead however many flights there are: its own record in the
// store (an EnvelopeFlight), the allocator's header on its values, and the line it was read
// from, which `--envelope` holds until the flight is flown.
inline constexpr std::uint64_t kEnvelopeFlightBytes = 128;

// Bytes a store counts at most for `flights` flights of `steps` seconds reported every `every`
// seconds: each flight flying at every reported second, 0 to steps, and its own bookkeeping.
std::uint64_t EnvelopeStoreBytes(std::uint64_t flights, int steps, int every);

// The smallest K whose store fits `budget` bytes; none when even second 0 alone does not fit
// (more than kEnvelopeMaxFlights), so that no exact envelope is possible in that room.
std::optional<int> SmallestEvery(std::uint64_t flights, int steps,
                                 std::size_t budget = kEnvelopeStoreBytes);

// K as given (--every): a whole number of seconds up to the last second a flight can have, and
// how one beyond is refused.
inline constexpr int kMaxEvery = kLastSecond;
std::string EveryProblem();

// The most flights whose second 0 alone fits the store: beyond them no K gives an exact envelope.
inline constexpr std::uint64_t kEnvelopeMaxFlights =
    kEnvelopeStoreBytes / (sizeof(double) * kFlightQuantities.size() + kEnvelopeFlightBytes);

// Why no envelope is made for `flights` flights of `steps` seconds every `every` seconds (none
// when `every` is none: no K fits at all), in the words flightlog and the Python module share.
std::string EnvelopeFitProblem(std::uint64_t flights, int steps, std::optional<int> every);

// One reported second of one quantity.
struct EnvelopePoint {
    int time_s = 0;
    std::uint64_t flights = 0;                              // still flying at that second
    std::array<double, design::kPercents.size()> values{};  // meaningful only when flights > 0
};

// Why a row of an envelope's CSV input or of a --part output was refused when it does not begin
// with its line number, then the second and a value of each quantity.
inline constexpr auto kWriteRowShapeProblem = [](auto sink) {
    sink("expected LINE,time_s and the ");
    sink(CountWord(kFlightQuantities.size()));
    sink(" quantities");
};
inline constexpr auto kRowShapeProblemText =
    FixedText<FixedTextLength(kWriteRowShapeProblem)>(kWriteRowShapeProblem);
inline constexpr std::string_view kRowShapeProblem = ViewOf(kRowShapeProblemText);

// One flight's values at the reported seconds it flew, kFlightQuantities' values for each,
// from the reported second numbered `first` (0 for a flight flown here; a part read from CSV
// rows starts at the first row's second, since the rows have no launch point).
struct EnvelopeFlight {
    std::uint32_t first = 0;
    std::vector<double, StoreAllocator<double>> values;
};

class Envelope {
  public:
    // Reports seconds 0, every, 2 every, ... up to steps; `toLanding` says that its flights were
    // kept up to their landing (LandingCut), which its header then names.
    Envelope(int steps, int every, bool toLanding = false);
    Envelope(const Envelope&) = default;
    Envelope(Envelope&&) = default;
    // Not assignable: assigning member by member would let the old mappings go before the old
    // flights held in them.
    Envelope& operator=(const Envelope&) = delete;
    Envelope& operator=(Envelope&&) = delete;
    ~Envelope() = default;

    int every() const { return every_; }
    int steps() const { return steps_; }
    bool toLanding() const { return toLanding_; }
    bool Reports(int second) const {
        return second >= 0 && second <= steps_ && second % every_ == 0;
    }

    // A flight's values, kept whole and in one piece: a flight is added where it was flown,
    // with room for every reported second reserved at once, so that a store of them stays within
    // the budget counted by EnvelopeStoreBytes.
    EnvelopeFlight StartFlight() const;
    // The flight's sample at a second; seconds not reported are passed over. Samples come once
    // per second in order; a flight that stopped early adds no later seconds.
    // Called every second of every flight, so inline: the next reported second is known from
    // what the flight holds, which spares a division by K each time.
    void Keep(EnvelopeFlight& flight, const FlightSample& sample) const {
        const auto next = (static_cast<long long>(flight.first) +
                           static_cast<long long>(flight.values.size() / kQuantities)) *
                          every_;
        if (sample.time_s == next && sample.time_s <= steps_) Append(flight, sample);
    }
    void Add(EnvelopeFlight flight);
    // Room for this many flights in all, made at once where their number is known: the list
    // does not grow by doubling, which would briefly hold it thrice, and the flights still to
    // start take their values' room from one mapping (store_memory.h).
    void Reserve(std::uint64_t flights);

    // Every flight of `other` (same steps and every) joins this store: the result equals one
    // store fed every flight of both, in any order.
    void Merge(const Envelope& other);
    // The same, taking `other`'s flights over instead of copying them (same every; `other`'s
    // steps may be more, so long as its flights reach no further than this store's).
    void Merge(Envelope&& other);
    // The part form: "LINE,time_s,altitude_m,..." as `flightlog --batch --csv` writes its rows,
    // each flight's rows together and in time order; rows at seconds not reported are passed
    // over. False, with `problem`, for a row that is not one.
    bool AddCsvRow(std::string_view row, std::string& problem);

    std::uint64_t flights() const { return flights_.size(); }
    // The flights flying at each reported second (second 0: every flight flown here).
    std::uint64_t FlightsAt(int second) const;
    // Each quantity's envelope (in kFlightQuantities' order), one point per reported second,
    // each exact among the flights flying then.
    std::array<std::vector<EnvelopePoint>, kFlightQuantities.size()> Points() const;

    // "time_s,quantity,flights,p5,p25,p50,p75,p95", a row per reported second and quantity,
    // numbers in their shortest exact text; a second nobody reached has empty percentiles, and
    // a percentile beyond the range of a double is empty too.
    void Write(std::string& out) const;

    // Write's table after a header line naming what it is of, so that a saved envelope says its
    // K: "# envelope: N flights, seconds 0 to S, every K s", then ", each to its landing" for a
    // store of flights kept up to their landing.
    void WriteWithHeader(std::string& out) const;

  private:
    static constexpr std::size_t kQuantities = kFlightQuantities.size();
    static void Append(EnvelopeFlight& flight, const FlightSample& sample);
    // The values of one quantity at reported second `index` of the flights flying then, in
    // `out`: one quantity at a time, so that writing needs room for N values, not 8 N.
    void Gather(std::size_t index, std::size_t quantity, std::vector<double>& out) const;

    int steps_;
    int every_;
    bool toLanding_;
    // Where StartFlight's flights take their room (none: the heap), and every mapping a flight
    // here holds values in, the merged stores' too, so that none goes before its flights:
    // declared before the flights, so that they are destroyed after them.
    StoreMemory* memory_ = nullptr;
    std::vector<std::shared_ptr<StoreMemory>> memories_;
    std::vector<EnvelopeFlight> flights_;
    long long csvLine_ = -1;  // the line of the last CSV row read, whose flight is the last
};

// The words that end an envelope's header, and a part's, when its flights were kept up to their
// landing.
inline constexpr std::string_view kToLandingText = ", each to its landing";

// A flight's samples after its launch, passed on up to its landing as the summary finds it
// (flight_summary.h: the first second after the peak at or below 0 m), that second the last: a
// flight that has landed leaves the envelope's count, as one that stopped early does. A later,
// higher peak voids a landing, so the samples after one are held back (those `reports` keeps
// only) until the flight ends, which drops them, or a new peak, which passes them on.
class LandingCut {
  public:
    LandingCut(const Envelope& reports, const FlightSample& launch)
        : reports_(reports), summary_(launch) {}

    // `pass` takes a sample and answers false to end the flight's output (a lost output).
    template <typename Pass>
    bool Add(const FlightSample& sample, Pass&& pass) {
        const bool landed = summary_.summary().landing_time_s.has_value();
        summary_.Add(sample);
        const std::optional<int>& landing = summary_.summary().landing_time_s;
        if (landed && !landing) {
            for (const FlightSample& held : held_) {
                if (!pass(held)) return false;
            }
            held_.clear();
        }
        if (landing && sample.time_s > *landing) {
            if (reports_.Reports(sample.time_s)) held_.push_back(sample);
            return true;
        }
        return pass(sample);
    }

  private:
    const Envelope& reports_;
    SummaryBuilder summary_;
    std::vector<FlightSample> held_;
};

// The nearest-rank percentile of `values` (reordered), as --dispersion takes it; of -0 and +0
// tied at the rank, -0 counts as the lower, so that the order of the values does not matter.
double NearestRankValue(std::span<double> values, int percent);

// The nearest-rank values at design::kPercents of `values` (reordered, not empty), each equal to
// NearestRankValue's.
std::array<double, design::kPercents.size()> EnvelopeValues(std::span<double> values);

}  // namespace korvella::spread
