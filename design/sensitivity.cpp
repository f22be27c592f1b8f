// Sweeps, the tornado, Saltelli's design and the indices (sensitivity.h).
#include "sensitivity.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>

#include "flight_csv.h"
#include "quasi_random.h"
#include "readers.h"

namespace korvella::design {

namespace {

std::string_view InputName(int input) {
    return kLaunchInputs[static_cast<std::size_t>(input)].column;
}

void AppendOptional(std::string& out, const std::optional<double>& value) {
    if (value && std::isfinite(*value)) AppendExactNumber(out, *value);
}

std::optional<double> ColumnValue(const SummarizedFlight& flight, int column) {
    const std::optional<double> value =
        kSummaryColumns[static_cast<std::size_t>(column)].value(flight.summary);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

}  // namespace

// ---- Sweeps -----------------------------------------------------------------------------------

std::optional<Sweep> ParseSweep(std::string_view text, std::string& problem) {
    // Splits at the first '='. With no '=', or a name InputIndex does not know, the text is
    // refused with the usage message.
    const std::size_t equals = text.find('=');
    const std::optional<int> input =
        equals == std::string_view::npos ? std::nullopt : InputIndex(text.substr(0, equals));
    if (!input) {
        problem =
            "--sweep takes INPUT=FROM:TO:COUNT, INPUT one of the six launch columns (volume_m3 "
            "... horizontal_speed_m_s)";
        return std::nullopt;
    }
    // Reaching here means `equals` was found, so `equals + 1` is within the text.
    const std::string_view range = text.substr(equals + 1);
    const std::size_t first = range.find(':');
    // `second` is npos both when there is no colon and when there is only one, so one test covers
    // both; any further colon stays in COUNT's text.
    const std::size_t second = first == std::string_view::npos ? first : range.find(':', first + 1);
    if (second != std::string_view::npos) {
        const std::optional<double> from = ReadStrictNumber(range.substr(0, first));
        const std::optional<double> to =
            ReadStrictNumber(range.substr(first + 1, second - first - 1));
        // COUNT is at least 2, so SweepValue's `count - 1` is never zero.
        const std::optional<long long> count =
            ReadStrictWhole(range.substr(second + 1), 2LL, kMaxLineCount);
        if (from && to && count)
            return Sweep{.input = *input, .from = *from, .to = *to, .count = *count};
    }
    // Reached when a colon is missing or any of the three fields fails to read; one message covers
    // each case.
    problem = "--sweep's FROM:TO:COUNT takes two numbers and a whole number from 2 to " +
              std::to_string(kMaxLineCount);
    return std::nullopt;
}

std::optional<std::vector<Sweep>> ParseSweeps(std::span<const std::string_view> texts,
                                              std::string& problem) {
    // Checked before any text is parsed, so too many flags is reported even if one of them is
    // malformed.
    if (texts.size() > kMaxSweeps) {
        problem = "--sweep is given at most " + std::to_string(kMaxSweeps) + " times";
        return std::nullopt;
    }
    std::vector<Sweep> sweeps;
    for (const std::string_view text : texts) {
        const std::optional<Sweep> sweep = ParseSweep(text, problem);
        if (!sweep) return std::nullopt;
        // The first input named twice stops the parse.
        for (const Sweep& earlier : sweeps) {
            if (earlier.input == sweep->input) {
                problem = "--sweep names " + std::string(InputName(sweep->input)) + " twice";
                return std::nullopt;
            }
        }
        sweeps.push_back(*sweep);
    }
    return sweeps;
}

double SweepValue(const Sweep& sweep, long long at) {
    // std::lerp is exact at both ends and never steps back, even where TO - FROM would
    // overflow; the last value is TO itself, not FROM plus the steps' rounded sum.
    if (at >= sweep.count - 1) return sweep.to;
    // E.g. FROM 0, TO 10, COUNT 5: `at` 2 gives t = 2/4 = 0.5 and the value 5, and `at` 4 or more
    // returns 10 directly.
    const double t = static_cast<double>(at) / static_cast<double>(sweep.count - 1);
    return std::lerp(sweep.from, sweep.to, t);
}

std::optional<long long> SweepLineCount(const SweepRequest& request) {
    // With no sweeps the request is a single line, the given flight.
    long long lines = 1;
    for (const Sweep& sweep : request.sweeps) {
        // Divides the limit by the running product instead of multiplying first, so the product
        // never overflows: were kMaxLineCount 1000 with `lines` at 300, a count of 4 gives 4 > 3
        // and is refused.
        if (sweep.count > kMaxLineCount / lines) return std::nullopt;
        lines *= sweep.count;
    }
    return lines;
}

FlightRequest SweepFlight(const SweepRequest& request, std::uint64_t index) {
    FlightRequest flight = request.flight;
    // Reads `index` as a mixed-radix number whose last sweep is the fastest digit: with counts 3
    // then 4, index 7 sets the last sweep to step 7 % 4 = 3 and the first to step 7 / 4 = 1.
    for (auto sweep = request.sweeps.rbegin(); sweep != request.sweeps.rend(); ++sweep) {
        const auto count = static_cast<std::uint64_t>(sweep->count);
        InputOf(flight.inputs, sweep->input) =
            SweepValue(*sweep, static_cast<long long>(index % count));
        index /= count;
    }
    return flight;
}

void AppendSweepLine(std::string& out, const SweepRequest& request, std::uint64_t index) {
    const FlightRequest flight = SweepFlight(request, index);
    AppendInputLine(out, flight.steps, flight.inputs);
}

// ---- The tornado ------------------------------------------------------------------------------

FlightRequest TornadoFlight(const TornadoRequest& request, std::size_t spread, double u) {
    // Only the chosen spread's input moves; every other input keeps its given value, so each
    // tornado flight varies a single input.
    FlightRequest flight = request.flight;
    const Spread& each = request.spreads[spread];
    InputOf(flight.inputs, each.input) =
        SpreadQuantile(each, InputOf(request.flight.inputs, each.input), u);
    return flight;
}

TornadoFlights FlyTornado(const TornadoRequest& request,
                          const std::function<void(std::string_view message)>& stopped,
                          const std::atomic<bool>* cancel, const Progress& progress) {
    TornadoFlights result;
    // One given flight plus a low and a high flight for each spread; progress counts against this
    // total.
    const std::uint64_t total = 1 + 2 * request.spreads.size();
    std::uint64_t done = 0;
    const auto fly = [&](const FlightRequest& flight, std::string_view name) {
        // Once cancel is set, each later call returns an empty summary without flying, and the
        // outer loop stops at the next spread.
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
            result.cancelled = true;
            return SummarizedFlight{};
        }
        SummarizedFlight flown = FlySummary(flight);
        // A refused flight is reported through `stopped` under its name, e.g. "volume_m3 at p5:
        // ...", and its summary is still kept.
        if (flown.end.refusedBy && stopped)
            stopped(std::string(name) + ": " + StopMessage(flown.end));
        if (progress) progress(++done, total);
        return flown;
    };
    result.given = fly(request.flight, "given");
    for (std::size_t i = 0; i < request.spreads.size() && !result.cancelled; ++i) {
        const std::string name(InputName(request.spreads[i].input));
        // The input values actually flown at the two quantiles, written later as the table's low
        // and high columns.
        std::array<double, 2> ends{};
        std::array<SummarizedFlight, 2> flights;
        const std::array<std::pair<double, std::string_view>, 2> quantiles{
            {{kTornadoLow, " at p5"}, {kTornadoHigh, " at p95"}}};
        for (std::size_t end = 0; end < 2; ++end) {
            const FlightRequest flight = TornadoFlight(request, i, quantiles[end].first);
            ends[end] = InputOf(flight.inputs, request.spreads[i].input);
            flights[end] = fly(flight, name + std::string(quantiles[end].second));
        }
        result.ends.push_back(ends);
        result.flights.push_back(flights);
    }
    // A cancelled run returns an empty result with only the flag set, so no partial bars are drawn
    // from it.
    if (result.cancelled) {
        TornadoFlights none;
        none.cancelled = true;
        return none;
    }
    return result;
}

std::vector<TornadoBar> TornadoBars(const TornadoFlights& flights, int column) {
    std::vector<TornadoBar> bars;
    for (std::size_t i = 0; i < flights.flights.size(); ++i) {
        TornadoBar bar{.spread = i,
                       .atLow = ColumnValue(flights.flights[i][0], column),
                       .atHigh = ColumnValue(flights.flights[i][1], column),
                       .width = std::nullopt};
        // A bar gets a width only when both ends have a value and their difference stays finite.
        if (bar.atLow && bar.atHigh) {
            const double width = std::abs(*bar.atHigh - *bar.atLow);
            if (std::isfinite(width)) bar.width = width;
        }
        bars.push_back(bar);
    }
    // Widest first, bars without a width last; stable_sort keeps equal widths, and the bars
    // without one, in spread order. E.g. widths 3, none, 5 sort to 5, 3, none.
    std::stable_sort(bars.begin(), bars.end(), [](const TornadoBar& a, const TornadoBar& b) {
        if (a.width && b.width) return *a.width > *b.width;
        return a.width.has_value() && !b.width.has_value();
    });
    return bars;
}

void AppendTornadoTable(std::string& out, const TornadoRequest& request,
                        const TornadoFlights& flights, int column) {
    // One row per bar in TornadoBars' order; `bar.spread` indexes back into the request's spreads
    // and the flights' ends, so the request must be the one the flights were made from.
    out += "column,input,low,high,at_low,at_high,width,at_given\n";
    // The given flight's value is repeated on every row as at_given.
    const std::optional<double> given = ColumnValue(flights.given, column);
    for (const TornadoBar& bar : TornadoBars(flights, column)) {
        out += kSummaryColumns[static_cast<std::size_t>(column)].name;
        out += ',';
        out += InputName(request.spreads[bar.spread].input);
        out += ',';
        AppendExactNumber(out, flights.ends[bar.spread][0]);
        out += ',';
        AppendExactNumber(out, flights.ends[bar.spread][1]);
        out += ',';
        AppendOptional(out, bar.atLow);
        out += ',';
        AppendOptional(out, bar.atHigh);
        out += ',';
        AppendOptional(out, bar.width);
        out += ',';
        AppendOptional(out, given);
        out += '\n';
    }
}

std::string TornadoColumnProblem() {
    std::string text = "--tornado takes a summary column: ";
    for (const std::size_t each : kTargetColumns) {
        // The separator is left out only for an entry equal to the first index in the list.
        if (each != kTargetColumns.front()) text += ", ";
        text += kSummaryColumns[each].name;
    }
    return text;
}

// ---- Saltelli's design ------------------------------------------------------------------------

std::uint64_t SensitivityBlock(const SensitivityRequest& request) {
    // Each sample takes k + 2 lines: A, B, then A with input i taken from B, once for each of the
    // k inputs.
    return request.spreads.size() + 2;
}

long long MaxSensitivitySamples(std::size_t inputs) {
    // The most samples whose lines fit in kMaxLineCount; e.g. three inputs make blocks of five
    // lines.
    return kMaxLineCount / static_cast<long long>(inputs + 2);
}

std::string SensitivitySpreadProblem(const SensitivityRequest& request) {
    for (const Spread& spread : request.spreads) {
        const double given = InputOf(request.flight.inputs, spread.input);
        // A uniform spread given by its bounds has no width when they are equal; any other spread
        // has none when `a` is zero, and a percent spread has none around a given value of zero.
        const bool without = spread.kind == Spread::Kind::kUniform && !spread.percent
                                 ? spread.a == spread.b
                                 : spread.a == 0 || (spread.percent && given == 0);
        // The first spread without a width is named; an empty string means every spread varies.
        if (without) {
            return "--vary " + std::string(InputName(spread.input)) +
                   " has no width: an input that does not vary has no index";
        }
    }
    return {};
}

FlightRequest SensitivityFlight(const SensitivityRequest& request, std::uint64_t index) {
    // E.g. with two inputs the block is 4, so index 9 is sample 2, row 1: that sample's B line.
    const std::uint64_t block = SensitivityBlock(request);
    const std::uint64_t sample = index / block;
    const std::uint64_t row = index % block;
    const std::size_t k = request.spreads.size();
    // 2k coordinates per sample, A's k then B's k, so both matrices come from one point and every
    // row of a sample shares it.
    std::vector<double> point(2 * k);
    // The point depends on the seed and the sample alone, so each row of a block recomputes the
    // same point and any line can be made on its own.
    if (request.qmc) {
        SobolFor(point.size(), request.seed).Point(sample, point);
    } else {
        PseudoRandomPoint(request.seed, sample, point);
    }
    FlightRequest flight = request.flight;
    for (std::size_t i = 0; i < k; ++i) {
        // A's coordinates first, B's after them; row 1 is B, row 2 + i is A but for input i.
        const bool fromB = row == 1 || row == 2 + i;
        const Spread& spread = request.spreads[i];
        // Row 0, A, meets neither condition, so every input there reads its coordinate from the
        // first half.
        InputOf(flight.inputs, spread.input) = SpreadQuantile(
            spread, InputOf(request.flight.inputs, spread.input), point[fromB ? k + i : i]);
    }
    return flight;
}

void AppendSensitivityLine(std::string& out, const SensitivityRequest& request,
                           std::uint64_t index) {
    // Lines come out in the order DesignSummaries::Finish checks for: each block A, B, then one
    // line for each input.
    const FlightRequest flight = SensitivityFlight(request, index);
    AppendInputLine(out, flight.steps, flight.inputs);
}

namespace {

// `lines` lines that `line` makes (from 0, LF-terminated), flown on `workers` threads of the
// batch's pool; `take` hears their summary output, header first, in line order.
void FlyLines(std::uint64_t lines, const std::function<void(std::string&, std::uint64_t)>& line,
              int workers, const std::function<void(std::string_view text)>& take,
              const std::function<void(std::string_view message)>& stopped,
              const std::atomic<bool>* cancel, const Progress& progress) {
    // `next` is the index of the line readLine makes next; reaching `lines`, or a set cancel flag,
    // ends the input.
    std::uint64_t next = 0;
    std::uint64_t written = 0;
    const BatchIo io{
        .readLine =
            [&](std::string& text) {
                if (next == lines || (cancel != nullptr && cancel->load(std::memory_order_relaxed)))
                    return LineRead::kEnd;
                text.clear();
                line(text, next++);
                // Drops the LF that `line` ends its text with.
                text.pop_back();
                return LineRead::kLine;
            },
        .writeOut =
            [&](std::string_view text) {
                take(text);
                if (progress) {
                    // Counts the newlines written; the first belongs to the header, so `written -
                    // 1` lines are done, capped at `lines`. E.g. after the header and three lines
                    // `written` is 4 and progress reports 3.
                    written +=
                        static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
                    // The header is the first line written.
                    progress(written > 0 ? std::min(written - 1, lines) : 0, lines);
                }
                return true;
            },
        .writeErr =
            [&](std::string_view message) {
                if (stopped) stopped(message);
            }};
    RunBatch({.output = BatchOutput::kSummary, .workers = workers}, io);
}

}  // namespace

std::string FlySensitivityDesign(const SensitivityRequest& request, long long samples, int workers,
                                 const std::function<void(std::string_view message)>& stopped,
                                 const std::atomic<bool>* cancel, const Progress& progress) {
    std::string summaries;
    // Nothing here checks `samples`; MaxSensitivitySamples gives the bound that keeps `samples`
    // times the block within kMaxLineCount.
    FlyLines(
        static_cast<std::uint64_t>(samples) * SensitivityBlock(request),
        [&request](std::string& out, std::uint64_t index) {
            AppendSensitivityLine(out, request, index);
        },
        workers, [&summaries](std::string_view text) { summaries += text; }, stopped, cancel,
        progress);
    return summaries;
}

// ---- A sweep's band ---------------------------------------------------------------------------

SampleRequest SweepBandSample(const SweepBandRequest& request, std::size_t at) {
    SampleRequest sample = request.sample;
    // Copied rather than referenced, because the erase below invalidates references into
    // `spreads`.
    const Spread swept = sample.spreads[request.swept];
    sample.spreads.erase(sample.spreads.begin() + static_cast<std::ptrdiff_t>(request.swept));
    InputOf(sample.flight.inputs, swept.input) = request.values[at];
    return sample;
}

SweepBand FlySweepBand(const SweepBandRequest& request, int workers,
                       const std::atomic<bool>* cancel, const Progress& progress) {
    SweepBand band;
    // At least one flight for each value, so the divisions and remainders by `flights` below never
    // see zero.
    const auto flights = static_cast<std::uint64_t>(std::max(request.flights, 1LL));
    std::vector<SampleRequest> samples;
    for (std::size_t at = 0; at < request.values.size(); ++at) {
        samples.push_back(SweepBandSample(request, at));
    }
    // The values' samples one after another, line n (from 1) of value (n - 1) / flights.
    std::vector<Dispersion> dispersions(samples.size());
    // Holds a partial line when output arrives split mid-line; only whole lines are parsed, then
    // erased.
    std::string pending;
    const auto take = [&](std::string_view text) {
        pending += text;
        std::size_t at = 0;
        for (std::size_t end; (end = pending.find('\n', at)) != std::string::npos; at = end + 1) {
            const std::string_view line = std::string_view(pending).substr(at, end - at);
            std::uint64_t number = 0;
            const auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), number);
            // The header, which has no number, is passed over.
            if (ec != std::errc{} || number == 0) continue;
            std::string problem;
            // A line that Add refuses adds nothing, and its problem text goes unreported.
            dispersions[(number - 1) / flights].Add(line, problem);
        }
        pending.erase(0, at);
    };
    FlyLines(
        flights * samples.size(),
        [&](std::string& out, std::uint64_t index) {
            AppendSampleLine(out, samples[index / flights], index % flights);
        },
        workers, take, {}, cancel, progress);
    // A cancelled band returns no tables, not the partial dispersions.
    if (cancel != nullptr && cancel->load()) {
        band.cancelled = true;
        return band;
    }
    // One table for each swept value, in the order of `request.values`.
    for (Dispersion& dispersion : dispersions) band.tables.push_back(dispersion.Table());
    return band;
}

