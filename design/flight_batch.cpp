/*
 * Parses batch lines and single requests into flights and turns them into text: a line is split
 * into STEPS and the launch inputs, flown through FlyFlight with each second made into a sample,
 * and written as CSV rows or as one summary row. RunBatch reads lines on the calling thread and
 * pushes each one as a Job into an OrderedPool. The pool's workers run FlyJob, and its writer
 * thread hands the output to the callbacks in input order. A worker reserves room in the pool
 * before it hands over any text, and a refused reservation stops the flight, so the output held
 * back stays bounded. A bad line goes through the pool as a job that is already finished and
 * carries its message, so it appears in its place among the rest.
 */
#include "flight_batch.h"

#include <array>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include "fixed_text.h"
#include "flight_csv.h"
#include "flight_record.h"
#include "ordered_pool.h"
#include "readers.h"

namespace korvella::design {

namespace {

// Strips spaces and tabs at both ends. A text of only blanks gives an empty view, so such a line
// counts as blank.
std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Flies the request's seconds, handing the launch point and then each second flown, as values,
// to the callers' own bookkeeping; stops early where the model refuses a second, or where
// onSecond, if it returns a bool, returns false (the batch's output is lost).
template <typename OnSecond, typename OnLaunch = void (*)(const FlightSample&)>
FlightEnd Fly(
    const FlightRequest& request, OnSecond&& onSecond,
    OnLaunch&& onLaunch = [](const FlightSample&) {}) {
    return FlyFlight(
        request.inputs, request.steps,
        [&onSecond](const FlightState& state, double vh) {
            return onSecond(SampleAfterStep(state, vh));
        },
        [&onLaunch](const FlightState& state) { onLaunch(LaunchSample(state)); });
}

}  // namespace

std::string StepsRangeProblem() {
    std::string text = "STEPS must be a whole number from 0 to ";
    AppendWhole(text, kMaxSteps);
    return text;
}

std::string WorkersProblem() {
    std::string text = "-j takes a whole number from 1 to ";
    AppendWhole(text, kMaxWorkers);
    return text;
}

std::optional<int> ParseSteps(std::string_view text) {
    return ReadStrictWhole(text, 0, kMaxSteps);
}

SummarizedFlight FlySummary(const FlightRequest& request) {
    // The builder can only be made from the launch point, so it is created in the launch callback.
    // Using it in the second callback and at the end relies on FlyFlight handing over the launch
    // before any second.
    std::optional<SummaryBuilder> summary;
    const FlightEnd end = Fly(
        request, [&](const FlightSample& second) { summary->Add(second); },
        [&](const FlightSample& launch) { summary.emplace(launch); });
    return {summary->summary(), end};
}

FlightEnd FlyCsv(const FlightRequest& request, std::string& out, std::string_view rowPrefix) {
    // The callback returns nothing, so every second is written and the text grows in `out`.
    return Fly(request, [&](const FlightSample& second) {
        out += rowPrefix;
        AppendCsvRow(out, second);
    });
}

namespace {

// Every number of a summary goes through here. A value beyond the range of a double (the final
// volume in litres of a balloon launched at 1e306 m3) does not exist as a number, and is an
// empty field like the landing of a balloon that never came down, never "inf" or "nan".
void AppendSummaryNumber(std::string& out, double value) {
    // Infinity and NaN append nothing, so the field is left empty between its commas.
    if (std::isfinite(value)) AppendExactNumber(out, value);
}

}  // namespace

void AppendSummaryRow(std::string& out, const LaunchInputs& in, const SummarizedFlight& flight) {
    for (const LaunchInput& input : kLaunchInputs) {
        AppendSummaryNumber(out, in.*input.member);
        out += ',';
    }
    for (const SummaryColumn& column : kSummaryColumns) {
        if (column.form == SummaryColumn::Form::kStop) {
            out += StopName(flight.end.refusedBy);
        } else if (const std::optional<double> value = column.value(flight.summary)) {
            if (column.form == SummaryColumn::Form::kWhole) {
                AppendWhole(out, static_cast<long long>(*value));
            } else {
                AppendSummaryNumber(out, *value);
            }
        }
        // Every column gets its separator, even one whose value is nullopt, so each row has the
        // same number of fields. The last column ends the row with LF instead of a comma.
        out += &column == &kSummaryColumns.back() ? '\n' : ',';
    }
}

std::string StopMessage(const FlightEnd& end) {
    std::string text = "stopped after second ";
    AppendWhole(text, end.lastSecond);
    if (end.refusedBy) {
        text += ": ";
        text += DomainLimitName(*end.refusedBy);
    }
    return text;
}

BatchLine ParseBatchLine(std::string_view line) {
    // One CR is dropped before trimming, so files with CR LF line ends read like LF files.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view content = TrimBlanks(line);
    // A line that is empty after trimming, or starts with '#', keeps the default kind kSkip.
    if (content.empty() || content.front() == '#') return {};

    std::array<std::string_view, 1 + kLaunchInputs.size()> fields;
    std::size_t count = 0;
    std::size_t start = 0;
    // Splits the untrimmed line, so blanks stay in each field. `count` keeps rising past the
    // array's size, so the message gives the true number: "10,1,2" reports found 3. With no comma
    // left, comma - start wraps around and substr takes the rest of the line.
    while (true) {
        const std::size_t comma = line.find(',', start);
        if (count < fields.size()) fields[count] = line.substr(start, comma - start);
        ++count;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    BatchLine parsed;
    if (count != fields.size()) {
        parsed.kind = BatchLine::Kind::kBad;
        parsed.problem = "expected STEPS and ";
        static constexpr std::string_view kInputsWord = CountWord(kLaunchInputs.size());
        parsed.problem += kInputsWord;
        parsed.problem += " launch values, ";
        AppendWhole(parsed.problem, static_cast<long long>(fields.size()));
        parsed.problem += " comma-separated fields, found ";
        AppendWhole(parsed.problem, static_cast<long long>(count));
        return parsed;
    }
    // Only STEPS is trimmed and checked here. The launch values go to ReadNumber as they stand, so
    // no launch value can make the line bad at this point.
    const std::optional<int> steps = ParseSteps(TrimBlanks(fields[0]));
    if (!steps) {
        parsed.kind = BatchLine::Kind::kBad;
        parsed.problem = StepsRangeProblem();
        return parsed;
    }
    parsed.kind = BatchLine::Kind::kFlight;
    parsed.request.steps = *steps;
    for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
        parsed.request.inputs.*kLaunchInputs[i].member = ReadNumber(fields[i + 1]);
    }
    return parsed;
}

namespace {

// The longest CSV row with its line number is under 260 bytes (nine numbers of at most 24
// characters); a piece takes no further row once less than this is left, so that it never
// outgrows the room reserved for it.
constexpr std::size_t kRowRoom = 512;

}  // namespace

PooledCsvRows::PooledCsvRows(OrderedPool& pool, Job& job) : pool_(pool), job_(job) {
    AppendWhole(prefix_, job.line);
    prefix_ += ',';
}

bool PooledCsvRows::Add(const FlightSample& sample) {
    if (lost_) return false;
    if (!reserved_) {
        // Room for a whole piece is reserved before its first row. A refused reservation marks the
        // output lost, and the false returned makes Fly stop the flight.
        if (!pool_.Reserve(job_, kPieceBytes)) {
            lost_ = true;
            return false;
        }
        reserved_ = true;
        piece_.reserve(kPieceBytes);
    }
    piece_ += prefix_;
    AppendCsvRow(piece_, sample);
    // Once fewer than kRowRoom bytes remain below kPieceBytes, the piece is handed over with the
    // size it reserved, so the next row can never push it past its reservation. std::exchange
    // leaves piece_ empty for the next reservation.
    if (piece_.size() + kRowRoom > kPieceBytes) {
        pool_.Hand(job_, std::exchange(piece_, {}), kPieceBytes);
        reserved_ = false;
    }
    return true;
}

bool PooledCsvRows::Flush() {
    if (lost_) return false;
    if (reserved_) {
        pool_.Hand(job_, std::move(piece_), kPieceBytes);
        reserved_ = false;
    }
    return true;
}

namespace {

// One line's flight on a worker: its CSV rows in pieces as they come, or its summary line.
void FlyJob(OrderedPool& pool, Job& job, BatchOutput output) {
    std::string prefix;
    AppendWhole(prefix, job.line);
    prefix += ',';
    FlightEnd end;
    if (output == BatchOutput::kCsv) {
        PooledCsvRows rows(pool, job);
        end = Fly(job.request, [&rows](const FlightSample& second) { return rows.Add(second); });
        // If the output was lost, the function returns without finishing the job or reporting its
        // stop.
        if (!rows.Flush()) return;
    } else {
        const SummarizedFlight flight = FlySummary(job.request);
        std::string out = prefix;
        AppendSummaryRow(out, job.request.inputs, flight);
        // The reservation counts the string's capacity, the memory it actually holds. The capacity
        // is read before the move, which leaves `out` in an unspecified state.
        if (!pool.Reserve(job, out.capacity())) return;
        const std::size_t counted = out.capacity();
        pool.Hand(job, std::move(out), counted);
        end = flight.end;
    }
    std::string err;
    if (end.refusedBy)
        err = "line " + prefix.substr(0, prefix.size() - 1) + ": " + StopMessage(end);
    pool.Finish(job, std::move(err));
}

}  // namespace

BatchResult RunBatch(const BatchOptions& options, const BatchIo& io) {
    BatchResult result;
    if (options.header) {
        std::string header = "line,";
        header += options.output == BatchOutput::kCsv ? kCsvHeader : kSummaryHeader;
        // The header goes out directly, before any worker starts. If it is lost, nothing is read
        // or flown.
        if (!io.writeOut(header)) {
            result.outputLost = true;
            return result;
        }
    }

    OrderedPool pool(LinesReadAhead(options.workers),
                     [&options](OrderedPool& p, Job& job) { FlyJob(p, job, options.output); });
    {
        // There is always at least one worker, so a workers value below 1 still flies the batch.
        // The extra thread is the pool's writer.
        const int workers = options.workers < 1 ? 1 : options.workers;
        std::vector<std::jthread> threads;
        threads.reserve(static_cast<std::size_t>(workers) + 1);
        for (int i = 0; i < workers; ++i) threads.emplace_back([&pool] { pool.Work(); });
        threads.emplace_back([&] { pool.Write(io, result.outputLost); });

        std::string text;
        // The line number rises for every line read, skipped and too-long ones included, so
        // messages give the line's place in the input counted from firstLine.
        for (long long line = options.firstLine;; ++line) {
            const LineRead read = io.readLine(text);
            if (read == LineRead::kEnd) break;
            BatchLine parsed;
            if (read == LineRead::kTooLong) {
                parsed.kind = BatchLine::Kind::kBad;
                parsed.problem = LineTooLongProblem();
            } else {
                parsed = ParseBatchLine(text);
            }
            if (parsed.kind == BatchLine::Kind::kSkip) continue;
            Job job;
            job.line = line;
            job.request = parsed.request;
            // A bad line is pushed as a job that is already done, with its message, so the writer
            // reports it in order among the flights.
            if (parsed.kind == BatchLine::Kind::kBad) {
                ++result.badLines;
                job.err = "line ";
                AppendWhole(job.err, line);
                job.err += ": ";
                job.err += parsed.problem;
                job.done = true;
            } else {
                ++result.flights;
            }
            // A false from Push ends the reading, but EndOfInput is still called after the loop.
            if (!pool.Push(std::move(job))) break;
        }
        // Leaving this block destroys the jthreads, which joins them. That way result.outputLost,
        // set by the writer thread, is final before it is returned, and the pool outlives every
        // thread that uses it.
        pool.EndOfInput();
    }
    return result;
}

}  // namespace korvella::design
