// Which input matters: sweeps of one or two inputs over a grid, the tornado (each varied input
// alone at the ends of its distribution's middle 90 %), and Sobol's variance-based indices from
// Saltelli's design with bootstrap intervals. Toolkit-free like the rest of the design core:
// flightlog, the Python module and a window all make the same lines and the same figures here.
// The long computations take a cancel flag and a progress callback, as the spread's run does.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dispersion_table.h"
#include "flight_design.h"

namespace korvella::design {

// How far a long computation has come: `done` of `total`. May be called from worker threads,
// one call at a time.
using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// ---- Sweeps -----------------------------------------------------------------------------------

struct Sweep {
    int input = 0;  // in kLaunchInputs
    double from = 0;
    double to = 0;
    long long count = 2;  // values from `from` to `to`, both ends included
};

// One sweep swept over its values, two over the full grid; more would be a grid too large to
// fly whole.
inline constexpr std::size_t kMaxSweeps = 2;

// "INPUT=FROM:TO:COUNT", COUNT from 2; on failure, `problem` says why.
std::optional<Sweep> ParseSweep(std::string_view text, std::string& problem);
// The --sweep list: at most kMaxSweeps, each input once.
std::optional<std::vector<Sweep>> ParseSweeps(std::span<const std::string_view> texts,
                                              std::string& problem);

// Value `at` (from 0) of a sweep: FROM and TO exactly at the ends, evenly between them.
double SweepValue(const Sweep& sweep, long long at);

struct SweepRequest {
    FlightRequest flight;  // the inputs not swept
    std::vector<Sweep> sweeps;
};

// The grid's lines: the product of the counts, none if beyond kMaxLineCount.
std::optional<long long> SweepLineCount(const SweepRequest& request);
// Line `index` (from 0): the first sweep's value changes slowest.
FlightRequest SweepFlight(const SweepRequest& request, std::uint64_t index);
void AppendSweepLine(std::string& out, const SweepRequest& request, std::uint64_t index);

// ---- The tornado ------------------------------------------------------------------------------

// The quantiles each input is set to alone.
inline constexpr double kTornadoLow = 0.05;
inline constexpr double kTornadoHigh = 0.95;

struct TornadoRequest {
    FlightRequest flight;  // the given values
    std::vector<Spread> spreads;
};

struct TornadoFlights {
    SummarizedFlight given;
    // For each spread, in the request's order: its input at the low and the high quantile, and
    // the flights with it set so.
    std::vector<std::array<double, 2>> ends;
    std::vector<std::array<SummarizedFlight, 2>> flights;
    bool cancelled = false;  // stopped by its cancel: nothing else holds
};

// The request's flight with the spread's input at the quantile u.
FlightRequest TornadoFlight(const TornadoRequest& request, std::size_t spread, double u);

// The 2k + 1 flights; `stopped` hears of each a limit ended early, as "INPUT at p5: stopped
// after second S: LIMIT" ("given" for the given values' flight).
TornadoFlights FlyTornado(const TornadoRequest& request,
                          const std::function<void(std::string_view message)>& stopped,
                          const std::atomic<bool>* cancel = nullptr, const Progress& progress = {});

struct TornadoBar {
    std::size_t spread = 0;  // in the request's spreads
    std::optional<double> atLow, atHigh;
    std::optional<double> width;  // |atHigh - atLow|, where both have a value
};

// The column's bars (column in kSummaryColumns, not the stop), widest first; bars without a
// width after all the others, each group in the spreads' order.
std::vector<TornadoBar> TornadoBars(const TornadoFlights& flights, int column);

// "column,input,low,high,at_low,at_high,width,at_given" and a row a bar, widest first.
void AppendTornadoTable(std::string& out, const TornadoRequest& request,
                        const TornadoFlights& flights, int column);

// A --tornado naming no column the tornado can show.
std::string TornadoColumnProblem();

// ---- Saltelli's design ------------------------------------------------------------------------

struct SensitivityRequest {
    FlightRequest flight;
    std::uint64_t seed = 0;
    std::vector<Spread> spreads;  // the k inputs varied
    bool qmc = false;             // the two matrices from a shifted Sobol sequence
};

// Each of the N samples is a block of k + 2 lines: the matrix A's row, B's row, then for each
// varied input i in the request's order A's row with input i taken from B.
std::uint64_t SensitivityBlock(const SensitivityRequest& request);

// The most samples N for k varied inputs, so that the lines stay within kMaxLineCount.
long long MaxSensitivitySamples(std::size_t inputs);

// Why the spreads cannot make a design (an input given twice is ParseSpreads' to refuse): a
// spread without width, whose input would not vary; empty if they can.
std::string SensitivitySpreadProblem(const SensitivityRequest& request);

// Line `index` (from 0) of the design; sample j's two rows depend on the seed and j alone.
FlightRequest SensitivityFlight(const SensitivityRequest& request, std::uint64_t index);
void AppendSensitivityLine(std::string& out, const SensitivityRequest& request,
                           std::uint64_t index);

// The design's lines flown on `workers` threads of the batch's pool: their summary lines exactly
// as `--batch --summary` writes them for the lines, header included. `stopped` hears the batch's
// words of each flight a limit ended early ("line N: stopped after second S: LIMIT"); `progress`
// the flights written. Once `cancel` (if given) is set no further line is taken, and the text
// holds some of the first flights only.
std::string FlySensitivityDesign(const SensitivityRequest& request, long long samples, int workers,
                                 const std::function<void(std::string_view message)>& stopped,
                                 const std::atomic<bool>* cancel = nullptr,
                                 const Progress& progress = {});

// ---- The indices ------------------------------------------------------------------------------

struct IndicesOptions {
    double level = 0.95;  // of the bootstrap's intervals
    int resamples = 1000;
    std::uint64_t seed = 0;  // of the resamples' draws
    int workers = 1;         // threads; the figures do not depend on it
};

inline constexpr int kMaxResamples = 1'000'000;
inline constexpr std::string_view kResamplesProblem =
    "--bootstrap takes a whole number from 0 to 1000000";

struct InputIndices {
    // None where the output does not vary; an interval's end none where no resample gives one.
    std::optional<double> s1, s1Low, s1High, st, stLow, stHigh;
};

// One output's values over Saltelli's design: for each sample, its k + 2 values in the block's
// order (f(A), f(B), f(A_B^1) ... f(A_B^k)).
struct DesignOutput {
    std::vector<double> values;  // samples * (k + 2)
};

struct IndicesResult {
    std::vector<std::vector<InputIndices>> outputs;  // [output][input]
    bool cancelled = false;
};

// First-order indices by Saltelli (2010), total indices by Jansen (1999), both over the variance
// of f(A) and f(B) together, for each output; their intervals by the percentiles of
// `resamples` bootstrap resamples of the samples. The values are centred on their mean first,
// which changes no index but keeps the first order's products from cancelling for an output far
// from zero.
IndicesResult EstimateIndices(std::span<const DesignOutput> outputs, std::size_t inputs,
                              const IndicesOptions& options,
                              const std::atomic<bool>* cancel = nullptr,
                              const Progress& progress = {});

// The design's flights read back from their summary lines (`--batch --summary`, parts joined
// with their headers), in any order; the line numbers place them in the design.
class DesignSummaries {
  public:
    // One summary line; header and blank lines are passed over. False, with `problem` set, for
    // a line that is neither. A line without its number takes the next after the last read.
    bool Add(std::string_view line, std::string& problem);

