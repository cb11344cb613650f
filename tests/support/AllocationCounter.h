#pragma once
// Counts heap allocations, to prove that steady play allocates nothing.
//
// Include this header in exactly ONE source file of a test or bench program:
// it replaces the global operator new/delete (every form) with malloc/free
// that count while counting is on, and routes Bullet's own allocator through
// the same counter.
//
//     AllocationCounter::start();
//     ... frames ...
//     EXPECT_EQ(AllocationCounter::stop(), 0);

// GCC cannot see that the replaced new and delete match once they are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <new>

class AllocationCounter {
  public:
    static void start() {
        allocations().store(0);
        counting().store(true);
    }
    /// Stops counting and returns the allocations made since start().
    static long stop() {
        counting().store(false);
        return allocations().load();
    }

    static void* allocate(std::size_t size) {
        note();
        return std::malloc(size ? size : 1);
    }
    static void* allocateAligned(std::size_t size, std::align_val_t align) {
        note();
        const auto a = static_cast<std::size_t>(align);
        return std::aligned_alloc(a, (size + a - 1) / a * a);
    }

  private:
    static void note() {
        if (counting().load(std::memory_order_relaxed)) allocations().fetch_add(1, std::memory_order_relaxed);
    }
    static std::atomic<bool>& counting() {
        static std::atomic<bool> on{false};
        return on;
    }
    static std::atomic<long>& allocations() {
        static std::atomic<long> n{0};
        return n;
    }
};

namespace {
void* bulletAlloc(size_t size) { return AllocationCounter::allocate(size); }
void bulletFree(void* p) { std::free(p); }
[[maybe_unused]] const bool kBulletCounted = (btAlignedAllocSetCustom(bulletAlloc, bulletFree), true);
}  // namespace

void* operator new(std::size_t size) {
    if (void* p = AllocationCounter::allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return AllocationCounter::allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return AllocationCounter::allocate(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
    if (void* p = AllocationCounter::allocateAligned(size, a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t a) { return operator new(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
