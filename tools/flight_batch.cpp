#include "flight_batch.h"

#include <array>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "flight_csv.h"
#include "flight_record.h"
#include "readers.h"

namespace korvella::batch {

namespace {

void AppendWhole(std::string& out, long long value) {
    std::array<char, 24> buf;
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    out.append(buf.data(), end);
}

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

std::optional<int> ParseSteps(std::string_view text) {
    int steps = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), steps);
    if (ec != std::errc{} || end != text.data() + text.size() || steps < 0 || steps > kMaxSteps) {
        return std::nullopt;
    }
    return steps;
}

SummarizedFlight FlySummary(const FlightRequest& request) {
    std::optional<SummaryBuilder> summary;
    const FlightEnd end = Fly(
        request, [&](const FlightSample& second) { summary->Add(second); },
        [&](const FlightSample& launch) { summary.emplace(launch); });
    return {summary->summary(), end};
}

FlightEnd FlyCsv(const FlightRequest& request, std::string& out, std::string_view rowPrefix) {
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
    if (std::isfinite(value)) AppendExactNumber(out, value);
}

}  // namespace

void AppendSummaryRow(std::string& out, const LaunchInputs& in, const SummarizedFlight& flight) {
    for (const LaunchInput& input : kLaunchInputs) {
        AppendSummaryNumber(out, in.*input.member);
        out += ',';
    }
    const FlightSummary& s = flight.summary;
    AppendWhole(out, s.seconds);
    out += ',';
    out += StopName(flight.end.refusedBy);
    out += ',';
    AppendSummaryNumber(out, s.peak_altitude_m);
    out += ',';
    AppendWhole(out, s.peak_time_s);
    out += ',';
    if (s.landing_time_s) AppendWhole(out, *s.landing_time_s);
    out += ',';
    if (s.landing_distance_m) AppendSummaryNumber(out, *s.landing_distance_m);
    out += ',';
    AppendSummaryNumber(out, s.final_altitude_m);
    out += ',';
    AppendSummaryNumber(out, s.final_distance_m);
    out += ',';
    AppendSummaryNumber(out, s.final_volume_l);
    out += '\n';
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
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view content = TrimBlanks(line);
    if (content.empty() || content.front() == '#') return {};

    std::array<std::string_view, 1 + kLaunchInputs.size()> fields;
    std::size_t count = 0;
    std::size_t start = 0;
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
        parsed.problem = "expected STEPS and six launch values, 7 comma-separated fields, found ";
        AppendWhole(parsed.problem, static_cast<long long>(count));
        return parsed;
    }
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

std::size_t BatchWindow(int workers) {
    return 2 * static_cast<std::size_t>(workers < 1 ? 1 : workers);
}

namespace {

// A flight's output on its way to the writer, with the bytes it counts against the budget: a
// CSV piece counts the room reserved for it, whether or not its rows filled it.
struct Piece {
    std::string text;
    std::size_t counted = 0;
};

// One line on its way through the batch. A bad line travels too, already done, so that its
// message comes out in input order with everything else.
struct Job {
    long long line = 0;
    FlightRequest request;
    std::deque<Piece> pieces;
    std::size_t held = 0;  // counted bytes of this job not yet written
    std::string err;
    bool done = false;
};

// The longest CSV row with its line number is under 260 bytes (nine numbers of at most 24
// characters); a piece takes no further row once less than this is left, so that it never
// outgrows the room reserved for it.
constexpr std::size_t kRowRoom = 512;

// The flights behind the one being written leave this much of the budget to it, so that it
// can always go on while they wait.
constexpr std::size_t kFrontRoom = 2 * kPieceBytes;
static_assert(kHeldOutputBytes > 2 * kFrontRoom);

// The window of lines between the reader and the writer, and the budget of output bytes they
// share. Job references stay valid while workers fill them: a deque keeps its elements in place
// when the ends change.
class Window {
  public:
    Window(std::size_t capacity, const BatchOptions& options)
        : capacity_(capacity), options_(options) {}