// ---- The indices ------------------------------------------------------------------------------

namespace {

// GCC's and Clang's 128-bit integer, for the high word of a 64-bit product.
__extension__ using Wide = unsigned __int128;

// SplitMix64: a fixed, portable generator for the resamples' draws, seeded from the seed and
// the resample's number alone so that the figures do not depend on the threads.
class SplitMix {
  public:
    explicit SplitMix(std::uint64_t state) : state_(state) {}
    std::uint64_t operator()() {
        // Each call adds a fixed step to the state and mixes the result with shifts and
        // multiplies, so the outputs depend only on the starting state and how many calls came
        // before.
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // In [0, n): the high word of the 128-bit product, off from even by less than n / 2^64.
    std::uint64_t Below(std::uint64_t n) {
        // E.g. n = 10: a draw of 2^63 gives 2^63 * 10 / 2^64 = 5.
        return static_cast<std::uint64_t>((static_cast<Wide>((*this)()) * n) >> 64);
    }

  private:
    std::uint64_t state_;
};

// The sums one estimate needs, over the samples drawn.
struct Sums {
    double y = 0, yy = 0;       // of f(A) and f(B) together
    std::vector<double> first;  // sum of f(B) (f(A_B^i) - f(A))
    std::vector<double> total;  // sum of (f(A) - f(A_B^i))^2
};

// Over the samples draw(0) ... draw(n - 1) of one output: S1 then ST for each input, NaN where
// the drawn values do not vary.
template <typename Draw>
void Estimate(const std::vector<double>& values, std::size_t k, std::size_t n, Draw draw,
              Sums& sums, std::span<double> out) {
    // `values` holds `block` numbers for each sample: f(A), f(B), then f(A_B^i) for each input i.
    const std::size_t block = k + 2;
    // Resetting here lets one Sums be reused across outputs and resamples without reallocating.
    sums.y = sums.yy = 0;
    sums.first.assign(k, 0);
    sums.total.assign(k, 0);
    for (std::size_t s = 0; s < n; ++s) {
        // `draw(s)` picks the sample whose block is read: the identity for the point estimate, a
        // resampled index for the bootstrap, where one sample may count several times.
        const double* row = values.data() + draw(s) * block;
        const double a = row[0];
        const double b = row[1];
        sums.y += a + b;
        sums.yy += a * a + b * b;
        for (std::size_t i = 0; i < k; ++i) {
            const double ab = row[2 + i];
            sums.first[i] += b * (ab - a);
            sums.total[i] += (a - ab) * (a - ab);
        }
    }
    const double count = static_cast<double>(n);
    // Mean and variance pool all 2n values of f(A) and f(B); the values were centred beforehand,
    // which keeps yy / 2n minus mean squared from losing precision to a large mean.
    const double mean = sums.y / (2 * count);
    const double variance = sums.yy / (2 * count) - mean * mean;
    for (std::size_t i = 0; i < k; ++i) {
        // A variance that is zero, negative from rounding, or not finite makes both indices NaN
        // for every input.
        const bool varies = variance > 0 && std::isfinite(variance);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // E.g. variance 4, first[i] / n of 1 and total[i] / 2n of 2 give S1 = 0.25 and ST = 0.5.
        out[2 * i] = varies ? sums.first[i] / count / variance : nan;
        out[2 * i + 1] = varies ? sums.total[i] / (2 * count) / variance : nan;
    }
}

// The nearest-rank ends of the central `level` of the finite values; reorders them.
std::pair<std::optional<double>, std::optional<double>> PercentileInterval(
    std::vector<double>& values, double level) {
    // Only the resamples that gave a number count; if none did, both ends are empty.
    std::erase_if(values, [](double x) { return !std::isfinite(x); });
    if (values.empty()) return {};
    const auto rank = [&](double p) {
        // The epsilon keeps a product that should be whole, but rounds just above it, from
        // stepping up a rank. E.g. 1000 values at level 0.9: p 0.05 gives rank 50 and p 0.95 rank
        // 950, so indices 49 and 949.
        const double r = std::ceil(p * static_cast<double>(values.size()) - 1e-9);
        return static_cast<std::size_t>(std::clamp(r, 1.0, static_cast<double>(values.size())));
    };
    const std::size_t low = rank((1 - level) / 2) - 1;
    const std::size_t high = rank((1 + level) / 2) - 1;
    // The second nth_element may move the low value again, so it is read out in between.
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(low),
                     values.end());
    const double lowValue = values[low];
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(high),
                     values.end());
    return {lowValue, values[high]};
}

}  // namespace

