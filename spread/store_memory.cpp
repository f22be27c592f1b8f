/*
 * Hands out 64-byte-aligned room by bumping an atomic offset through one anonymous mapping, and
 * falls back to aligned heap blocks once the mapping is exhausted or was never made. Deallocate
 * tells the two apart by address, so room from the mapping is only released when the destructor
 * unmaps it whole.
 */
#include "store_memory.h"

#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace korvella::spread {

namespace {

constexpr std::size_t kAlignment = 64;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

constexpr std::size_t RoundUp(std::size_t bytes, std::size_t to) {
    return (bytes + to - 1) / to * to;
}

}  // namespace

StoreMemory::StoreMemory(std::size_t bytes) {
#if defined(__linux__)
    if (bytes == 0) return;
    // Rounded up to whole 2 MiB huge pages: asking for 3 MiB maps 4 MiB.
    const std::size_t size = RoundUp(bytes, kHugePage);
    void* const mapped =
        mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return;
    base_ = static_cast<std::byte*>(mapped);
    size_ = size;
    // Both are hints: where huge pages or populating are not to be had, the pages come one by
    // one on first write, as from the heap.
    (void)madvise(mapped, size, MADV_HUGEPAGE);
#if defined(MADV_POPULATE_WRITE)
    (void)madvise(mapped, size, MADV_POPULATE_WRITE);
#endif
#else
    (void)bytes;
#endif
}

StoreMemory::~StoreMemory() {
#if defined(__linux__)
    if (base_ != nullptr) (void)munmap(base_, size_);
#endif
}

bool StoreMemory::Holds(const void* at) const {
    const auto* byte = static_cast<const std::byte*>(at);
    return base_ != nullptr && byte >= base_ && byte < base_ + size_;
}

void* StoreMemory::Allocate(std::size_t bytes) {
    // Even zero bytes take one 64-byte slot, so each mapped block has its own address.
    const std::size_t room = RoundUp(bytes == 0 ? 1 : bytes, kAlignment);
    if (base_ != nullptr && room <= size_) {
        std::size_t used = used_.load(std::memory_order_relaxed);
        while (used <= size_ - room) {
            if (used_.compare_exchange_weak(used, used + room, std::memory_order_relaxed)) {
                return base_ + used;
            }
        }
    }
    return ::operator new (bytes, std::align_val_t{kAlignment});
}

void StoreMemory::Deallocate(void* at, std::size_t /*bytes*/) noexcept {
    // Mapped room is never reused; it goes back to the system with the mapping.
    if (Holds(at)) return;
    ::operator delete (at, std::align_val_t{kAlignment});
}

}  // namespace korvella::spread
