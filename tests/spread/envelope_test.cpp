// The envelope and the table of a spread against what the batch itself prints for the same
// lines: its CSV rows (every second of every flight) and its summary lines, so that the window's
// spread and flightlog can only agree.
#include "envelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string_view>
#include <vector>

#include "flight_batch.h"
#include "flight_design.h"
#include "flight_summary.h"
#include "fly_flight.h"
#include "spread_run.h"
#include "spread_table.h"
#include "store_memory.h"

namespace korvella::spread {
namespace {

using design::SampleRequest;
using Vary = design::Spread;

// Volumes from 0.02 to 0.06 m3: the larger balloons reach the top of the atmosphere and stop
// within the steps, the smaller ones fly them all, so the count at late seconds falls.
SampleRequest VariedSample(int steps) {
    SampleRequest sample;
    sample.flight.steps = steps;
    sample.flight.inputs = kDefaultInputs;
    sample.seed = 20240611;
    sample.spreads.push_back({Vary::Kind::kUniform, 0, false, 0.02, 0.06});
    sample.spreads.push_back({Vary::Kind::kNormal, 1, true, 10, 0});
    return sample;
}

std::string SampleText(const SampleRequest& sample, std::uint64_t flights) {
    std::string text;
    for (std::uint64_t i = 0; i < flights; ++i) design::AppendSampleLine(text, sample, i);
    return text;
}

// The batch's output for the lines, as `flightlog --batch` prints it.
std::string Batch(const std::string& lines, design::BatchOutput output, int workers) {
    std::istringstream in(lines);
    std::string out;
    design::BatchOptions options;
    options.output = output;
    options.workers = workers;
    design::BatchIo io;
    io.readLine = [&](std::string& line) {
        return std::getline(in, line) ? design::LineRead::kLine : design::LineRead::kEnd;
    };
    io.writeOut = [&](std::string_view text) {
        out += text;
        return true;
    };
    io.writeErr = [](std::string_view) {};
    design::RunBatch(options, io);
    return out;
}

SpreadResult Spread(const SampleRequest& sample, std::uint64_t flights, std::optional<int> every,
                    int workers = 2) {
    SpreadRequest request;
    request.sample = sample;
    request.flights = flights;
    request.workers = workers;
    request.every = every;
    const std::atomic<bool> cancel{false};
    return RunSpread(request, cancel, {});
}

TEST(Envelope, EqualsExactQuantilesOfTheBatchCsvAtEverySecond) {
    constexpr int kSteps = 7000;
    constexpr std::uint64_t kFlights = 15;
    const SampleRequest sample = VariedSample(kSteps);
    const std::string csv = Batch(SampleText(sample, kFlights), design::BatchOutput::kCsv, 2);

    // Straight from the rows: every value of every quantity at each second, sorted.
    std::map<int, std::array<std::vector<double>, kFlightQuantities.size()>> bySecond;
    std::istringstream rows(csv);
    std::string row;
    std::getline(rows, row);  // header
    while (std::getline(rows, row)) {
        std::vector<double> fields;
        std::istringstream cells(row);
        std::string cell;
        while (std::getline(cells, cell, ',')) fields.push_back(std::stod(cell));
        ASSERT_EQ(fields.size(), 2 + kFlightQuantities.size());
        for (std::size_t q = 0; q < kFlightQuantities.size(); ++q) {
            bySecond[static_cast<int>(fields[1])][q].push_back(fields[2 + q]);
        }
    }

    const SpreadResult result = Spread(sample, kFlights, 1);
    ASSERT_TRUE(result.envelope);
    bool someStoppedEarly = false;
    const auto everyQuantity = result.envelope->Points();
    for (std::size_t q = 0; q < kFlightQuantities.size(); ++q) {
        const std::vector<EnvelopePoint>& points = everyQuantity[q];
        ASSERT_EQ(points.size(), static_cast<std::size_t>(kSteps + 1));
        for (const EnvelopePoint& point : points) {
            if (point.time_s == 0) {
                // The CSV has no launch row; every flight is there at second 0.
                EXPECT_EQ(point.flights, kFlights);
                continue;
            }
            std::vector<double> values = bySecond[point.time_s][q];
            std::sort(values.begin(), values.end());
            ASSERT_EQ(point.flights, values.size()) << point.time_s;
            if (values.empty()) continue;
            someStoppedEarly |= values.size() < kFlights;
            for (std::size_t p = 0; p < design::kPercents.size(); ++p) {
                const std::size_t rank = design::NearestRank(values.size(), design::kPercents[p]);
                ASSERT_EQ(point.values[p], values[rank - 1])
                    << kFlightQuantities[q].column << " second " << point.time_s << " p"
                    << design::kPercents[p];
            }
        }
    }
    EXPECT_TRUE(someStoppedEarly);

    // The part form: the same rows fed in two halves and merged give the same envelope.
    Envelope first(kSteps, 1), second(kSteps, 1);
    std::istringstream again(csv);
    std::getline(again, row);
    std::string problem;
    for (int i = 0; std::getline(again, row); ++i) {
        const long long line = std::stoll(row.substr(0, row.find(',')));
        ASSERT_TRUE((line % 2 ? first : second).AddCsvRow(row, problem)) << problem;
    }
    // Second 0 is not among the rows; the launch samples come from the run.
    first.Merge(second);
    std::string merged, whole;
    first.Write(merged);
    result.envelope->Write(whole);
    const auto afterLaunch = [](const std::string& text) {
        std::size_t at = 0;
        for (std::size_t i = 0; i <= kFlightQuantities.size(); ++i) at = text.find('\n', at) + 1;
        return text.substr(at);
    };
    EXPECT_EQ(afterLaunch(merged), afterLaunch(whole));
}

TEST(SpreadRun, GivesTheBatchSummaryLinesAndDispersionTable) {
    const SampleRequest sample = VariedSample(kLastSecond);
    constexpr std::uint64_t kFlights = 40;
    const std::string batch = Batch(SampleText(sample, kFlights), design::BatchOutput::kSummary, 3);
    for (const int workers : {1, 3}) {
        const SpreadResult result = Spread(sample, kFlights, std::nullopt, workers);
        EXPECT_EQ(result.flown, kFlights);
        EXPECT_FALSE(result.cancelled);
        EXPECT_EQ(result.summaryLines, batch);
    }

    // Without the intervals' columns the table is --dispersion's for the same lines.
    design::Dispersion dispersion;
    std::istringstream lines(batch);
    std::string line, problem;
    while (std::getline(lines, line)) ASSERT_TRUE(dispersion.Add(line, problem)) << problem;
    std::string expected;
    dispersion.Write(expected);

    std::string table;
    Spread(sample, kFlights, std::nullopt).table.WriteCsv(table, Level{0.95});
    std::istringstream tableLines(table);
    std::string stripped;
    while (std::getline(tableLines, line)) {
        std::size_t commas = 0, at = 0;
        for (; at < line.size(); ++at) {
            if (line[at] == ',' && ++commas == design::kSpreadStatistics.size() + 1) break;
        }
        stripped += line.substr(0, at);
        stripped += '\n';
    }
    EXPECT_EQ(stripped, expected);
}

TEST(SpreadRun, CancelledKeepsExactlyItsFirstFlights) {
    const SampleRequest sample = VariedSample(kLastSecond);
    SpreadRequest request;
    request.sample = sample;
    request.flights = 400;
    request.workers = 2;
    std::atomic<bool> cancel{false};
    const SpreadResult result = RunSpread(request, cancel, [&](std::uint64_t done) {
        if (done == 25) cancel = true;
    });
    EXPECT_TRUE(result.cancelled);
    ASSERT_EQ(result.flown, 25u);
    // Lines, table and envelope all hold the same first 25 flights.
    const SpreadResult first25 = Spread(sample, 25, result.envelope->every());
    EXPECT_EQ(result.summaryLines, first25.summaryLines);
    EXPECT_EQ(result.table.flights(), 25u);
    std::string a, b;
    result.table.WriteCsv(a, Level{0.95});
    first25.table.WriteCsv(b, Level{0.95});
    EXPECT_EQ(a, b);
    a.clear();
    b.clear();
    result.envelope->Write(a);
    first25.envelope->Write(b);
    EXPECT_EQ(a, b);
}

TEST(SpreadRun, OfOneFixedFlightCollapsesToThatFlight) {
    SampleRequest sample;
    sample.flight.steps = 5000;
    sample.flight.inputs = kDefaultInputs;
    const SpreadResult result = Spread(sample, 7, 1);
    const SummarizedFlight alone = design::FlySummary(sample.flight);
    const SummaryValues values = ValuesOf(sample.flight.inputs, alone);
    const std::vector<ColumnStats> stats = result.table.Describe(Level{0.95});
    for (std::size_t c = 0; c < stats.size(); ++c) {
        const ColumnStats& s = stats[c];
        if (!values[c]) {
            EXPECT_EQ(s.count, 0u);
            continue;
        }
        EXPECT_EQ(s.count, 7u);
        EXPECT_EQ(s.mean, *values[c]) << design::kNumericColumns[c];
        EXPECT_EQ(s.sd, 0.0);
        EXPECT_EQ(s.min, *values[c]);
        EXPECT_EQ(s.max, *values[c]);
        for (const Percentile& p : s.percentiles) {
            EXPECT_EQ(p.value, *values[c]);
            if (p.lower) {
                EXPECT_EQ(*p.lower, *values[c]);
            }
            if (p.upper) {
                EXPECT_EQ(*p.upper, *values[c]);
            }
        }
    }
    std::vector<FlightSample> seconds;
    FlyFlight(sample.flight.inputs, sample.flight.steps, [&](const FlightState& state, double vh) {
        seconds.push_back(SampleAfterStep(state, vh));
    });
    const auto everyQuantity = result.envelope->Points();
    for (std::size_t q = 0; q < kFlightQuantities.size(); ++q) {
        for (const EnvelopePoint& point : everyQuantity[q]) {
            if (point.time_s == 0) continue;
            const double alone =
                seconds[static_cast<std::size_t>(point.time_s - 1)].*kFlightQuantities[q].member;
            EXPECT_EQ(point.flights, 7u);
            for (const double v : point.values) ASSERT_EQ(v, alone);
        }
    }
}

// flightlog --envelope's and the Python module's way: numbered lines through the pool into one
// store, taken in line order, at any number of workers the same store as the spread's own run.
TEST(FlyEnvelope, EqualsTheSpreadsEnvelopeAtAnyWorkers) {
    constexpr int kSteps = 7000;
    constexpr std::uint64_t kFlights = 24;
    const SampleRequest sample = VariedSample(kSteps);
    std::string expected;
    Spread(sample, kFlights, 3).envelope->WriteWithHeader(expected);
    for (const int workers : {1, 3}) {
        std::deque<NumberedFlight> flights;
        for (std::uint64_t i = 0; i < kFlights; ++i) {
            flights.push_back(
                {.line = static_cast<long long>(i) + 1, .request = SampleFlight(sample, i)});
        }
        Envelope envelope(kSteps, 3);
        std::vector<std::string> stopped;
        FlyEnvelope(flights, envelope, workers,
                    [&](std::string_view message) { stopped.emplace_back(message); });
        EXPECT_TRUE(flights.empty());
        std::string text;
        envelope.WriteWithHeader(text);
        EXPECT_EQ(text, expected) << workers << " workers";
        EXPECT_TRUE(text.starts_with("# envelope: 24 flights, seconds 0 to 7000, every 3 s\n"));
        // The balloons that reach the top of the atmosphere are named, in line order.
        ASSERT_FALSE(stopped.empty());
        long long previous = 0;
        for (const std::string& message : stopped) {
            EXPECT_TRUE(message.starts_with("line ")) << message;
            EXPECT_NE(message.find(": stopped after second "), std::string::npos) << message;
            const long long line = std::stoll(message.substr(5));
            EXPECT_GT(line, previous);
            previous = line;
        }
    }
}

// The Python module's Ctrl+C: once cancelled, no flight after the cancel is taken. Cancelled as
// the first flight a limit ended is reported, the store holds exactly the lines up to it.
TEST(FlyEnvelope, CancelledTakesNoFurtherFlight) {
    constexpr int kSteps = 7000;
    const SampleRequest sample = VariedSample(kSteps);
    for (const int workers : {1, 3}) {
        std::deque<NumberedFlight> flights;
        for (std::uint64_t i = 0; i < 24; ++i) {
            flights.push_back(
                {.line = static_cast<long long>(i) + 1, .request = SampleFlight(sample, i)});
        }
        Envelope envelope(kSteps, 3);
        std::atomic<bool> cancel{false};
        long long firstStopped = 0;
        FlyEnvelope(
            flights, envelope, workers,
            [&](std::string_view message) {
                if (firstStopped == 0) firstStopped = std::stoll(std::string(message.substr(5)));
                cancel = true;
            },
            &cancel);
        ASSERT_GT(firstStopped, 0) << workers << " workers";
        EXPECT_LT(firstStopped, 24);
        EXPECT_EQ(envelope.flights(), static_cast<std::uint64_t>(firstStopped))
            << workers << " workers";
    }
}

// A flown store's values live in its own mapping: a store that takes them over by a move, or
// copies them, still holds them after the first store and its mapping are gone.
TEST(FlyEnvelope, FlightsOutliveTheirStoreWhenMergedOrCopied) {
    constexpr int kSteps = 3000;
    const SampleRequest sample = VariedSample(kSteps);
    const auto flown = [&] {
        std::deque<NumberedFlight> flights;
        for (std::uint64_t i = 0; i < 6; ++i) {
            flights.push_back(
                {.line = static_cast<long long>(i) + 1, .request = SampleFlight(sample, i)});
        }
        auto envelope = std::make_unique<Envelope>(kSteps, 5);
        FlyEnvelope(flights, *envelope, 2, {});
        return envelope;
    };
    std::string expected;
    flown()->WriteWithHeader(expected);

    Envelope moved(kSteps, 5);
    Envelope copied(kSteps, 5);
    {
        std::unique_ptr<Envelope> first = flown();
        std::unique_ptr<Envelope> second = flown();
        moved.Merge(std::move(*first));
        copied.Merge(*second);
    }
    for (Envelope* joined : {&moved, &copied}) {
        std::string text;
        joined->WriteWithHeader(text);
        EXPECT_EQ(text, expected);
    }
}

// A landing as the summary finds it: the first second after the peak at or below 0 m, voided by
// a later, higher peak, whose held seconds then go on after all.
TEST(LandingCut, PassesSecondsUpToTheSummarysLanding) {
    const Envelope everySecond(10, 1);
    FlightSample launch;
    const std::array<double, 6> altitudes{10, -1, 5, 20, -3, 4};
    LandingCut cut(everySecond, launch);
    std::vector<int> passed;
    SummaryBuilder summary(launch);
    for (std::size_t i = 0; i < altitudes.size(); ++i) {
        FlightSample sample;
        sample.time_s = static_cast<int>(i) + 1;
        sample.altitude_m = altitudes[i];
        summary.Add(sample);
        cut.Add(sample, [&](const FlightSample& kept) {
            passed.push_back(kept.time_s);
            return true;
        });
    }
    ASSERT_EQ(summary.summary().landing_time_s, 5);
    EXPECT_EQ(passed, (std::vector<int>{1, 2, 3, 4, 5}));
}

// Each flight up to its landing: at every second the flights counted are those that neither
// landed before it nor stopped, and their values are those seconds' values, exactly; the
// spread's run, the pool's store and the part form all agree.
TEST(Envelope, ToLandingCountsEachFlightUpToItsLandingSecond) {
    constexpr int kSteps = 9000;
    constexpr std::uint64_t kFlights = 12;
    const SampleRequest sample = VariedSample(kSteps);
    std::map<int, std::vector<double>> altitudes;  // by second, of the flights counted then
    std::size_t landed = 0;
    for (std::uint64_t i = 0; i < kFlights; ++i) {
        const FlightRequest flight = SampleFlight(sample, i);
        std::vector<FlightSample> seconds;
        std::optional<SummaryBuilder> summary;
        FlyFlight(
            flight.inputs, flight.steps,
            [&](const FlightState& state, double vh) {
                seconds.push_back(SampleAfterStep(state, vh));
                summary->Add(seconds.back());
            },
            [&](const FlightState& state) { summary.emplace(LaunchSample(state)); });
        const std::optional<int> landing = summary->summary().landing_time_s;
        landed += landing.has_value();
        altitudes[0].push_back(0);
        for (const FlightSample& second : seconds) {
            if (landing && second.time_s > *landing) break;
            altitudes[second.time_s].push_back(second.altitude_m);
        }
    }
    ASSERT_GT(landed, 0u);
    ASSERT_LT(landed, kFlights);  // others stop at the top of the atmosphere, or fly on

    SpreadRequest request;
    request.sample = sample;
    request.flights = kFlights;
    request.workers = 2;
    request.every = 1;
    request.toLanding = true;
    const std::atomic<bool> cancel{false};
    const SpreadResult result = RunSpread(request, cancel, {});
    const auto everyQuantity = result.envelope->Points();
    const std::vector<EnvelopePoint>& points = everyQuantity[0];
    ASSERT_EQ(kFlightQuantities[0].member, &FlightSample::altitude_m);
    for (const EnvelopePoint& point : points) {
        std::vector<double> values = altitudes[point.time_s];
        ASSERT_EQ(point.flights, values.size()) << point.time_s;
        if (values.empty()) continue;
        std::sort(values.begin(), values.end());
        for (std::size_t p = 0; p < design::kPercents.size(); ++p) {
            ASSERT_EQ(point.values[p],
                      values[design::NearestRank(values.size(), design::kPercents[p]) - 1])
                << point.time_s;
        }
    }

    std::string expected;
    result.envelope->WriteWithHeader(expected);
    EXPECT_TRUE(expected.starts_with(
        "# envelope: 12 flights, seconds 0 to 9000, every 1 s, each to its landing\n"));
    std::deque<NumberedFlight> flights;
    for (std::uint64_t i = 0; i < kFlights; ++i) {
        flights.push_back(
            {.line = static_cast<long long>(i) + 1, .request = SampleFlight(sample, i)});
    }
    Envelope pooled(kSteps, 1, true);
    FlyEnvelope(flights, pooled, 3, {});
    std::string text;
    pooled.WriteWithHeader(text);
    EXPECT_EQ(text, expected);
}

TEST(StoreMemory, GivesAlignedRoomAndTheHeapBeyondIt) {
    StoreMemory memory(1000);
    std::vector<void*> given;
    // The mapping is at least the 1000 bytes asked; far more is asked here, so the last
    // requests come from the heap, and all of it is usable and given back without fault.
    for (int i = 0; i < 40; ++i) {
        void* at = memory.Allocate(100'000);
        ASSERT_NE(at, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(at) % 64, 0u);
        std::memset(at, i, 100'000);
        given.push_back(at);
    }
    for (void* at : given) memory.Deallocate(at, 100'000);
    StoreMemory none(0);
    void* at = none.Allocate(8);
    std::memset(at, 1, 8);
    none.Deallocate(at, 8);
}

TEST(NearestRankValue, SignedZerosRankTheSameInAnyOrder) {
    for (const int percent : design::kPercents) {
        std::vector<double> ascending{-1.0, -0.0, 0.0, 0.0, -0.0, 1.0};
        std::vector<double> descending(ascending.rbegin(), ascending.rend());
        const double a = NearestRankValue(ascending, percent);
        const double b = NearestRankValue(descending, percent);
        EXPECT_EQ(std::signbit(a), std::signbit(b)) << percent;
        EXPECT_EQ(a, b) << percent;
    }
}

TEST(EnvelopeFitProblem, NamesTheLeastKThatFits) {
    EXPECT_EQ(EnvelopeFitProblem(699050, 2, 1),
              "the values of 699050 flights up to second 2 every 1 s do not fit the "
              "envelope's store of 128 MiB; every 3 s is the least that does");
    EXPECT_EQ(EnvelopeFitProblem(kEnvelopeMaxFlights + 1, 5, std::nullopt),
              "the values of 699051 flights do not fit the envelope's store of 128 MiB even "
              "at second 0 alone (at most 699050 flights)");
}

TEST(SmallestEvery, KeepsTheStoreWithinItsBudget) {
    // 1000 whole flights: 32768 seconds x 64 bytes x 1000 = 2 GiB at K = 1.
    const std::optional<int> k = SmallestEvery(1000, kLastSecond);
    ASSERT_TRUE(k);
    EXPECT_LE(EnvelopeStoreBytes(1000, kLastSecond, *k), kEnvelopeStoreBytes);
    EXPECT_GT(EnvelopeStoreBytes(1000, kLastSecond, *k - 1), kEnvelopeStoreBytes);
    EXPECT_EQ(SmallestEvery(10, 100), 1);
    // Second 0 alone takes 64 bytes a flight and its bookkeeping 128: beyond 699,050 flights
    // nothing exact fits.
    EXPECT_TRUE(SmallestEvery(699050, kLastSecond));
    EXPECT_FALSE(SmallestEvery(699051, kLastSecond));
}

TEST(ProbabilityOf, CountsBothSidesWithTheirIntervals) {
    const std::vector<double> values{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const auto atLeast = ProbabilityOf(values, Compare::kAtLeast, 6, Level{0.95});
    ASSERT_TRUE(atLeast);
    EXPECT_EQ(atLeast->hits, 5u);
    EXPECT_NEAR(atLeast->interval.lower, 0.236593090512564, 1e-12);
    const auto none = ProbabilityOf(values, Compare::kAtMost, 0.5, Level{0.95});
    EXPECT_EQ(none->hits, 0u);
    EXPECT_EQ(none->interval.lower, 0.0);
    EXPECT_FALSE(ProbabilityOf({}, Compare::kAtMost, 0, Level{0.95}));
}

// The five percentiles found together, each among the values above the one before, are the
// values each found alone: over every size up to 40, with ties and signed zeros.
TEST(EnvelopeValues, EqualEachPercentileFoundAlone) {
    std::mt19937_64 random(7);
    const std::array<double, 6> pool{-2.5, -0.0, 0.0, 1.0, 1.0, 3e300};
    for (std::size_t size = 1; size <= 40; ++size) {
        for (int repeat = 0; repeat < 20; ++repeat) {
            std::vector<double> values(size);
            for (double& v : values) {
                v = random() % 3 == 0 ? pool[random() % pool.size()]
                                      : static_cast<double>(random() % 1000) / 8;
            }
            std::vector<double> together = values;
            const auto found = EnvelopeValues(together);
            for (std::size_t p = 0; p < design::kPercents.size(); ++p) {
                std::vector<double> alone = values;
                const double expected = NearestRankValue(alone, design::kPercents[p]);
                EXPECT_EQ(found[p], expected) << size << " " << design::kPercents[p];
                EXPECT_EQ(std::signbit(found[p]), std::signbit(expected));
            }
        }
    }
}

}  // namespace
}  // namespace korvella::spread
