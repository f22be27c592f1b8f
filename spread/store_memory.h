// The envelope's store in one mapping, made ready at once. A store of a thousand whole flights
// is 128 MiB of values written once and read at the end; taken as a thousand heap blocks, each
// 4 KiB page is faulted in on its first write, which on a virtual machine costs more than the
// values' whole computation of percentiles. One mapping, asked for in huge pages and populated
// in one call, is ready in a few milliseconds instead. Flights take their values' room from it
// in turn, from any thread; room given back is kept until the mapping goes, with the store.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace korvella::spread {

class StoreMemory {
  public:
    // Maps `bytes` (none where the system refuses: every request then goes to the heap).
    explicit StoreMemory(std::size_t bytes);
    ~StoreMemory();
    StoreMemory(const StoreMemory&) = delete;
    StoreMemory& operator=(const StoreMemory&) = delete;

    // Room for `bytes`, 64-byte aligned so that a second's eight values share one cache line;
    // from the heap once the mapping is used up.
    void* Allocate(std::size_t bytes);
    void Deallocate(void* at, std::size_t bytes) noexcept;

  private:
    bool Holds(const void* at) const;

    std::byte* base_ = nullptr;
    std::size_t size_ = 0;
    std::atomic<std::size_t> used_{0};
};

// A vector's allocator drawing on a StoreMemory, or on the heap when it has none. It moves with
// the values it gave (a moved or swapped vector keeps its memory's owner), and a copy of a vector
// lives on the heap, so that only the store that owns the StoreMemory holds values in it.
template <typename T>
struct StoreAllocator {
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    StoreMemory* memory = nullptr;

    StoreAllocator() = default;
    explicit StoreAllocator(StoreMemory* from) : memory(from) {}
    template <typename U>
    StoreAllocator(const StoreAllocator<U>& other) : memory(other.memory) {}

    T* allocate(std::size_t n) {
        return static_cast<T*>(memory != nullptr ? memory->Allocate(n * sizeof(T))
                                                 : ::operator new(n * sizeof(T)));
    }
    void deallocate(T* at, std::size_t n) noexcept {
        if (memory != nullptr) {
            memory->Deallocate(at, n * sizeof(T));
        } else {
            ::operator delete(at);
        }
    }
    StoreAllocator select_on_container_copy_construction() const { return {}; }
    template <typename U>
    bool operator==(const StoreAllocator<U>& other) const {
        return memory == other.memory;
    }
};

}  // namespace korvella::spread