    // Reader: false when the output was lost and nothing more is wanted.
    bool Push(Job job) {
        std::unique_lock lock(mutex_);
        roomFree_.wait(lock, [&] { return jobs_.size() < capacity_ || lost_; });
        if (lost_) return false;
        const bool ready = job.done;
        jobs_.push_back(std::move(job));
        if (ready) {
            writerWake_.notify_one();
        } else {
            workReady_.notify_one();
        }
        return true;
    }

    void EndOfInput() {
        const std::lock_guard lock(mutex_);
        inputEnded_ = true;
        workReady_.notify_all();
        writerWake_.notify_all();
    }

    void Work() {
        std::unique_lock lock(mutex_);
        while (true) {
            workReady_.wait(lock, [&] {
                SkipDone();
                return HasWork() || inputEnded_ || lost_;
            });
            if (lost_ || !HasWork()) return;
            Job& job = jobs_[nextToStart_++];
            lock.unlock();
            FlyJob(job);
            lock.lock();
        }
    }

    // Writer: writes the front job's pieces as they come, and moves on to the next job once the
    // front one is done, until the input is used up or the output is lost.
    void Write(const BatchIo& io, bool& outputLost) {
        std::unique_lock lock(mutex_);
        while (true) {
            writerWake_.wait(lock, [&] {
                if (jobs_.empty()) return inputEnded_;
                return !jobs_.front().pieces.empty() || jobs_.front().done;
            });
            if (jobs_.empty()) return;
            Job& job = jobs_.front();
            if (!job.pieces.empty()) {
                std::deque<Piece> pieces;
                pieces.swap(job.pieces);
                lock.unlock();
                bool written = true;
                std::size_t counted = 0;
                for (const Piece& piece : pieces) {
                    if (written && !piece.text.empty()) written = io.writeOut(piece.text);
                    counted += piece.counted;
                }
                // The bytes are given back only once they are freed.
                pieces.clear();
                lock.lock();
                Release(job, counted);
                if (!written) {
                    LoseOutput();
                    outputLost = true;
                    return;
                }
                continue;
            }
            std::string err = std::move(job.err);
            jobs_.pop_front();
            // A bad line can leave before any worker has stepped past it.
            if (nextToStart_ > 0) --nextToStart_;
            roomFree_.notify_one();
            // The next job is now the front one, and its worker may be waiting with the others.
            budgetFree_.notify_all();
            lock.unlock();
            if (!err.empty()) io.writeErr(err);
            lock.lock();
        }
    }

  private:
    bool HasWork() const { return nextToStart_ < jobs_.size(); }

    // Lines that are done on arrival (bad lines) are no work.
    void SkipDone() {
        while (nextToStart_ < jobs_.size() && jobs_[nextToStart_].done) ++nextToStart_;
    }

    bool IsFront(const Job& job) const { return &job == &jobs_.front(); }

    // The front job may use the whole budget, and may always go on while it holds nothing:
    // only then can it not be stuck behind the others. The others leave it kFrontRoom.
    bool Fits(const Job& job, std::size_t bytes) const {
        if (IsFront(job)) return job.held == 0 || held_ + bytes <= kHeldOutputBytes;
        return held_ + bytes <= kHeldOutputBytes - kFrontRoom;
    }

    // Waits until `bytes` more fit and counts them for `job`; false when the output was lost.
    // The front job's worker waits apart, so that the writer's frequent releases wake it alone.
    bool Reserve(Job& job, std::size_t bytes) {
        std::unique_lock lock(mutex_);
        while (!lost_ && !Fits(job, bytes)) {
            if (IsFront(job)) {
                frontRoom_.wait(lock);
            } else {
                budgetFree_.wait(lock);
            }
        }
        if (lost_) return false;
        held_ += bytes;
        job.held += bytes;
        return true;
    }