IndicesResult EstimateIndices(std::span<const DesignOutput> outputs, std::size_t inputs,
                              const IndicesOptions& options, const std::atomic<bool>* cancel,
                              const Progress& progress) {
    const std::size_t k = inputs;
    const std::size_t block = k + 2;
    // A negative resample count becomes zero, which leaves every index without interval ends.
    const auto resamples = static_cast<std::size_t>(std::max(options.resamples, 0));
    IndicesResult result;
    // Every output gets k empty entries up front, so an output that does not vary keeps no
    // indices.
    result.outputs.assign(outputs.size(), std::vector<InputIndices>(k));

    // Each output centred on its mean, and whether it varies at all: an output that is the
    // same for every flight has no indices, however its sums round.
    std::vector<DesignOutput> centred(outputs.begin(), outputs.end());
    std::vector<bool> varies(outputs.size(), false);
    std::vector<std::size_t> samples(outputs.size());
    for (std::size_t o = 0; o < outputs.size(); ++o) {
        std::vector<double>& values = centred[o].values;
        // Values past the last whole block are not counted as a sample, though they are still
        // centred.
        samples[o] = values.size() / block;
        if (values.empty()) continue;
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        varies[o] = *low != *high;
        double sum = 0;
        // The mean is over A's and B's values only, the same pool Estimate takes its variance
        // from.
        for (std::size_t s = 0; s < samples[o]; ++s)
            sum += values[s * block] + values[s * block + 1];
        const double mean = sum / (2 * static_cast<double>(samples[o]));
        for (double& value : values) value -= mean;
    }

    // Each resample's S1 and ST for each output and input: [output][resample][2k].
    std::vector<std::vector<double>> drawn(outputs.size(), std::vector<double>(resamples * 2 * k));
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stopped{false};
    std::mutex progressMutex;
    std::uint64_t done = 0;
    const auto work = [&] {
        Sums sums;
        std::vector<std::uint64_t> draws;
        // Resamples are handed out by an atomic counter; which thread takes r does not change its
        // figures, since its draws come from the seed and r alone.
        for (std::size_t r; (r = next.fetch_add(1)) < resamples;) {
            if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
                stopped = true;
                return;
            }
            std::size_t drawnFor = 0;
            for (std::size_t o = 0; o < outputs.size(); ++o) {
                if (!varies[o]) continue;
                const std::size_t n = samples[o];
                // The same draws for every output of as many samples, made once.
                if (n != drawnFor) {
                    // Mixing in r + 1 makes even resample 0's seed differ from the plain seed.
                    SplitMix engine(options.seed ^ (0x6a09e667f3bcc909ULL * (r + 1)));
                    draws.resize(n);
                    // n draws with replacement from 0 to n - 1: the bootstrap's choice of blocks.
                    for (std::uint64_t& d : draws) d = engine.Below(n);
                    drawnFor = n;
                }
                Estimate(
                    centred[o].values, k, n, [&](std::size_t s) { return draws[s]; }, sums,
                    std::span(drawn[o]).subspan(r * 2 * k, 2 * k));
            }
            if (progress) {
                // The lock makes progress calls come one at a time, and `done` counts each
                // finished resample once.
                const std::lock_guard lock(progressMutex);
                progress(++done, resamples);
            }
        }
    };
    // Between one thread and one for each resample, the calling thread being one of them.
    const int workers =
        std::clamp(options.workers, 1, static_cast<int>(std::max<std::size_t>(resamples, 1)));
    {
        // The jthreads join at the end of this scope, so every resample has finished before
        // `stopped` and `drawn` are read.
        std::vector<std::jthread> threads;
        for (int t = 1; t < workers; ++t) threads.emplace_back(work);
        work();
    }
    // Any cancelled resample voids the whole result, leaving only the flag.
    if (stopped) {
        result.outputs.clear();
        result.cancelled = true;
        return result;
    }

    std::vector<double> point(2 * k);
    std::vector<double> column;
    Sums sums;
    for (std::size_t o = 0; o < outputs.size(); ++o) {
        if (!varies[o]) continue;
        // The point estimate uses every sample once, in order.
        Estimate(
            centred[o].values, k, samples[o], [](std::size_t s) { return s; }, sums, point);
        for (std::size_t i = 0; i < k; ++i) {
            InputIndices& each = result.outputs[o][i];
            for (std::size_t which = 0; which < 2; ++which) {
                const double value = point[2 * i + which];
                // A NaN estimate leaves that index and its interval empty.
                if (!std::isfinite(value)) continue;
                column.clear();
                for (std::size_t r = 0; r < resamples; ++r)
                    column.push_back(drawn[o][r * 2 * k + 2 * i + which]);
                // Percentile interval over the resamples' estimates of this one index, at
                // `options.level`.
                const auto [low, high] = PercentileInterval(column, options.level);
                (which == 0 ? each.s1 : each.st) = value;
                (which == 0 ? each.s1Low : each.stLow) = low;
                (which == 0 ? each.s1High : each.stHigh) = high;
            }
        }
    }
    return result;
}

