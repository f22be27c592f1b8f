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
#include "flight_csv.h"
#include "flight_record.h"
#include "fly_flight.h"
#include "modes.h"
#include "ordered_pool.h"
#include "spread_run.h"

namespace korvella::flightlog {

namespace {

using spread::Envelope;
using spread::NumberedFlight;

std::string LineProblem(long long line, std::string_view problem) {
    std::string text = "line ";
    AppendWhole(text, line);
    text += ": ";
    text += problem;
    return text;
}

// ---- Reading the flights ----------------------------------------------------------------------

struct ReadFlights {
    std::deque<NumberedFlight> flights;  // 64 bytes a line, within the store's budget at most
    int steps = 0;                       // the largest STEPS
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
        if (read.flights.size() == most) {
            read.tooMany = true;
            break;
        }
        read.steps = std::max(read.steps, parsed.request.steps);
        read.flights.push_back({.line = line, .request = parsed.request});
    }
    return read;
}

// ---- A part: its header, its rows, its end ----------------------------------------------------

// "# envelope part: F of N flights, lines L1 to L2, seconds 0 to S, every K s": the numbers
// between these texts, then kToLandingText for a part whose flights end at their landing.
constexpr std::array<std::string_view, 7> kPartHeaderTexts{
    "# envelope part: ", " of ", " flights, lines ", " to ", ", seconds 0 to ", ", every ", " s"};
constexpr std::string_view kPartEnd = "# end of part";

struct PartHeader {
    long long flights = 0;                  // in this part
    long long of = 0;                       // in the whole spread
    long long firstLine = 0, lastLine = 0;  // of its flights; 0 and 0 for a part without any
    long long steps = 0;
    long long every = 0;
    bool toLanding = false;
};

std::string PartHeaderText(const PartHeader& part) {
    const std::array<long long, 6> numbers{part.flights,  part.of,    part.firstLine,
                                           part.lastLine, part.steps, part.every};
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        text += kPartHeaderTexts[i];
        AppendWhole(text, numbers[i]);
    }
    text += kPartHeaderTexts.back();
    if (part.toLanding) text += spread::kToLandingText;
    text += '\n';
    return text;
}

std::optional<PartHeader> ReadPartHeader(std::string_view text) {
    std::array<long long, 6> numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (!text.starts_with(kPartHeaderTexts[i])) return std::nullopt;
        text.remove_prefix(kPartHeaderTexts[i].size());
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), numbers[i]);
        if (ec != std::errc{} || numbers[i] < 0) return std::nullopt;
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    }
    if (!text.starts_with(kPartHeaderTexts.back())) return std::nullopt;
    text.remove_prefix(kPartHeaderTexts.back().size());
    const bool toLanding = text == spread::kToLandingText;
    if (!toLanding && !text.empty()) return std::nullopt;
    return PartHeader{numbers[0], numbers[1], numbers[2], numbers[3],
                      numbers[4], numbers[5], toLanding};
}

// One flight's rows at the reported seconds, launch first, in pieces through the pool as
// --batch --csv hands its rows; up to its landing if the part's flights end there.
void FlyPartRows(OrderedPool& pool, Job& job, const Envelope& reported) {
    PooledCsvRows rows(pool, job);
    const auto put = [&](const FlightSample& sample) {
        return !reported.Reports(sample.time_s) || rows.Add(sample);
    };
    std::optional<spread::LandingCut> cut;
    bool lost = false;
    const FlightEnd end = FlyFlight(
        job.request.inputs, job.request.steps,
        [&](const FlightState& state, double vh) {
            const FlightSample sample = SampleAfterStep(state, vh);
            lost = lost || !(cut ? cut->Add(sample, put) : put(sample));
            return !lost;
        },
        [&](const FlightState& state) {
            const FlightSample launch = LaunchSample(state);
            lost = !put(launch);
            if (reported.toLanding()) cut.emplace(reported, launch);
        });
    if (!rows.Flush()) return;
    std::string err;
    if (end.refusedBy) err = LineProblem(job.line, StopMessage(end));
    pool.Finish(job, std::move(err));
}

