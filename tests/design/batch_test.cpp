// flightlog's batch module without the process around it: how input lines are taken apart, how
// a summary line is written, and that the worker pool keeps input order, numbers lines as the
// input counts them, reads only a bounded window ahead and stops when its output is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "flight_batch.h"
#include "flight_csv.h"
#include "ordered_pool.h"

namespace korvella::design {
namespace {

// One row of the parsing table: the expected kind, and the steps and six inputs that are compared
// only when that kind is kFlight.
struct LineCase {
    std::string name;
    std::string line;
    BatchLine::Kind kind;
    int steps = 0;
    LaunchInputs inputs{};
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print a parameter in
// failure messages, so a failing row shows only its name.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class BatchLineParsing : public ::testing::TestWithParam<LineCase> {};

// The kind is asserted first, with the parser's problem streamed, so a misclassified line shows
// why it was classed that way. A bad line must also carry a non-empty problem, and only flight
// lines go on to have their fields compared.
TEST_P(BatchLineParsing, TakesTheLineApart) {
    const LineCase& c = GetParam();
    const BatchLine got = ParseBatchLine(c.line);
    ASSERT_EQ(got.kind, c.kind) << got.problem;
    if (c.kind == BatchLine::Kind::kBad) {
        EXPECT_FALSE(got.problem.empty());
    }
    if (c.kind != BatchLine::Kind::kFlight) return;
    EXPECT_EQ(got.request.steps, c.steps);
    const LaunchInputs& in = got.request.inputs;
    // The doubles are compared with ==, so each parsed value must equal the expected literal
    // exactly, not just come close.
    EXPECT_EQ(in.volume, c.inputs.volume);
    EXPECT_EQ(in.gasLoss, c.inputs.gasLoss);
    EXPECT_EQ(in.probeMass, c.inputs.probeMass);
    EXPECT_EQ(in.envelopeMass, c.inputs.envelopeMass);
    EXPECT_EQ(in.speedPerGram, c.inputs.speedPerGram);
    EXPECT_EQ(in.horizontalSpeed, c.inputs.horizontalSpeed);
}

using K = BatchLine::Kind;

// The last argument names each instance after its case, so every name must be unique and made only
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Lines, BatchLineParsing,
    ::testing::Values(
        LineCase{"default_flight", "32767,0.025,0.00138,20,7,0.25,2", K::kFlight, 32767,
                 kDefaultInputs},
        // The values are read as the window reads its fields: blanks skipped, reading stops
        // at the first character that cannot continue a number.
        LineCase{"values_read_like_fields",
                 " 10 ,1 000,.5e-2,20 g,,abc,1e400",
                 K::kFlight,
                 10,
                 {1000, 0.005, 20, 0, 0, 1.7976931348623157e308}},
        LineCase{"cr_lf_line_end", "0,1,2,3,4,5,6\r", K::kFlight, 0, {1, 2, 3, 4, 5, 6}},
        LineCase{"empty", "", K::kSkip}, LineCase{"blanks_only", " \t ", K::kSkip},
        LineCase{"lone_cr", "\r", K::kSkip}, LineCase{"comment", "# steps,volume,...", K::kSkip},
        LineCase{"indented_comment", "  #1,2,3,4,5,6,7", K::kSkip},
        LineCase{"six_fields", "100,0.025,0.00138,20,7,0.25", K::kBad},
        LineCase{"eight_fields", "100,0.025,0.00138,20,7,0.25,2,9", K::kBad},
        LineCase{"decimal_comma_makes_extra_fields", "100,0,025,0.00138,20,7,0.25,2", K::kBad},
        LineCase{"steps_too_large", "32768,0.025,0.00138,20,7,0.25,2", K::kBad},
        LineCase{"steps_negative", "-1,0.025,0.00138,20,7,0.25,2", K::kBad},
        LineCase{"steps_not_whole", "1.5,0.025,0.00138,20,7,0.25,2", K::kBad},
        LineCase{"steps_empty", ",0.025,0.00138,20,7,0.25,2", K::kBad},
        LineCase{"steps_with_unit", "10s,0.025,0.00138,20,7,0.25,2", K::kBad}),
    [](const auto& info) { return info.param.name; });

// The row carries no line number, since callers prepend it. The expected text shows -0 kept as
// "-0", 1e300 written as "1e+300", the peak altitude given to the last digit, and both missing
// landing values as empty fields.
TEST(SummaryRow, WritesWholeNumbersBareExactValuesInFullAndMissingValuesEmpty) {
    SummarizedFlight flight;
    flight.summary = {
        .seconds = 3000,
        .peak_altitude_m = 362.09570881824425,
        .peak_time_s = 2066,
        .landing_time_s = std::nullopt,
        .landing_distance_m = std::nullopt,
        .final_altitude_m = -2,
        .final_distance_m = 1e300,
        .final_volume_l = 0.1,
    };
    // With a limit set, the stop column names that limit ("volume") rather than "steps".
    flight.end.refusedBy = DomainLimit::kNegativeVolume;
    std::string row;
    AppendSummaryRow(row, {0.025, 0.00138, 20, 7, 0.25, -0.0}, flight);
    EXPECT_EQ(row,
              "0.025,0.00138,20,7,0.25,-0,3000,volume,362.09570881824425,2066,,,-2,1e+300,0.1\n");
    // As many fields as the header names.
    EXPECT_EQ(std::count(row.begin(), row.end(), ','),
              std::count(kSummaryHeader.begin(), kSummaryHeader.end(), ','));
}

// A launch volume near the top of a double's range makes the final volume in litres overflow.
TEST(SummaryRow, ValuesBeyondADoublesRangeAreEmptyFields) {
    // A default SummarizedFlight writes zeros and stop "steps". Tracing the expected row, -inf for
    // the peak, NaN for the final distance and inf for the final volume each become an empty
    // field.
    SummarizedFlight flight;
    flight.summary.final_distance_m = std::numeric_limits<double>::quiet_NaN();
    flight.summary.final_volume_l = std::numeric_limits<double>::infinity();
    flight.summary.peak_altitude_m = -std::numeric_limits<double>::infinity();
    std::string row;
    AppendSummaryRow(row, {}, flight);
    EXPECT_EQ(row, "0,0,0,0,0,0,0,steps,,0,,,0,,\n");

    // A launch volume of 1e306 m³ is 1e309 litres, beyond a double, so the final volume field is
    // empty and the row ends in ",\n".
    const FlightRequest request{2, {1e306, 0.00138, 20, 7, 0.25, 2}};
    row.clear();
    AppendSummaryRow(row, request.inputs, FlySummary(request));
    EXPECT_EQ(row.find("inf"), std::string::npos) << row;
    EXPECT_EQ(row.find("nan"), std::string::npos) << row;
    EXPECT_TRUE(row.starts_with("1e+306,") && row.ends_with(",\n")) << row;
}

TEST(SummaryRow, LandingFieldsFilledWhenTheFlightCameBack) {
    SummarizedFlight flight;
    flight.summary.landing_time_s = 4155;
    flight.summary.landing_distance_m = 9814.766230100804;
    std::string row;
    AppendSummaryRow(row, {}, flight);
    // The expected tail runs stop, peak altitude, peak time, landing time, landing distance, final
    // altitude, final distance and final volume. The landing second and distance sit in the fourth
    // and fifth places after "steps".
    EXPECT_NE(row.find(",steps,0,0,4155,9814.766230100804,0,0,0\n"), std::string::npos) << row;
}

// A batch over strings: input lines from a vector, output and diagnostics collected.
struct StringBatch {
    // The input lines, handed out one per readLine call in vector order.
    std::vector<std::string> lines;
    // The index of the next line to hand out, shared with worker threads through readMutex.
    std::size_t linesRead = 0;
    std::string out;
    std::vector<std::string> errors;
    // Counts successful writes only; the header is the first of them.
    int writes = 0;
    int failAtWrite = -1;  // that write and every later one report lost output
    // Worst overreach seen: lines read beyond those already written, when a write arrives.
    std::size_t readAhead = 0;