bool DesignSummaries::Add(std::string_view line, std::string& problem) {
    const std::optional<SummaryLineValues> read = ReadSummaryLine(line, problem);
    // A line refused with no problem text is passed over as a success; one with a problem fails
    // Add.
    if (!read) return problem.empty();
    // ReadSummaryLine has checked the number of a line that has one.
    const std::size_t fields =
        static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) + 1;
    // A line without its own number takes the one after the previous line's, so unnumbered lines
    // are numbered in the order they arrive.
    std::uint64_t number = next_;
    // A line with one field more than a summary carries its line number first.
    if (fields == kSummaryFields + 1) {
        number = *ReadStrictWhole(line.substr(0, line.find(',')), 0ULL, ~0ULL);
        if (number == 0) {
            problem = "the first field, line, is 0: a batch numbers its lines from 1";
            return false;
        }
    }
    next_ = number + 1;
    Line kept{.number = number, .values = {}, .stop = read->stop};
    for (std::size_t c = 0; c < kept.values.size(); ++c) {
        // Absent values become NaN so every line fits the same array of doubles.
        kept.values[c] = read->values[c].value_or(std::numeric_limits<double>::quiet_NaN());
    }
    lines_.push_back(kept);
    return true;
}

std::optional<DesignSummaries::Read> DesignSummaries::Finish(std::string& problem) {
    // Sorting by number lets the lines arrive in any order.
    std::sort(lines_.begin(), lines_.end(),
              [](const Line& a, const Line& b) { return a.number < b.number; });
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].number != i + 1) {
            const bool twice = i > 0 && lines_[i].number == lines_[i - 1].number;
            problem = "line " + std::to_string(twice ? lines_[i].number : i + 1) +
                      (twice ? " comes twice" : " is missing") +
                      ": the indices need every line of the design, numbered from 1";
            return std::nullopt;
        }
    }
    // Checked after the numbering loop, which passes trivially when there are no lines.
    if (lines_.empty()) {
        problem = "no summary lines: the indices need the flights of --sensitivity's lines";
        return std::nullopt;
    }
    // The inputs varied are those that differ anywhere; each block then shows their order.
    std::vector<int> varied;
    for (std::size_t input = 0; input < kLaunchInputs.size(); ++input) {
        const double first = lines_.front().values[input];
        // Two NaNs count as equal, but an input that is NaN on one line and a number on another
        // counts as varying.
        if (std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) {
                return !(l.values[input] == first) &&
                       !(std::isnan(l.values[input]) && std::isnan(first));
            }))
            varied.push_back(static_cast<int>(input));
    }
    const std::size_t k = varied.size();
    const std::size_t block = k + 2;
    const auto notDesign = [&](std::uint64_t number) {
        problem = "line " + std::to_string(number) +
                  " is not where --sensitivity puts it: the lines must be its design's, each "
                  "block A, B, then A with one input from B";
        return std::nullopt;
    };
    if (k == 0) {
        problem = "no launch input varies: these are not the flights of --sensitivity's lines";
        return std::nullopt;
    }
    // E.g. 23 lines with four inputs varying, so blocks of 6, are refused.
    if (lines_.size() % block != 0) {
        problem = std::to_string(lines_.size()) + " lines are no whole number of blocks of " +
                  std::to_string(block) + " for the " + std::to_string(k) + " inputs that vary";
        return std::nullopt;
    }
    Read read;
    read.samples = lines_.size() / block;
    read.inputs.assign(k, -1);
    for (std::size_t s = 0; s < read.samples; ++s) {
        const Line& a = lines_[s * block];
        const Line& b = lines_[s * block + 1];
        for (std::size_t i = 0; i < k; ++i) {
            const Line& ab = lines_[s * block + 2 + i];
            int differs = -1;
            for (const int input : varied) {
                const auto at = static_cast<std::size_t>(input);
                if (ab.values[at] == a.values[at]) continue;
                // A second differing input, or a value that is not B's, means this is not an
                // A-with-one-input-from-B line.
                if (differs >= 0 || ab.values[at] != b.values[at]) return notDesign(ab.number);
                differs = input;
            }
            if (differs < 0 || (s > 0 && read.inputs[i] != differs)) return notDesign(ab.number);
            read.inputs[i] = differs;
        }
    }
    // Each stopped flight gives a message with the value in the first column after the launch
    // inputs and its stop token.
    for (const Line& line : lines_) {
        if (line.stop == 0) continue;
        std::string message = "line " + std::to_string(line.number) + ": stopped after second ";
        AppendExactNumber(message, line.values[kLaunchInputs.size()]);
        message += ": ";
        message += kStopTexts[line.stop].token;
        read.stopped.push_back(std::move(message));
    }
    // A sample whose block has any non-finite value in this output is left out whole, so each kept
    // block stays k + 2 aligned values; `leftOut` counts them for each output.
    for (std::size_t o = 0; o < kOutputColumns; ++o) {
        DesignOutput output;
        std::uint64_t leftOut = 0;
        for (std::size_t s = 0; s < read.samples; ++s) {
            const auto begin = lines_.begin() + static_cast<std::ptrdiff_t>(s * block);
            const auto end = begin + static_cast<std::ptrdiff_t>(block);
            const std::size_t at = kLaunchInputs.size() + o;
            if (std::any_of(begin, end,
                            [at](const Line& l) { return !std::isfinite(l.values[at]); })) {
                ++leftOut;
                continue;
            }
            for (auto it = begin; it != end; ++it) output.values.push_back(it->values[at]);
        }
        read.outputs.push_back(std::move(output));
        read.leftOut.push_back(leftOut);
    }
    // Emptied so the object can take another design.
    lines_.clear();
    return read;
}

void AppendIndicesTable(std::string& out, const DesignSummaries::Read& design,
                        const IndicesResult& result) {
    // One row for each output column and varied input; `result.outputs` must be indexed like
    // `design`, outputs first, then inputs in the order of `design.inputs`.
    out += "column,input,S1,S1_low,S1_high,ST,ST_low,ST_high\n";
    for (std::size_t o = 0; o < design.outputs.size(); ++o) {
        for (std::size_t i = 0; i < design.inputs.size(); ++i) {
            const InputIndices& each = result.outputs[o][i];
            // The name of the numeric column after the launch inputs, the same place Finish read
            // this output from.
            out += kNumericColumns[kLaunchInputs.size() + o];
            out += ',';
            out += InputName(design.inputs[i]);
            for (const auto* value :
                 {&each.s1, &each.s1Low, &each.s1High, &each.st, &each.stLow, &each.stHigh}) {
                out += ',';
                // Empty fields for indices that were NaN or were never computed.
                AppendOptional(out, *value);
            }
            out += '\n';
        }
    }
}

}  // namespace korvella::design