int WritePart(std::deque<NumberedFlight>& flights, const PartHeader& header, int workers,
              CheckedOutput& out) {
    std::string text = PartHeaderText(header);
    text += "line,";
    text += kCsvHeader;
    if (!out.Write(text)) return 1;
    const Envelope reported(static_cast<int>(header.steps), static_cast<int>(header.every),
                            header.toLanding);
    OrderedPool pool(LinesReadAhead(workers),
                     [&reported](OrderedPool& p, Job& job) { FlyPartRows(p, job, reported); });
    const BatchIo io{
        .readLine = {},
        .writeOut = [&out](std::string_view piece) { return out.Write(piece); },
        .writeErr = [](std::string_view message) { Complain(message); },
    };
    bool lost = false;
    {
        std::vector<std::jthread> threads;
        threads.reserve(static_cast<std::size_t>(workers) + 1);
        for (int i = 0; i < workers; ++i) threads.emplace_back([&pool] { pool.Work(); });
        threads.emplace_back([&] { pool.Write(io, lost); });
        while (!flights.empty()) {
            Job job;
            job.line = flights.front().line;
            job.request = flights.front().request;
            flights.pop_front();
            if (!pool.Push(std::move(job))) break;
        }
        pool.EndOfInput();
    }
    if (lost) return 1;
    out.Write(std::string(kPartEnd) + "\n");
    return 0;
}

// ---- Joining parts ----------------------------------------------------------------------------

