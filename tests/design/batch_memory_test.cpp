// How much output a CSV batch holds while its writer lags behind. Every allocation of this test
// program goes through the counting operator new below, so the figure is the heap actually in
// use, not the batch's own idea of it: a batch that keeps whole flights of 5 MB each until their
// turn shows here as a hundred megabytes and more.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <thread>

#include "flight_batch.h"
#include "flight_csv.h"
#include "ordered_pool.h"

namespace {

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

// Room in front of every block for its size, kept at the alignment operator new promises.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* CountedAlloc(std::size_t size) noexcept {
    void* block = std::malloc(size + kHeader);
    if (block == nullptr) return nullptr;
    *static_cast<std::size_t*>(block) = size;
    const std::size_t now = liveBytes.fetch_add(size) + size;
    std::size_t peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
    return static_cast<char*>(block) + kHeader;
}

void CountedFree(void* pointer) noexcept {
    if (pointer == nullptr) return;
    void* block = static_cast<char*>(pointer) - kHeader;
    liveBytes.fetch_sub(*static_cast<std::size_t*>(block));
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* p = CountedAlloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = CountedAlloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAlloc(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAlloc(size);
}
void operator delete(void* p) noexcept {
    CountedFree(p);
}
void operator delete[](void* p) noexcept {
    CountedFree(p);
}
void operator delete(void* p, std::size_t) noexcept {
    CountedFree(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    CountedFree(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    CountedFree(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    CountedFree(p);
}

namespace korvella::design {
namespace {

// FNV-1a, fed piece by piece: the same value for the same bytes however they are cut.
struct StreamHash {
    std::uint64_t value = 14695981039346656037ULL;
    void Add(std::string_view text) {
        for (const char c : text) {
            value ^= static_cast<unsigned char>(c);
            value *= 1099511628211ULL;
        }
    }
};

// Many full flights flown by many more workers than cores, into a writer that holds its first
// piece of flight output until the flights behind it have piled up half the budget: whatever
// the batch keeps ahead of its writer is then as large as it will ever be.
TEST(BatchMemory, CsvOutputHeldAheadOfTheWriterStaysWithinTheBudget) {
    constexpr int kFlights = 32;
    constexpr int kWorkers = 16;
    const std::string flight = "32767,0.025,0.00138,20,7,0.25,2";

    // The expected stream, hashed a flight at a time so that it is never held whole.
    StreamHash want;
    std::size_t wantBytes = 0;
    {
        std::string header = "line,";
        header += kCsvHeader;
        want.Add(header);
        wantBytes += header.size();
        const BatchLine parsed = ParseBatchLine(flight);
        for (int line = 1; line <= kFlights; ++line) {
            std::string rows;
            FlyCsv(parsed.request, rows, std::to_string(line) + ",");
            want.Add(rows);
            wantBytes += rows.size();
        }
    }

    StreamHash got;
    std::size_t gotBytes = 0;
    int linesRead = 0;
    bool heldBack = false;
    std::mutex readMutex;
    const BatchIo io{
        .readLine =
            [&](std::string& line) {
                const std::lock_guard lock(readMutex);
                if (linesRead == kFlights) return LineRead::kEnd;
                ++linesRead;
                line = flight;
                return LineRead::kLine;
            },
        .writeOut =
            [&](std::string_view text) {
                // A writer that has fallen behind: the first piece after the header waits for
                // the workers to run ahead. The wait is capped so that a batch that never
                // piles up output cannot hang the test; the figures below still judge it.
                if (!heldBack && gotBytes > 0) {
                    heldBack = true;
                    const std::size_t start = liveBytes.load();
                    for (int i = 0; i < 30000 && liveBytes.load() < start + kHeldOutputBytes / 2;
                         ++i) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                }
                got.Add(text);
                gotBytes += text.size();
                return true;
            },
        .writeErr = [](std::string_view) {},
    };

    const std::size_t before = liveBytes.load();
    peakBytes.store(before);
    const BatchResult result =
        RunBatch({.output = BatchOutput::kCsv, .workers = kWorkers, .header = true}, io);
    const std::size_t peak = peakBytes.load() - before;

    EXPECT_EQ(result.flights, kFlights);
    EXPECT_FALSE(result.outputLost);
    EXPECT_EQ(gotBytes, wantBytes);
    EXPECT_EQ(got.value, want.value) << "the output differs from the flights in input order";
    // Bookkeeping besides the output (threads, the window of lines) is well under a megabyte.
    EXPECT_LE(peak, kHeldOutputBytes + (1u << 20)) << "peak heap in use " << peak << " bytes";
    EXPECT_GT(wantBytes, 4 * kHeldOutputBytes) << "the flights no longer outgrow the budget";
}

}  // namespace
}  // namespace korvella::design
