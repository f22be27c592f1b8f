// The batch's worker pool: lines go in at one end in input order, workers fly them in any order
// and at once, and their output comes out at the other end strictly in input order. It is
// bounded twice: at most so many lines are read ahead of the one being written, and the output
// held back for its turn stays within a fixed number of bytes however many workers there are.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

#include "flight_batch.h"
#include "flight_record.h"

namespace korvella::design {

// At most this many lines are read ahead of the one being written, so that a long input is
// never read whole.
constexpr std::size_t LinesReadAhead(int workers) {
    return 2 * static_cast<std::size_t>(workers < 1 ? 1 : workers);
}

// Output held between the workers and the writer, in bytes, at any number of workers. The
// flight whose turn it is streams through in pieces; the flights behind it fill theirs only
// while the total stays within this, and then wait for the writer. A whole flight's CSV is
// about 5 MB, so at -j 2 nobody ever waits, while -j 256 no longer means gigabytes.
inline constexpr std::size_t kHeldOutputBytes = std::size_t{32} << 20;
// A flight's CSV rows go to the writer in pieces of at most this many bytes.
inline constexpr std::size_t kPieceBytes = std::size_t{64} << 10;

// The flights behind the one being written leave this much of the budget to it, so that it
// can always go on while they wait.
inline constexpr std::size_t kFrontRoom = 2 * kPieceBytes;
static_assert(kHeldOutputBytes > 2 * kFrontRoom);

// A job's output on its way to the writer, with the bytes it counts against the budget: a CSV
// piece counts the room reserved for it, whether or not its rows filled it.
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

// The lines between the reader and the writer, and the budget of output bytes they share. Job
// references stay valid while workers fill them: a deque keeps its elements in place when the
// ends change.
class OrderedPool {
  public:
    // `fly` does a job's work on a worker thread: it reserves room, hands its output over in
    // pieces and finishes the job, or returns early once Reserve says the output was lost.
    using FlyJob = std::function<void(OrderedPool& pool, Job& job)>;

    OrderedPool(std::size_t capacity, FlyJob fly) : capacity_(capacity), fly_(std::move(fly)) {}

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
            fly_(*this, job);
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

    // Worker: a piece of the job's output, counting `counted` bytes reserved for it.
    void Hand(Job& job, std::string text, std::size_t counted) {
        const std::lock_guard lock(mutex_);
        job.pieces.push_back({std::move(text), counted});
        if (IsFront(job)) writerWake_.notify_one();
    }

    // Worker: the job is done; `err` is its diagnostic, written after its output.
    void Finish(Job& job, std::string err) {
        const std::lock_guard lock(mutex_);
        job.err = std::move(err);
        job.done = true;
        if (IsFront(job)) writerWake_.notify_one();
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

    void Release(Job& job, std::size_t bytes) {
        held_ -= bytes;
        job.held -= bytes;
        frontRoom_.notify_all();
        // Others wait for a piece's room at most; one released piece makes room for one.
        for (std::size_t freed = 0; freed < bytes; freed += kPieceBytes) budgetFree_.notify_one();
    }

    void LoseOutput() {
        lost_ = true;
        roomFree_.notify_all();
        workReady_.notify_all();
        budgetFree_.notify_all();
        frontRoom_.notify_all();
    }

    const std::size_t capacity_;
    const FlyJob fly_;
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

// One flight's CSV rows, each after its line number, handed to the pool in pieces as they come,
// as --batch --csv and --envelope --part write them: a piece's room is reserved before its first
// row, and a piece goes on once another row might not fit in it.
class PooledCsvRows {
  public:
    PooledCsvRows(OrderedPool& pool, Job& job);
    // The second's row; false once the pool is shutting down, when the flight should stop.
    bool Add(const FlightSample& sample);
    // Hands on what is left; false when the rows were lost to a shutdown.
    bool Flush();

  private:
    OrderedPool& pool_;
    Job& job_;
    std::string prefix_;
    std::string piece_;
    bool reserved_ = false;
    bool lost_ = false;
};

}  // namespace korvella::design
