// --envelope: batch lines from standard input, every one read before any is flown (their number
// N and the largest STEPS decide K, which must be known before the first value is kept), then
// flown on the batch's pool into the spread library's store and written with its header line.
// With --part N the flights' rows at the reported seconds, launch included, go out instead, in
// line order as they are flown: the form in which parts made apart join (--from-parts) into
// exactly the envelope of them all in one go.
#include <algorithm>
#include <array>
#include <charconv>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "envelope.h"
#include "envelope_parts.h"
#include "flight_csv.h"
#include "flight_record.h"
#include "fly_flight.h"
#include "modes.h"
#include "ordered_pool.h"
#include "spread_run.h"

namespace korvella::flightlog {

namespace {

using spread::Envelope;
using spread::kPartEnd;
using spread::NumberedFlight;
using spread::PartHeader;
using spread::PartJoin;

// Builds the prefix "line N: " used for bad input lines, for flights the model refused and for
// failed joins.
std::string LineProblem(long long line, std::string_view problem) {
    std::string text = "line ";
    AppendWhole(text, line);
    text += ": ";
    text += problem;
    return text;
}

// ---- Reading the flights ----------------------------------------------------------------------

struct ReadFlights {
    // A deque, so WritePart can hand flights to the pool from the front while the rest stay in
    // order.
    std::deque<NumberedFlight> flights;  // 64 bytes a line, within the store's budget at most
    int steps = 0;                       // the largest STEPS
    // Too-long lines plus lines ParseBatchLine rejected. They make the exit status 1, but the
    // other flights are still flown.
    long long bad = 0;
    bool tooMany = false;
};

// Every line up to the end of the input, or up to the first flight beyond `most`. Bad lines are
// named as they are read and passed over, as --batch does.
ReadFlights ReadAll(CheckedInput& in, long long firstLine, std::uint64_t most) {
    ReadFlights read;
    std::string text;
    for (long long line = firstLine;; ++line) {
        const LineRead got = in.ReadLine(text);
        if (got == LineRead::kEnd) break;
        if (got == LineRead::kTooLong) {
            ++read.bad;
            Complain(LineProblem(line, LineTooLongProblem()));
            continue;
        }
        BatchLine parsed = ParseBatchLine(text);
        if (parsed.kind == BatchLine::Kind::kSkip) continue;
        if (parsed.kind == BatchLine::Kind::kBad) {
            ++read.bad;
            Complain(LineProblem(line, parsed.problem));
            continue;
        }
        // The test comes before the push, so exactly `most` flights are kept. The next good line
        // sets tooMany and reading stops, leaving the rest of the input unread.
        if (read.flights.size() == most) {
            read.tooMany = true;
            break;
        }
        // STEPS is taken only from flights that were kept, so it sizes the envelope for them
        // alone.
        read.steps = std::max(read.steps, parsed.request.steps);
        read.flights.push_back({.line = line, .request = parsed.request});
    }
    return read;
}

// ---- A part: its header, its rows, its end ----------------------------------------------------

// One flight's rows at the reported seconds, launch first, in pieces through the pool as
// --batch --csv hands its rows; up to its landing if the part's flights end there.
void FlyPartRows(OrderedPool& pool, Job& job, const Envelope& reported) {
    PooledCsvRows rows(pool, job);
    // A second that the envelope does not report counts as written. Only a failed rows.Add marks
    // the flight's output as lost.
    const auto put = [&](const FlightSample& sample) {
        return !reported.Reports(sample.time_s) || rows.Add(sample);
    };
    std::optional<spread::LandingCut> cut;
    bool lost = false;
    const FlightEnd end = FlyFlight(
        job.request.inputs, job.request.steps,
        [&](const FlightState& state, double vh) {
            const FlightSample sample = SampleAfterStep(state, vh);
            // Once a write fails, later samples are no longer offered, and the step callback
            // answers false from then on.
            lost = lost || !(cut ? cut->Add(sample, put) : put(sample));
            return !lost;
        },
        [&](const FlightState& state) {
            const FlightSample launch = LaunchSample(state);
            lost = !put(launch);
            // The cut exists only for --to-landing and starts from the launch sample. Every later
            // sample reaches `put` through it.
            if (reported.toLanding()) cut.emplace(reported, launch);
        });
    if (!rows.Flush()) return;
    std::string err;
    // The error text is set only when the model refused the flight, and it names the flight's
    // input line.
    if (end.refusedBy) err = LineProblem(job.line, StopMessage(end));
    pool.Finish(job, std::move(err));
}

int WritePart(std::deque<NumberedFlight>& flights, const PartHeader& header, int workers,
              CheckedOutput& out) {
    std::string text = spread::PartHeaderText(header);
    // Each row is preceded by its input line number, as the "line," column of the header says.
    text += "line,";
    text += kCsvHeader;
    if (!out.Write(text)) return 1;
    // The reported seconds come from the header's own steps, every and toLanding values, so the
    // rows match what the header announces.
    const Envelope reported(static_cast<int>(header.steps), static_cast<int>(header.every),
                            header.toLanding);
    OrderedPool pool(LinesReadAhead(workers),
                     [&reported](OrderedPool& p, Job& job) { FlyPartRows(p, job, reported); });
    const BatchIo io{
        .readLine = {},
        .writeOut = [&out](std::string_view piece) { return out.Write(piece); },
        .writeErr = [](std::string_view message) { Complain(message); },
    };
    // Set by the writer thread. It is read only after the block below, whose jthreads all join
    // when it closes.
    bool lost = false;
    {
        std::vector<std::jthread> threads;
        threads.reserve(static_cast<std::size_t>(workers) + 1);
        for (int i = 0; i < workers; ++i) threads.emplace_back([&pool] { pool.Work(); });
        // One thread more than the workers: it writes the finished jobs in order through io.
        threads.emplace_back([&] { pool.Write(io, lost); });
        while (!flights.empty()) {
            Job job;
            job.line = flights.front().line;
            job.request = flights.front().request;
            // Flights are popped as they are handed over, so the deque shrinks while the part is
            // flown.
            flights.pop_front();
            if (!pool.Push(std::move(job))) break;
        }
        // Called after the loop however it ended, including a refused Push.
        pool.EndOfInput();
    }
    if (lost) return 1;
    // The end marker follows the rows only when no output was lost.
    out.Write(std::string(kPartEnd) + "\n");
    return 0;
}

// Unlike ReadAll, a too-long or refused line ends the join at once with status 1 and nothing
// written.
int JoinParts() {
    CheckedInput in;
    if (!in.Start()) return 1;
    PartJoin join;
    std::string line;
    std::string problem;
    long long number = 0;
    for (LineRead read; (read = in.ReadLine(line)) != LineRead::kEnd;) {
        ++number;
        if (read == LineRead::kTooLong) {
            Complain(LineProblem(number, LineTooLongProblem()));
            return 1;
        }
        if (!join.Take(line, problem)) {
            Complain(LineProblem(number, problem));
            return 1;
        }
    }
    // A read failure stops here, before join.Finish is asked for a result.
    if (in.failed()) return 1;
    if (!join.Finish(problem)) {
        Complain(problem);
        return 1;
    }
    std::string text;
    join.Joined().WriteWithHeader(text);
    CheckedOutput out;
    out.Write(text);
    return Finish(out, true);
}

}  // namespace

int RunEnvelopeMode(const EnvelopeOptions& options) {
    // --from-parts flies nothing; it only joins parts read from standard input.
    if (options.fromParts) return JoinParts();
    CheckedInput in;
    if (!in.Start()) return 1;
    // With --part, the cap is that option's N; otherwise it is the store's flight limit.
    const std::uint64_t most = options.part.value_or(spread::kEnvelopeMaxFlights);
    ReadFlights read = ReadAll(in, options.firstLine, most);
    if (read.tooMany) {
        Complain(options.part ? "more flights than the " + std::to_string(most) + " of --part"
                              : spread::EnvelopeFitProblem(most + 1, read.steps, std::nullopt));
        return 1;
    }
    // With --part, K and the store size are worked out for the N given to --part, the flights of
    // the whole envelope, rather than for the lines in this part.
    const std::uint64_t flights = options.part.value_or(read.flights.size());
    // A K given by --every is used as is, but it is still checked against the store budget below.
    const std::optional<int> every =
        options.every ? options.every : spread::SmallestEvery(flights, read.steps);
    if (!every ||
        spread::EnvelopeStoreBytes(flights, read.steps, *every) > spread::kEnvelopeStoreBytes) {
        Complain(spread::EnvelopeFitProblem(flights, read.steps, every));
        return 1;
    }
    const int workers = std::max(options.workers, 1);
    const bool ok = read.bad == 0;
    if (options.part) {
        PartHeader header{
            .flights = static_cast<long long>(read.flights.size()),
            .of = static_cast<long long>(*options.part),
            .firstLine = read.flights.empty() ? 0 : read.flights.front().line,
            .lastLine = read.flights.empty() ? 0 : read.flights.back().line,
            .steps = read.steps,
            .every = *every,
            .toLanding = options.toLanding,
        };
        CheckedOutput out;
        const int status = WritePart(read.flights, header, workers, out);
        return Finish(out, status == 0 && ok && !in.failed());
    }
    Envelope envelope(read.steps, *every, options.toLanding);
    spread::FlyEnvelope(read.flights, envelope, workers,
                        [](std::string_view message) { Complain(message); });
    std::string text;
    envelope.WriteWithHeader(text);
    CheckedOutput out;
    out.Write(text);
    return Finish(out, ok && !in.failed());
}

std::string EnvelopeAbout() {
    return "--envelope reads batch lines, all of them before it flies one: N is the flights among\n"
           "them (at most {max_flights}) and the last second the largest STEPS. It prints a header "
           "line\n"
           "naming N, the seconds and K, then for every K-th second and each quantity the flights\n"
           "still flying and the 5th, 25th, 50th, 75th and 95th percentile (nearest rank) among\n"
           "them, exact. A flight that stopped early leaves the count. K is the smallest that "
           "keeps\n"
           "the values within {store_mib} MiB. --from-parts joins --part outputs, in any order, "
           "into the\n"
           "envelope of all their flights in one go, byte for byte, or refuses them.\n";
}

int EnvelopeCommand(const CommandLine& line) {
    if (!line.values.empty()) return Usage("--envelope reads its flights from standard input");
    const std::optional<int> every = Count(line, "--every", 1, spread::kMaxEvery);
    // --every was given, but its value is not a whole number from 1 to spread::kMaxEvery.
    if (line.has("--every") && !every) return Usage(spread::EveryProblem());
    const std::optional<std::uint64_t> part =
        Count(line, "--part", std::uint64_t{1}, spread::kEnvelopeMaxFlights);
    if (line.has("--part") && !part) {
        return Usage("--part takes the flights of the whole envelope, a whole number from 1 to " +
                     std::to_string(spread::kEnvelopeMaxFlights));
    }
    const bool fromParts = line.has("--from-parts");
    // These options shape how flights are flown, and --from-parts flies none.
    if (fromParts && (line.has("-j") || line.has("--first-line") || line.has("--every") ||
                      line.has("--part") || line.has("--to-landing"))) {
        return Usage(
            "--from-parts joins the parts as they were made: -j, --first-line, --every, "
            "--part and --to-landing go with flying them");
    }
    return RunEnvelopeMode({
        .workers = WorkersUsed(line),
        .firstLine = Count(line, "--first-line", 1LL, kMaxLineCount).value_or(1),
        .every = every,
        .part = part,
        .fromParts = fromParts,
        .toLanding = line.has("--to-landing"),
    });
}

}  // namespace korvella::flightlog
