#pragma once
// Counts heap allocations, to prove that steady play allocates nothing.
//
// Include this header in exactly ONE source file of a test or bench program:
// it replaces the global operator new/delete (every form) with malloc/free
// that count while counting is on. Bullet's memory is counted too: the physics
// module's heap for Bullet takes its blocks from operator new.
//
//     AllocationCounter::start();
//     ... frames ...
//     EXPECT_EQ(AllocationCounter::stop(), 0);
//
// To find where counted allocations come from, run with QUIVER_ALLOC_SITES
// set and call AllocationCounter::printSites() at the end: a sample of their
// call stacks is kept (in fixed storage) and the most frequent are printed.

// GCC cannot see that the replaced new and delete match once they are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <utility>
#include <vector>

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

    /// Prints the most frequent sampled call stacks (with QUIVER_ALLOC_SITES set).
    static void printSites() { sites().print(); }

  private:
    /// Call stacks of every 16th counted allocation, so a long window is sampled throughout.
    struct Sites {
        static constexpr int kDepth = 10, kMax = 4096;
        bool on = std::getenv("QUIVER_ALLOC_SITES") != nullptr;
        bool inside = false;
        long seen = 0;
        int count = 0;
        void* stacks[kMax][kDepth] = {};

        Sites() {
            if (!on) return;
            void* warm[2];
            ::backtrace(warm, 2);  // loads the unwinder before counting starts
        }
        void record() {
            if (!on || inside || count >= kMax || seen++ % 16 != 0) return;
            inside = true;
            ::backtrace(stacks[count++], kDepth);
            inside = false;
        }
        void print() const {
            if (!on) return;
            std::map<std::vector<void*>, int> byStack;
            for (int i = 0; i < count; ++i) byStack[std::vector<void*>(stacks[i] + 3, stacks[i] + kDepth)]++;
            std::vector<std::pair<int, std::vector<void*>>> sorted;
            for (const auto& [stack, n] : byStack) sorted.emplace_back(n, stack);
            std::sort(sorted.begin(), sorted.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
            for (size_t i = 0; i < sorted.size() && i < 12; ++i) {
                std::fprintf(stderr, "%d sampled allocations at:", sorted[i].first);
                for (void* frame : sorted[i].second) printFrame(frame);
                std::fprintf(stderr, "\n");
            }
        }
        static void printFrame(void* frame) {
            Dl_info info;
            if (!frame || !::dladdr(frame, &info) || !info.dli_fname) return;
            const auto offset =
                static_cast<unsigned long>(static_cast<char*>(frame) - static_cast<char*>(info.dli_fbase));
            std::fprintf(stderr, " %s+%#lx", info.dli_fname, offset - 1);
        }
    };

    static void note() {
        if (!counting().load(std::memory_order_relaxed)) return;
        allocations().fetch_add(1, std::memory_order_relaxed);
        sites().record();
    }
    static Sites& sites() {
        static Sites s;
        return s;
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
