#pragma once
/// Memory blocks kept for reuse. A block given back goes onto the free list of
/// its size (in whole pointers, up to `BlockPool::MaxBytes`) and is handed out
/// again; the lists grow from the global operator new and never shrink. Things
/// that steady play makes and destroys over and over (a ball's joint and its
/// simulation record, the life token of every object and component) thus stop
/// touching the system heap once the lists have grown to the working size.
/// Larger blocks go straight to the global operator new.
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
    }

  private:
    struct Node {
        Node* next;
    };
    static std::size_t index(std::size_t bytes) { return (bytes - 1) / sizeof(Node); }
    static std::array<Node*, MaxBytes / sizeof(Node)>& lists() {
        static std::array<Node*, MaxBytes / sizeof(Node)> heads{};
        return heads;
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