class PartJoin {
  public:
    // False, with `problem`, at the first line that keeps the parts from joining exactly.
    bool Take(std::string_view line, std::string& problem) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) return true;
        if (line.starts_with('#')) return line == kPartEnd ? End(problem) : Begin(line, problem);
        if (!inPart_) {
            problem = "a row outside a part (a part begins with \"# envelope part: \")";
            return false;
        }
        if (line == kRowHeader) return true;
        return Row(line, problem);
    }

    // False, with `problem`, when the parts read are not the whole spread.
    bool Finish(std::string& problem) const {
        if (inPart_) {
            problem = "the last part is cut short: it has no \"# end of part\" line";
            return false;
        }
        if (!first_) {
            problem = "no part of an envelope in the input (see --envelope --part)";
            return false;
        }
        if (total_ != first_->of) {
            problem = "the parts hold " + std::to_string(total_) + " of the " +
                      std::to_string(first_->of) + " flights";
            return false;
        }
        return true;
    }

    // The envelope of every part's flights, reporting up to the largest STEPS of them all, as
    // one go over all their lines does. Once, after Finish.
    Envelope Joined() {
        Envelope joined(static_cast<int>(steps_), static_cast<int>(first_->every),
                        first_->toLanding);
        joined.Merge(std::move(*store_));
        return joined;
    }

  private:
    static constexpr std::string_view kRowHeaderText = "line,";
    inline static const std::string kRowHeader = [] {
        std::string text(kRowHeaderText);
        text += kCsvHeader.substr(0, kCsvHeader.size() - 1);
        return text;
    }();

    bool Begin(std::string_view line, std::string& problem) {
        const std::optional<PartHeader> header = ReadPartHeader(line);
        if (!header) {
            problem =
                "not a part's header line (\"# envelope part: F of N flights, lines L1 to "
                "L2, seconds 0 to S, every K s\")";
            return false;
        }
        if (inPart_) {
            problem = "a part begins before the one above it ended: that one is cut short";
            return false;
        }
        if (first_ && (header->of != first_->of || header->every != first_->every)) {
            problem =
                "this part is of another envelope than the first: parts join when made "
                "with the same --part N and K (give them all the same --every K where "
                "their lines' largest STEPS differ)";
            return false;
        }
        if (first_ && header->toLanding != first_->toLanding) {
            problem =
                "this part's flights end at their landing and the first part's do not, or the "
                "other way round: parts join when made alike with or without --to-landing";
            return false;
        }
        // The store takes every second a part reports; the joined envelope reports up to the
        // largest STEPS of all, and must fit for that.
        const long long steps = std::max(steps_, header->steps);
        if (header->of > static_cast<long long>(spread::kEnvelopeMaxFlights) ||
            header->steps > kMaxSteps || header->every < 1 || header->every > spread::kMaxEvery ||
            spread::EnvelopeStoreBytes(static_cast<std::uint64_t>(header->of),
                                       static_cast<int>(steps), static_cast<int>(header->every)) >
                spread::kEnvelopeStoreBytes) {
            problem = spread::EnvelopeFitProblem(static_cast<std::uint64_t>(header->of),
                                                 static_cast<int>(steps),
                                                 static_cast<int>(header->every));
            return false;
        }
        if (!first_) {
            first_ = header;
            store_.emplace(kMaxSteps, static_cast<int>(header->every));
        }
        steps_ = steps;
        if (total_ + header->flights > header->of) {
            problem = "the parts hold more than the " + std::to_string(header->of) + " flights";
            return false;
        }
        if (header->flights > 0) {
            for (const auto& [low, high] : ranges_) {
                if (header->firstLine <= high && low <= header->lastLine) {
                    problem = "this part's lines overlap another part's (a part given twice?)";
                    return false;
                }
            }
            ranges_.emplace_back(header->firstLine, header->lastLine);
        }
        current_ = *header;
        inPart_ = true;
        flights_ = 0;
        lastLine_ = 0;
        return true;
    }

    bool End(std::string& problem) {
        if (!inPart_) {
            problem = "\"# end of part\" without a part";
            return false;
        }
        if (flights_ != current_.flights) {
            problem = "the part holds " + std::to_string(flights_) + " flights, its header says " +
                      std::to_string(current_.flights);
            return false;
        }
        inPart_ = false;
        total_ += flights_;
        if (total_ > first_->of) {
            problem = "the parts hold more than the " + std::to_string(first_->of) + " flights";
            return false;
        }
        return true;
    }

    bool Row(std::string_view row, std::string& problem) {
        const std::size_t comma = row.find(',');
        long long line = 0;
        const char* end = row.data() + (comma == std::string_view::npos ? row.size() : comma);
        if (std::from_chars(row.data(), end, line).ptr != end) {
            problem = "expected LINE,time_s and the eight quantities";
            return false;
        }
        // The header bounds what the rows may hold, so that the store keeps to its budget.
        const std::string_view rest =
            comma == std::string_view::npos ? std::string_view{} : row.substr(comma + 1);
        long long second = -1;
        const auto [at, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), second);
        if (ec != std::errc{} || at == rest.data() + rest.size() || *at != ',' || second < 0 ||
            second > current_.steps) {
            problem = "time_s is not a second from 0 to the part's last";
            return false;
        }
        // A part holds only the seconds it reports; any other row was not written by --part.
        if (second % current_.every != 0) {
            problem = "time_s " + std::to_string(second) +
                      " is not a second the part reports (every " + std::to_string(current_.every) +
                      " s)";
            return false;
        }
        if (line != lastLine_) {
            if (line < current_.firstLine || line > current_.lastLine || line < lastLine_) {
                problem = "the row's line is not within its part's lines, in order";
                return false;
            }
            if (second != 0) {
                problem = "a flight's rows do not begin at its launch, second 0";
                return false;
            }
            if (++flights_ > current_.flights) {
                problem = "the part holds more flights than its header says";
                return false;
            }
            lastLine_ = line;
        }
        return store_->AddCsvRow(row, problem);
    }

    std::optional<PartHeader> first_;
    std::optional<Envelope> store_;
    std::vector<std::pair<long long, long long>> ranges_;
    long long steps_ = 0;  // the largest of the parts'
    PartHeader current_;
    bool inPart_ = false;
    long long flights_ = 0;  // in the current part
    long long lastLine_ = 0;
    long long total_ = 0;
};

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
    if (options.fromParts) return JoinParts();
    CheckedInput in;
    if (!in.Start()) return 1;
    const std::uint64_t most = options.part.value_or(spread::kEnvelopeMaxFlights);
    ReadFlights read = ReadAll(in, options.firstLine, most);
    if (read.tooMany) {
        Complain(options.part ? "more flights than the " + std::to_string(most) + " of --part"
                              : spread::EnvelopeFitProblem(most + 1, read.steps, std::nullopt));
        return 1;
    }
    const std::uint64_t flights = options.part.value_or(read.flights.size());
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
    if (line.has("--every") && !every) return Usage(spread::EveryProblem());
    const std::optional<std::uint64_t> part =
        Count(line, "--part", std::uint64_t{1}, spread::kEnvelopeMaxFlights);
    if (line.has("--part") && !part) {
        return Usage("--part takes the flights of the whole envelope, a whole number from 1 to " +
                     std::to_string(spread::kEnvelopeMaxFlights));
    }
    const bool fromParts = line.has("--from-parts");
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
