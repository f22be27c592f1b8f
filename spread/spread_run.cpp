#include "spread_run.h"

#include <charconv>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "flight_csv.h"
#include "fly_flight.h"
#include "ordered_pool.h"

namespace korvella::spread {

// A flight's bookkeeping as the store's budget counts it: its record, the allocator's header on
// its values, and its line while it waits to be flown.
static_assert(sizeof(EnvelopeFlight) + 2 * sizeof(void*) + sizeof(NumberedFlight) <=
              kEnvelopeFlightBytes);

namespace {

struct Flown {
    LaunchInputs inputs;
    SummarizedFlight flight;
    EnvelopeFlight reported;  // the values at the envelope's seconds
};

std::string LineNumber(long long line) {
    std::string text;
    AppendWhole(text, line);
    return text;
}

// What a worker makes of one flight: the value the writer takes, the text after the line's
// number on its line of output, and what the error stream hears of it (empty: nothing).
template <typename Value>
struct FlownJob {
    Value value;
    std::string row;
    std::string err;
};

// Flies the jobs `next` gives on `workers` threads of the batch's pool; `fly` makes each
// flight's FlownJob on a worker, and `take` gets its value and its line ("LINE" then the row)
// in line order on the writer thread, whatever order the flights finish in. False from `take`
// stops the run; `stopped` hears the errors in line order.
template <typename Value, typename Next, typename Fly, typename Take>
void FlyInLineOrder(int workers, Next&& next, Fly&& fly, Take&& take,
                    const std::function<void(std::string_view message)>& stopped) {
    // A flight's value waits here between its worker and its turn with the writer, which finds
    // it by the number its line begins with.
    std::mutex waitingMutex;
    std::map<long long, Value> waiting;

    const auto flyJob = [&](design::OrderedPool& pool, design::Job& job) {
        FlownJob<Value> flown = fly(job);
        std::string line = LineNumber(job.line) + flown.row;
        {
            const std::lock_guard lock(waitingMutex);
            waiting.emplace(job.line, std::move(flown.value));
        }
        const std::size_t counted = line.capacity();
        if (!pool.Reserve(job, counted)) return;
        pool.Hand(job, std::move(line), counted);
        pool.Finish(job, std::move(flown.err));
    };

    design::BatchIo io;
    io.writeErr = [&](std::string_view message) {
        if (stopped) stopped(message);
    };
    io.writeOut = [&](std::string_view text) {
        long long line = 0;
        std::from_chars(text.data(), text.data() + text.size(), line);
        Value value;
        {
            const std::lock_guard lock(waitingMutex);
            auto node = waiting.extract(line);
            value = std::move(node.mapped());
        }
        return take(std::move(value), text);
    };

    const int threads = workers < 1 ? 1 : workers;
    design::OrderedPool pool(design::LinesReadAhead(threads), flyJob);
    bool lost = false;
    std::vector<std::jthread> running;
    running.reserve(static_cast<std::size_t>(threads) + 1);
    for (int i = 0; i < threads; ++i) running.emplace_back([&pool] { pool.Work(); });
    running.emplace_back([&] { pool.Write(io, lost); });
    design::Job job;
    while (next(job)) {
        if (!pool.Push(std::move(job))) break;
        job = {};
    }
    pool.EndOfInput();
}

}  // namespace

FlightRequest SampleFlight(const design::SampleRequest& sample, std::uint64_t index) {
    std::string line;
    design::AppendSampleLine(line, sample, index);
    line.pop_back();
    return design::ParseBatchLine(line).request;
}

SpreadResult RunSpread(const SpreadRequest& request, const std::atomic<bool>& cancel,
                       const SpreadProgress& progress) {
    SpreadResult result;
    const int steps = request.sample.flight.steps;
    const std::optional<int> every =
        request.every ? request.every : SmallestEvery(request.flights, steps);
    if (every) {
        result.envelope = std::make_unique<Envelope>(steps, *every, request.toLanding);
        result.envelope->Reserve(request.flights);
    }
    const Envelope* envelope = result.envelope.get();

    result.summaryLines = "line,";
    result.summaryLines += design::kSummaryHeader;

    const auto fly = [envelope](const design::Job& job) {
        FlownJob<Flown> flown;
        flown.value.inputs = job.request.inputs;
        if (envelope) flown.value.reported = envelope->StartFlight();
        std::optional<SummaryBuilder> summary;
        std::optional<LandingCut> cut;
        const auto keep = [&](const FlightSample& sample) {
            if (!envelope) return;
            const auto pass = [&](const FlightSample& kept) {
                envelope->Keep(flown.value.reported, kept);
                return true;
            };
            if (cut) {
                cut->Add(sample, pass);
            } else {
                pass(sample);
            }
        };
        flown.value.flight.end = FlyFlight(
            job.request.inputs, job.request.steps,
            [&](const FlightState& state, double vh) {
                const FlightSample sample = SampleAfterStep(state, vh);
                summary->Add(sample);
                keep(sample);
            },
            [&](const FlightState& state) {
                const FlightSample launch = LaunchSample(state);
                summary.emplace(launch);
                keep(launch);
                if (envelope && envelope->toLanding()) cut.emplace(*envelope, launch);
            });
        flown.value.flight.summary = summary->summary();
        flown.row = ",";
        AppendSummaryRow(flown.row, flown.value.inputs, flown.value.flight);
        return flown;
    };
    const auto take = [&](Flown flown, std::string_view line) {
        if (cancel.load(std::memory_order_relaxed)) return false;
        result.summaryLines += line;
        result.table.Add(flown.inputs, flown.flight);
        if (result.envelope) result.envelope->Add(std::move(flown.reported));
        ++result.flown;
        if (progress) progress(result.flown);
        return true;
    };
    std::uint64_t index = 0;
    const auto next = [&](design::Job& job) {
        if (index >= request.flights || cancel.load(std::memory_order_relaxed)) return false;
        job.line = static_cast<long long>(index) + 1;
        job.request = SampleFlight(request.sample, index);
        ++index;
        return true;
    };
    FlyInLineOrder<Flown>(request.workers, next, fly, take, {});
    if (result.flown < request.flights) result.cancelled = true;
    return result;
}

void FlyEnvelope(std::deque<NumberedFlight>& flights, Envelope& envelope, int workers,
                 const std::function<void(std::string_view message)>& stopped,
                 const std::atomic<bool>* cancel) {
    const auto cancelled = [cancel] {
        return cancel != nullptr && cancel->load(std::memory_order_relaxed);
    };
    const Envelope& shared = envelope;  // workers only read its steps and K
    const auto fly = [&shared](const design::Job& job) {
        FlownJob<EnvelopeFlight> flown{.value = shared.StartFlight(), .row = {}, .err = {}};
        std::optional<LandingCut> cut;
        const auto pass = [&](const FlightSample& sample) {
            shared.Keep(flown.value, sample);
            return true;
        };
        const FlightEnd end = FlyFlight(
            job.request.inputs, job.request.steps,
            [&](const FlightState& state, double vh) {
                const FlightSample sample = SampleAfterStep(state, vh);
                if (cut) {
                    cut->Add(sample, pass);
                } else {
                    pass(sample);
                }
            },
            [&](const FlightState& state) {
                const FlightSample launch = LaunchSample(state);
                pass(launch);
                if (shared.toLanding()) cut.emplace(shared, launch);
            });
        if (end.refusedBy) {
            flown.err = "line " + LineNumber(job.line) + ": " + design::StopMessage(end);
        }
        return flown;
    };
    const auto take = [&envelope, &cancelled](EnvelopeFlight kept, std::string_view) {
        if (cancelled()) return false;
        envelope.Add(std::move(kept));
        return true;
    };
    const auto next = [&flights, &cancelled](design::Job& job) {
        if (flights.empty() || cancelled()) return false;
        job.line = flights.front().line;
        job.request = flights.front().request;
        flights.pop_front();
        return true;
    };
    envelope.Reserve(envelope.flights() + flights.size());
    FlyInLineOrder<EnvelopeFlight>(workers, next, fly, take, stopped);
}

}  // namespace korvella::spread
