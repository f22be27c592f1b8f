// The design core: one flight from STEPS and the six launch values to its CSV rows
// or its summary line, and a batch of such flights read line by line, flown by a pool of worker
// threads and written back strictly in input order. Lines come in through a reader callback and
// text goes out through writer callbacks, so the same code serves standard input/output in the
// tool and plain strings in the tests. Nothing here knows Qt or the C library's locale.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "checked_output.h"
#include "fixed_text.h"
#include "flight_model.h"
#include "flight_summary.h"
#include "fly_flight.h"
#include "launch_inputs.h"
#include "summary_columns.h"

namespace korvella::design {

// STEPS reaches the last second a flight can have.
inline constexpr int kMaxSteps = kLastSecond;

// The summary's columns: the launch inputs by their table, then what the flight came to by
// its own. A batch puts "line," in front.
inline constexpr auto kWriteSummaryHeader = [](auto put) {
    for (const LaunchInput& input : kLaunchInputs) {
        put(input.column);
        put(",");
    }
    for (const SummaryColumn& column : kSummaryColumns) {
        put(column.name);
        put(&column == &kSummaryColumns.back() ? "\n" : ",");
    }
};
inline constexpr auto kSummaryHeaderText =
    FixedText<FixedTextLength(kWriteSummaryHeader)>(kWriteSummaryHeader);
inline constexpr std::string_view kSummaryHeader = ViewOf(kSummaryHeaderText);

// "STEPS must be a whole number from 0 to 32767", the last second taken from the model.
std::string StepsRangeProblem();

struct FlightRequest {
    int steps = 0;
    LaunchInputs inputs;
};

struct SummarizedFlight {
    FlightSummary summary;
    FlightEnd end;
};

// STEPS exactly as the tool takes it: the whole text a whole number from 0 to kMaxSteps.
std::optional<int> ParseSteps(std::string_view text);

// Flies without building any row: the cheapest way to a summary.
SummarizedFlight FlySummary(const FlightRequest& request);

// Flies and appends one CSV row a second, each preceded by `rowPrefix` (empty for the plain
// --csv form, "LINE," in a batch).
FlightEnd FlyCsv(const FlightRequest& request, std::string& out, std::string_view rowPrefix);

// One summary line, LF-terminated: the six inputs as read, then the summary. Numbers are the
// shortest text that reads back exactly; a value that does not exist, or lies beyond the range
// of a double, is an empty field.
void AppendSummaryRow(std::string& out, const LaunchInputs& inputs, const SummarizedFlight& flight);

// "stopped after second N: <limit>", the text the tool has always put on standard error.
std::string StopMessage(const FlightEnd& end);

// One line of batch input: a flight, nothing (blank or comment), or what is wrong with it.
struct BatchLine {
    enum class Kind { kFlight, kSkip, kBad };
    Kind kind = Kind::kSkip;
    FlightRequest request;
    std::string problem;
};

// "STEPS,VOLUME,GASLOSS,PROBEMASS,ENVELOPEMASS,K,VH0"; the six values are read as the window
// reads its fields, STEPS strictly (blanks around it allowed). A trailing CR is ignored, so
// files saved with CR LF line ends work too.
BatchLine ParseBatchLine(std::string_view line);

enum class BatchOutput { kSummary, kCsv };

// Flights flown at a time (-j), and how a number beyond them is refused, in the words flightlog
// and the Python module share: "-j takes a whole number from 1 to 1024".
inline constexpr int kMaxWorkers = 1024;
std::string WorkersProblem();

struct BatchOptions {
    BatchOutput output = BatchOutput::kSummary;
    int workers = 1;
    long long firstLine = 1;  // the number of the first input line, for split inputs
    bool header = true;
};

// Callbacks of a batch. readLine fills `line` without its LF and returns kLine, kTooLong for a
// line passed over as too long (a bad line), or kEnd at the end of the input. writeOut returns
// false when the output is lost; the batch then stops reading and flying. writeErr takes whole
// diagnostic lines without the "flightlog: " prefix. All three are called from one thread at a
// time; readLine only from the calling thread.
struct BatchIo {
    std::function<LineRead(std::string& line)> readLine;
    std::function<bool(std::string_view text)> writeOut;
    std::function<void(std::string_view message)> writeErr;
};

struct BatchResult {
    long long flights = 0;
    long long badLines = 0;
    bool outputLost = false;
};

// Flies the batch's lines on `options.workers` threads through an OrderedPool (ordered_pool.h),
// which bounds both the lines read ahead and the output held back.
BatchResult RunBatch(const BatchOptions& options, const BatchIo& io);

}  // namespace korvella::design
