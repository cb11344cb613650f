#pragma once
/// Memory blocks kept for reuse. A block given back goes onto the free list of
/// its size (in whole pointers, up to `BlockPool::MaxBytes`) and is handed out
/// again; the lists grow from the global operator new and never shrink. Things
/// that steady play makes and destroys over and over (a ball's joint and its
/// simulation record, the life token of every object and component) thus stop
/// touching the system heap once the lists have grown to the working size.
/// Larger blocks go straight to the global operator new.
///
/// A list may also be filled ahead (`reserve`) for things that play makes only
/// later (the joints balls hook on with): the working size is then reached
/// when their owners are made instead of at each new high in play.
///
/// Blocks have the default new alignment. `PoolAllocator<T>` is a standard
/// allocator over the pool (for `std::allocate_shared`); a class routes its own
/// `operator new` / `operator delete` (sized) to `take` / `give`. Main thread
/// only, like everything the engine runs.

#include <array>
#include <cstddef>
#include <new>

namespace engine {

class BlockPool {
  public:
    static constexpr std::size_t MaxBytes = 1024;

    static void* take(std::size_t bytes) {
        if (bytes == 0 || bytes > MaxBytes) return ::operator new(bytes);
        Node*& head = lists()[index(bytes)];
        if (!head) return ::operator new(index(bytes) * sizeof(Node) + sizeof(Node));
        Node* block = head;
        head = block->next;
        --counts()[index(bytes)];
        return block;
    }
    /// `bytes` must be the size the block was taken with.
    static void give(void* block, std::size_t bytes) noexcept {
        if (!block) return;
        if (bytes == 0 || bytes > MaxBytes) {
            ::operator delete(block);
            return;
        }
        Node*& head = lists()[index(bytes)];
        head = ::new (block) Node{head};
        ++counts()[index(bytes)];
    }

    /// Fills the free list of the size of `bytes` up to `count` blocks, so that
    /// many can be taken later without touching the system heap. Nothing for
    /// sizes the pool does not keep.
    static void reserve(std::size_t bytes, std::size_t count) {
        if (bytes == 0 || bytes > MaxBytes) return;
        while (counts()[index(bytes)] < count)
            give(::operator new(index(bytes) * sizeof(Node) + sizeof(Node)), bytes);
    }
    /// Blocks on the free list of the size of `bytes` (0 for sizes it does not keep).
    static std::size_t freeBlocks(std::size_t bytes) {
        return bytes == 0 || bytes > MaxBytes ? 0 : counts()[index(bytes)];
    }
    /// The size of the block that `release()` gives back, found as the list it
    /// lands on (0 when none grew): for blocks whose size only the standard
    /// library knows, such as a shared pointer's count made with its object.
    template <class Release>
    static std::size_t bytesGivenBy(Release release) {
        const Counts before = counts();
        release();
        for (std::size_t i = 0; i < before.size(); ++i)
            if (counts()[i] != before[i]) return (i + 1) * sizeof(Node);
        return 0;
    }

  private:
    struct Node {
        Node* next;
    };
    using Counts = std::array<std::size_t, MaxBytes / sizeof(Node)>;
    static std::size_t index(std::size_t bytes) { return (bytes - 1) / sizeof(Node); }
    static std::array<Node*, MaxBytes / sizeof(Node)>& lists() {
        static std::array<Node*, MaxBytes / sizeof(Node)> heads{};
        return heads;
    }
    /// Blocks on each free list.
    static Counts& counts() {
        static Counts n{};
        return n;
    }
};

template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { BlockPool::give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace engine
