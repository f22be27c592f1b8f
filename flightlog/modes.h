// flightlog's modes, one unit each, as main() hands them their options once the command line
// has been read and checked: the single flight (mode_log.cpp), --batch (mode_batch.cpp),
// --solve (mode_solve.cpp), --sample (mode_sample.cpp), --dispersion (mode_dispersion.cpp) and
// --envelope (mode_envelope.cpp).
// Each returns the exit status; what they share to report and finish is here too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "checked_output.h"
#include "flight_batch.h"
#include "flight_design.h"
#include "spread_table.h"

namespace korvella::flightlog {

enum class LogForm { kText, kCsv, kSummary };

// The log as the window shows it, the flight's CSV or its summary.
int RunLog(const FlightRequest& flight, LogForm form);

int RunBatchMode(const BatchOptions& options);

struct SolveOptions {
    int input = 0;   // in kLaunchInputs
    int column = 0;  // in kSummaryColumns
    double target = 0;
    std::optional<std::pair<double, double>> within;
};
int RunSolveMode(const FlightRequest& flight, const SolveOptions& options);

struct SampleOptions {
    long long lines = 0;
    long long skip = 0;
    std::uint64_t seed = 0;
    std::vector<Spread> spreads;
};
int RunSampleMode(const FlightRequest& flight, const SampleOptions& options);

// The tables, with the intervals and the queries the request asks for (spread_table.h).
int RunDispersionMode(spread::DispersionRequest request);

struct EnvelopeOptions {
    int workers = 1;
    long long firstLine = 1;
    std::optional<int> every;           // K as given; else the smallest whose store fits
    std::optional<std::uint64_t> part;  // print a part of a spread of this many flights
    bool fromParts = false;             // join parts instead of flying lines
    bool toLanding = false;             // each flight up to its landing (spread::LandingCut)
};
int RunEnvelopeMode(const EnvelopeOptions& options);

// "flightlog: MESSAGE" on standard error.
void Complain(std::string_view message);
// The limit that ended a flight early, if one did.
void ComplainOfStop(const FlightEnd& end);
// 0 if the output was all written and closed and the mode went well, 1 otherwise.
int Finish(CheckedOutput& out, bool ok);

}  // namespace korvella::flightlog
