// Flying a spread: the sample's lines (the same text `flightlog --sample` prints for the seed),
// each flown once on the batch's worker pool, into the summary lines `flightlog --batch
// --summary` prints for those lines, the table and the envelope. The pool hands the flights back
// in line order, and everything is taken from them in that order, so a run stopped midway holds
// exactly its first flights, consistent across the lines, the table and the envelope.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "envelope.h"
#include "flight_design.h"
#include "spread_table.h"

namespace korvella::spread {

struct SpreadRequest {
    design::SampleRequest sample;  // the given flight, the seed and the inputs' spreads
    std::uint64_t flights = 1000;
    int workers = 1;
    std::optional<int> every;  // the envelope's K; the smallest within its budget if none
    bool toLanding = false;    // each flight in the envelope up to its landing (LandingCut)
};

struct SpreadResult {
    std::uint64_t flown = 0;  // the first `flown` lines, all of them unless cancelled
    bool cancelled = false;
    std::string summaryLines;  // "line,volume_m3,...\n" then one line per flight, in order
    SpreadTable table;
    std::unique_ptr<Envelope> envelope;  // none when no K fits the budget
};

// Called from the pool's writer thread after each flight taken, with the flights taken so far.
using SpreadProgress = std::function<void(std::uint64_t done)>;

// Flies the spread; stops taking flights once `cancel` is set, keeping those taken.
SpreadResult RunSpread(const SpreadRequest& request, const std::atomic<bool>& cancel,
                       const SpreadProgress& progress);

// A batch line's flight with its line number.
struct NumberedFlight {
    long long line = 0;
    FlightRequest request;
};

// Flies the flights on `workers` threads of the batch's pool into `envelope`, each added in line
// order whatever order they finish in, and kept up to its landing if the envelope's flights are.
// They are taken from the front of `flights` as they go, so that the memory of the lines waiting
// shrinks as the store grows. `stopped` hears, in line order, of each flight a limit ended early:
// "line N: stopped after second S: LIMIT". Once `cancel` (if given) is set, no further flight is
// started or taken, as in RunSpread; the envelope then holds some of the first flights and is of
// no use but to be dropped.
void FlyEnvelope(std::deque<NumberedFlight>& flights, Envelope& envelope, int workers,
                 const std::function<void(std::string_view message)>& stopped,
                 const std::atomic<bool>* cancel = nullptr);

// Line `index` (from 0) of the sample as the batch reads it: the flight it asks for.
FlightRequest SampleFlight(const design::SampleRequest& sample, std::uint64_t index);

}  // namespace korvella::spread