    // The lambdas capture this, so the StringBatch must stay in place for as long as RunBatch uses
    // io.
    BatchResult Run(const BatchOptions& options) {
        const BatchIo io{
            .readLine =
                [this](std::string& line) {
                    const std::lock_guard lock(readMutex);
                    if (linesRead == lines.size()) return LineRead::kEnd;
                    line = lines[linesRead++];
                    return LineRead::kLine;
                },
            .writeOut =
                [this](std::string_view text) {
                    // Reading runs on another thread: the count is a snapshot, which is what
                    // the bound is about.
                    const std::size_t read = ReadSoFar();
                    // Lines read minus writes made, clamped at zero so the unsigned difference
                    // cannot wrap while writes run ahead of reads. For example, 5 read with 2
                    // written is an overreach of 3.
                    readAhead = std::max(readAhead, read - std::min<std::size_t>(read, writes));
                    // A refused write leaves writes unchanged. With failAtWrite 3, writes 0 to 2
                    // succeed, the fourth is refused, and writes stays at 3.
                    if (failAtWrite >= 0 && writes >= failAtWrite) return false;
                    ++writes;
                    out += text;
                    return true;
                },
            .writeErr = [this](std::string_view message) { errors.emplace_back(message); },
        };
        return RunBatch(options, io);
    }

