#include "spread_run.h"

#include <charconv>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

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

}  // namespace

FlightRequest SampleFlight(const flightlog::SampleRequest& sample, std::uint64_t index) {
    std::string line;
    flightlog::AppendSampleLine(line, sample, index);
    line.pop_back();
    return flightlog::ParseBatchLine(line).request;
}

SpreadResult RunSpread(const SpreadRequest& request, const std::atomic<bool>& cancel,
                       const SpreadProgress& progress) {
    SpreadResult result;
    const int steps = request.sample.flight.steps;
    const std::optional<int> every =
        request.every ? request.every : SmallestEvery(request.flights, steps);
    if (every) {
        result.envelope = std::make_unique<Envelope>(steps, *every);
        result.envelope->Reserve(request.flights);
    }
    const Envelope* envelope = result.envelope.get();

    result.summaryLines = "line,";
    result.summaryLines += flightlog::kSummaryHeader;

    // A flight's values wait here between its worker and its turn with the writer.
    std::mutex waitingMutex;
    std::map<long long, Flown> waiting;

    const auto fly = [&](flightlog::OrderedPool& pool, flightlog::Job& job) {
        Flown flown;
        flown.inputs = job.request.inputs;
        if (envelope) flown.reported = envelope->StartFlight();
        std::optional<SummaryBuilder> summary;
        const auto keep = [&](const FlightSample& sample) {
            if (envelope) envelope->Keep(flown.reported, sample);
        };
        flown.flight.end = FlyFlight(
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
            });
        flown.flight.summary = summary->summary();
        std::string line;
        std::array<char, 24> buf;
        const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), job.line);
        line.append(buf.data(), end);
        line += ',';
        AppendSummaryRow(line, flown.inputs, flown.flight);
        {
            const std::lock_guard lock(waitingMutex);
            waiting.emplace(job.line, std::move(flown));
        }
        const std::size_t counted = line.capacity();
        if (!pool.Reserve(job, counted)) return;
        pool.Hand(job, std::move(line), counted);
        pool.Finish(job, {});
    };

    flightlog::BatchIo io;
    io.writeErr = [](std::string_view) {};
    io.writeOut = [&](std::string_view text) {
        if (cancel.load(std::memory_order_relaxed)) {
            result.cancelled = true;
            return false;
        }
        long long line = 0;
        std::from_chars(text.data(), text.data() + text.size(), line);
        Flown flown;
        {
            const std::lock_guard lock(waitingMutex);
            auto node = waiting.extract(line);
            flown = std::move(node.mapped());
        }
        result.summaryLines += text;
        result.table.Add(flown.inputs, flown.flight);
        if (result.envelope) result.envelope->Add(std::move(flown.reported));
        ++result.flown;
        if (progress) progress(result.flown);
        return true;
    };

    const int workers = request.workers < 1 ? 1 : request.workers;
    flightlog::OrderedPool pool(flightlog::LinesReadAhead(workers), fly);
    bool lost = false;
    {
        std::vector<std::jthread> threads;
        threads.reserve(static_cast<std::size_t>(workers) + 1);
        for (int i = 0; i < workers; ++i) threads.emplace_back([&pool] { pool.Work(); });
        threads.emplace_back([&] { pool.Write(io, lost); });
        for (std::uint64_t index = 0; index < request.flights; ++index) {
            if (cancel.load(std::memory_order_relaxed)) break;
            flightlog::Job job;
            job.line = static_cast<long long>(index) + 1;
            job.request = SampleFlight(request.sample, index);
            if (!pool.Push(std::move(job))) break;
        }
        pool.EndOfInput();
    }
    if (result.flown < request.flights) result.cancelled = true;
    return result;
}

void FlyEnvelope(std::deque<NumberedFlight>& flights, Envelope& envelope, int workers,
                 const std::function<void(std::string_view message)>& stopped) {
    // A flight's values wait here between its worker and its turn with the writer.
    std::mutex waitingMutex;
    std::map<long long, EnvelopeFlight> waiting;
    const Envelope& shared = envelope;  // workers only read its steps and K

    const auto fly = [&](flightlog::OrderedPool& pool, flightlog::Job& job) {
        EnvelopeFlight kept = shared.StartFlight();
        const FlightEnd end = FlyFlight(
            job.request.inputs, job.request.steps,
            [&](const FlightState& state, double vh) {
                shared.Keep(kept, SampleAfterStep(state, vh));
            },
            [&](const FlightState& state) { shared.Keep(kept, LaunchSample(state)); });
        std::string number;
        std::array<char, 24> buf;
        const auto [last, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), job.line);
        number.append(buf.data(), last);
        {
            const std::lock_guard lock(waitingMutex);
            waiting.emplace(job.line, std::move(kept));
        }
        std::string err;
        if (end.refusedBy) err = "line " + number + ": " + flightlog::StopMessage(end);
        const std::size_t counted = number.capacity();
        if (!pool.Reserve(job, counted)) return;
        pool.Hand(job, std::move(number), counted);
        pool.Finish(job, std::move(err));
    };

    flightlog::BatchIo io;
    io.writeErr = [&](std::string_view message) {
        if (stopped) stopped(message);
    };
    io.writeOut = [&](std::string_view text) {
        long long line = 0;
        std::from_chars(text.data(), text.data() + text.size(), line);
        EnvelopeFlight kept;
        {
            const std::lock_guard lock(waitingMutex);
            auto node = waiting.extract(line);
            kept = std::move(node.mapped());
        }
        envelope.Add(std::move(kept));
        return true;
    };

    envelope.Reserve(envelope.flights() + flights.size());
    const int threads = workers < 1 ? 1 : workers;
    flightlog::OrderedPool pool(flightlog::LinesReadAhead(threads), fly);
    bool lost = false;
    {
        std::vector<std::jthread> running;
        running.reserve(static_cast<std::size_t>(threads) + 1);
        for (int i = 0; i < threads; ++i) running.emplace_back([&pool] { pool.Work(); });
        running.emplace_back([&] { pool.Write(io, lost); });
        while (!flights.empty()) {
            flightlog::Job job;
            job.line = flights.front().line;
            job.request = flights.front().request;
            flights.pop_front();
            if (!pool.Push(std::move(job))) break;
        }
        pool.EndOfInput();
    }
}

}  // namespace korvella::spread