    struct Read {
        std::vector<int> inputs;  // the varied inputs, in the design's order
        std::uint64_t samples = 0;
        // Each of the summary's own columns but the stop, in its order: the samples whose
        // flights all have a value there, and how many were left out.
        std::vector<DesignOutput> outputs;
        std::vector<std::uint64_t> leftOut;
        // "line N: stopped after second S: TOKEN" for each flight a limit ended; such flights
        // count with the values their summaries hold, as the spread counts them.
        std::vector<std::string> stopped;
    };
    // The design, or none with `problem`: lines missing or twice, or not in the design's form.
    std::optional<Read> Finish(std::string& problem);

  private:
    struct Line {
        std::uint64_t number = 0;
        std::array<double, kNumericColumns.size()> values{};  // NaN where empty
        std::size_t stop = 0;
    };
    std::vector<Line> lines_;
    std::uint64_t next_ = 1;
};

// The summary's own columns, but the stop, as the indices name them: kNumericColumns after the
// launch inputs.
inline constexpr std::size_t kOutputColumns = kNumericColumns.size() - kLaunchInputs.size();

// "column,input,S1,S1_low,S1_high,ST,ST_low,ST_high" and a row for each output and input.
void AppendIndicesTable(std::string& out, const DesignSummaries::Read& design,
                        const IndicesResult& result);

// ---- A sweep's band ---------------------------------------------------------------------------

// The flights of the other inputs' spread each value of a sweep gets: their 5th and 95th
// percentiles are then the 5th and the 95th of them.
inline constexpr long long kBandFlights = 100;

struct SweepBandRequest {
    SampleRequest sample;              // the given flight, the seed and every varied input's spread
    std::size_t swept = 0;             // the swept input's spread, in sample.spreads
    std::vector<double> values;        // the sweep's values
    long long flights = kBandFlights;  // at each value
};

// The sample at value `at`: the swept spread taken out and its input set to the value. Line j
// draws the others from the seed and j alone, the same draws at every value, so that the band
// moves with the swept input and not with fresh draws.
SampleRequest SweepBandSample(const SweepBandRequest& request, std::size_t at);

struct SweepBand {
    // For each value, its flights' table as --dispersion counts the same sample's summaries.
    std::vector<DispersionTable> tables;
    bool cancelled = false;  // stopped by its cancel: nothing else holds
};

// Every value's flights, on `workers` threads of the batch's pool; `progress` hears the flights
// done of all of them.
SweepBand FlySweepBand(const SweepBandRequest& request, int workers,
                       const std::atomic<bool>* cancel = nullptr, const Progress& progress = {});

}  // namespace korvella::design