    // Takes the same lock as readLine so the count is never read halfway through an update.
    std::size_t ReadSoFar() {
        const std::lock_guard lock(readMutex);
        return linesRead;
    }
    std::mutex readMutex;
};

// An input line with the default inputs except for the steps and the probe mass. AppendExactNumber
// writes the probe so that it parses back to the same double, keeping the batch's flight identical
// to the one flown directly.
std::string Line(int steps, double probeMass) {
    std::string line = std::to_string(steps) + ",0.025,0.00138,";
    AppendExactNumber(line, probeMass);
    return line + ",7,0.25,2";
}

// Flies the same request directly and prefixes the expected line number. When the flight stopped
// at a limit, it also records the diagnostic the batch must emit, in the form "line N: " followed
// by StopMessage.
std::string ExpectedSummaryLine(long long number, int steps, double probeMass,
                                std::vector<std::string>* stops = nullptr) {
    const FlightRequest request{steps, {0.025, 0.00138, probeMass, 7, 0.25, 2}};
    const SummarizedFlight flight = FlySummary(request);
    std::string line = std::to_string(number) + ",";
    AppendSummaryRow(line, request.inputs, flight);
    if (stops && flight.end.refusedBy) {
        stops->push_back("line " + std::to_string(number) + ": " + StopMessage(flight.end));
    }
    return line;
}

// The parameter is the worker count.
class BatchWorkers : public ::testing::TestWithParam<int> {};

// Long and short flights mixed, so that later lines finish before earlier ones whenever more
// than one worker runs; the output must still follow the input, and so must the messages of
// the long flights that the negative volume ends early.
TEST_P(BatchWorkers, KeepInputOrderAndCountEveryLine) {
    StringBatch batch;
    std::string want = "line,";
    want += kSummaryHeader;
    batch.lines.push_back("# steps,volume,gas loss,probe,envelope,k,vh0");
    std::vector<std::string> stops;
    long long number = 1;
    for (int i = 0; i < 40; ++i) {
        // Every fourth line flies 32767 steps and the others 0 to 6. For example, i = 0 and i = 4
        // are long, i = 1 flies 1 step and i = 7 flies 0. Long flights therefore finish after the
        // short ones behind them.
        const int steps = i % 4 == 0 ? 32767 : i % 7;
        const double probe = 20 + i;
        batch.lines.push_back(Line(steps, probe));
        ++number;
        want += ExpectedSummaryLine(number, steps, probe, &stops);
        if (i % 10 == 3) {
            batch.lines.push_back("");
            ++number;
        }
    }
    const BatchResult result = batch.Run({.output = BatchOutput::kSummary, .workers = GetParam()});
    EXPECT_EQ(batch.out, want);
    EXPECT_EQ(result.flights, 40);
    EXPECT_EQ(result.badLines, 0);
    EXPECT_FALSE(result.outputLost);
    // At least five flights must end at a limit so that the order of the diagnostics is really
    // under test.
    ASSERT_GE(stops.size(), 5u);
    EXPECT_EQ(batch.errors, stops);
}

INSTANTIATE_TEST_SUITE_P(Counts, BatchWorkers, ::testing::Values(1, 2, 3, 8));

// firstLine sets the number of the first input line. The blank line takes 102, so the third line
// is 103, and each CSV row of a flight starts with its number and a comma.
TEST(Batch, CsvRowsCarryTheirLineNumberAndFollowTheInput) {
    StringBatch batch;
    batch.lines = {Line(3, 20), "", Line(2, 5)};
    batch.Run({.output = BatchOutput::kCsv, .workers = 2, .firstLine = 101});

    std::string want = "line,";
    want += kCsvHeader;
    for (const auto& [number, steps, probe] : {std::tuple{101, 3, 20.0}, {103, 2, 5.0}}) {
        std::string rows;
        FlyCsv({steps, {0.025, 0.00138, probe, 7, 0.25, 2}}, rows, std::to_string(number) + ",");
        want += rows;
    }
    EXPECT_EQ(batch.out, want);
}

TEST(Batch, BadLinesAreNamedInOrderAndSkippedWhileTheOthersRun) {
    StringBatch batch;
    batch.lines = {Line(5, 20), "5,1,2", "#", Line(6, 20), "40000,0.025,0.00138,20,7,0.25,2",
                   Line(7, 20)};
    const BatchResult result = batch.Run({.output = BatchOutput::kSummary, .workers = 3});
    EXPECT_EQ(result.badLines, 2);
    EXPECT_EQ(result.flights, 3);
    ASSERT_EQ(batch.errors.size(), 2u);
    EXPECT_TRUE(batch.errors[0].starts_with("line 2: ")) << batch.errors[0];
    EXPECT_TRUE(batch.errors[1].starts_with("line 5: ")) << batch.errors[1];
    std::string want = "line,";
    want += kSummaryHeader;
    want += ExpectedSummaryLine(1, 5, 20) + ExpectedSummaryLine(4, 6, 20) +
            ExpectedSummaryLine(6, 7, 20);
    EXPECT_EQ(batch.out, want);
}

TEST(Batch, AFlightEndedByALimitIsNamedWithItsLine) {
    StringBatch batch;
    batch.lines = {Line(2, 20), "32767,0.025,0.3,1,1,0.25,2"};
    const BatchResult result = batch.Run({.output = BatchOutput::kSummary, .workers = 2});
    EXPECT_EQ(result.badLines, 0);
    ASSERT_EQ(batch.errors.size(), 1u);
    EXPECT_TRUE(batch.errors[0].starts_with("line 2: stopped after second 610: "))
        << batch.errors[0];
    EXPECT_NE(batch.out.find("\n2,0.025,0.3,1,1,0.25,2,610,volume,"), std::string::npos);
}

TEST(Batch, ReadsOnlyABoundedWindowAheadOfTheOutput) {
    StringBatch batch;
    // 400 flights of 0 to 49 steps, so many lines are available well before the writer needs them.
    for (int i = 0; i < 400; ++i) batch.lines.push_back(Line(i % 50, 20));
    const int workers = 2;
    batch.Run({.output = BatchOutput::kSummary, .workers = workers});
    EXPECT_EQ(batch.linesRead, 400u);
    // The header is one write; each flight one more. Reading everything first would show as
    // hundreds of lines ahead.
    EXPECT_LE(batch.readAhead, LinesReadAhead(workers) + 2);
}

TEST(Batch, LostOutputStopsReadingAndFlying) {
    StringBatch batch;
    for (int i = 0; i < 1000; ++i) batch.lines.push_back(Line(100, 20));
    // The header and two rows are written, the fourth write fails, and reading must stop soon
    // after instead of consuming all 1000 lines.
    batch.failAtWrite = 3;
    const BatchResult result = batch.Run({.output = BatchOutput::kSummary, .workers = 2});
    EXPECT_TRUE(result.outputLost);
    EXPECT_EQ(batch.writes, 3);
    EXPECT_LE(batch.linesRead, 3 + LinesReadAhead(2) + 2);
}

TEST(Batch, LostHeaderMeansNothingIsRead) {
    StringBatch batch;
    batch.lines = {Line(1, 20)};
    // The header write is the first and fails, and no input line may be read after it.
    batch.failAtWrite = 0;
    const BatchResult result = batch.Run({.output = BatchOutput::kCsv, .workers = 1});
    EXPECT_TRUE(result.outputLost);
    EXPECT_EQ(batch.linesRead, 0u);
}

}  // namespace
}  // namespace korvella::design