    void Release(Job& job, std::size_t bytes) {
        held_ -= bytes;
        job.held -= bytes;
        frontRoom_.notify_all();
        // Others wait for a piece's room at most; one released piece makes room for one.
        for (std::size_t freed = 0; freed < bytes; freed += kPieceBytes) budgetFree_.notify_one();
    }

    void Hand(Job& job, std::string text, std::size_t counted) {
        const std::lock_guard lock(mutex_);
        job.pieces.push_back({std::move(text), counted});
        if (IsFront(job)) writerWake_.notify_one();
    }

    void Finish(Job& job, std::string err) {
        const std::lock_guard lock(mutex_);
        job.err = std::move(err);
        job.done = true;
        if (IsFront(job)) writerWake_.notify_one();
    }

    void LoseOutput() {
        lost_ = true;
        roomFree_.notify_all();
        workReady_.notify_all();
        budgetFree_.notify_all();
        frontRoom_.notify_all();
    }

    void FlyJob(Job& job) {
        std::string prefix;
        AppendWhole(prefix, job.line);
        prefix += ',';
        FlightEnd end;
        if (options_.output == BatchOutput::kCsv) {
            std::string piece;
            bool reserved = false;
            bool lost = false;
            end = batch::Fly(job.request, [&](const FlightSample& second) {
                if (!reserved) {
                    if (!Reserve(job, kPieceBytes)) {
                        lost = true;
                        return false;
                    }
                    reserved = true;
                    piece.reserve(kPieceBytes);
                }
                piece += prefix;
                AppendCsvRow(piece, second);
                if (piece.size() + kRowRoom > kPieceBytes) {
                    Hand(job, std::exchange(piece, {}), kPieceBytes);
                    reserved = false;
                }
                return true;
            });
            if (lost) return;
            if (reserved) Hand(job, std::move(piece), kPieceBytes);
        } else {
            const SummarizedFlight flight = FlySummary(job.request);
            std::string out = prefix;
            AppendSummaryRow(out, job.request.inputs, flight);
            if (!Reserve(job, out.capacity())) return;
            const std::size_t counted = out.capacity();
            Hand(job, std::move(out), counted);
            end = flight.end;
        }
        std::string err;
        if (end.refusedBy)
            err = "line " + prefix.substr(0, prefix.size() - 1) + ": " + StopMessage(end);
        Finish(job, std::move(err));
    }

    const std::size_t capacity_;
    const BatchOptions& options_;
    std::mutex mutex_;
    std::condition_variable workReady_;
    std::condition_variable writerWake_;
    std::condition_variable roomFree_;
    std::condition_variable budgetFree_;
    std::condition_variable frontRoom_;
    std::deque<Job> jobs_;
    std::size_t nextToStart_ = 0;
    std::size_t held_ = 0;
    bool inputEnded_ = false;
    bool lost_ = false;
};

}  // namespace

BatchResult RunBatch(const BatchOptions& options, const BatchIo& io) {
    BatchResult result;
    if (options.header) {
        std::string header = "line,";
        header += options.output == BatchOutput::kCsv ? kCsvHeader : kSummaryHeader;
        if (!io.writeOut(header)) {
            result.outputLost = true;
            return result;
        }
    }

    Window window(BatchWindow(options.workers), options);
    {
        const int workers = options.workers < 1 ? 1 : options.workers;
        std::vector<std::jthread> threads;
        threads.reserve(static_cast<std::size_t>(workers) + 1);
        for (int i = 0; i < workers; ++i) threads.emplace_back([&window] { window.Work(); });
        threads.emplace_back([&] { window.Write(io, result.outputLost); });

        std::string text;
        for (long long line = options.firstLine; io.readLine(text); ++line) {
            BatchLine parsed = ParseBatchLine(text);
            if (parsed.kind == BatchLine::Kind::kSkip) continue;
            Job job;
            job.line = line;
            job.request = parsed.request;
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
            if (!window.Push(std::move(job))) break;
        }
        window.EndOfInput();
    }
    return result;
}

}  // namespace korvella::batch
