#include "engine/physics/BulletHeap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define QUIVER_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define QUIVER_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define QUIVER_POISON(p, n) ((void)(p), (void)(n))
#define QUIVER_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {

namespace {

/// Sits right before each block handed to Bullet.
struct alignas(16) Header {
    std::uint32_t sizeClass;  // kUnpooled for a block that bypasses the lists
    std::uint32_t alignment;  // of an unpooled block's start
    void* link;               // pooled and free: the next free block; unpooled: the block's start
};
static_assert(sizeof(Header) == 16);

constexpr std::size_t kPoolAlignment = alignof(Header);
constexpr int kMinShift = 5;   // the smallest block, header included: 32 bytes
constexpr int kMaxShift = 20;  // larger ones (grown arrays) go straight to the system: 1 MiB
constexpr int kClasses = kMaxShift - kMinShift + 1;
constexpr std::uint32_t kUnpooled = kClasses;
// Small blocks come in slabs, so the free lists grow by many blocks per system
// allocation and a new high of live proxies seldom reaches the system heap.
constexpr std::size_t kSlabBytes = std::size_t{64} << 10;
constexpr std::size_t kMaxSlabBlock = kSlabBytes / 8;

/// The start of a slab; its blocks follow.
struct alignas(16) Slab {
    Slab* next;
};

// Trivially destructible, so the lists stay reachable (and valid) to the very end.
Header* g_free[kClasses] = {};
Slab* g_slabs = nullptr;
std::size_t g_cached = 0;  // blocks on the free lists
std::size_t g_live = 0;    // pooled blocks handed out
int g_heaps = 0;

std::size_t classBytes(int sizeClass) { return std::size_t{1} << (sizeClass + kMinShift); }

int classFor(std::size_t total) {
    int c = 0;
    while (classBytes(c) < total) ++c;
    return c;
}

void* userOf(Header* h) { return h + 1; }
Header* headerOf(void* user) { return static_cast<Header*>(user) - 1; }

void pushFree(Header* h) {
    // A free block stays poisoned until it is handed out again, so a stale use is still caught.
    QUIVER_POISON(userOf(h), classBytes(static_cast<int>(h->sizeClass)) - sizeof(Header));
    h->link = g_free[h->sizeClass];
    g_free[h->sizeClass] = h;
    ++g_cached;
}

void* newBlock(std::size_t bytes) { return ::operator new (bytes, std::align_val_t{kPoolAlignment}); }
void deleteBlock(void* p) { ::operator delete (p, std::align_val_t{kPoolAlignment}); }

void grow(int c) {
    const std::size_t bytes = classBytes(c);
    if (bytes > kMaxSlabBlock) {
        auto* h = static_cast<Header*>(newBlock(bytes));
        h->sizeClass = static_cast<std::uint32_t>(c);
        h->alignment = kPoolAlignment;
        pushFree(h);
        return;
    }
    auto* slab = static_cast<Slab*>(newBlock(kSlabBytes));
    slab->next = g_slabs;
    g_slabs = slab;
    char* const first = reinterpret_cast<char*>(slab + 1);
    const std::size_t count = (kSlabBytes - sizeof(Slab)) / bytes;
    for (std::size_t i = 0; i < count; ++i) {
        auto* h = reinterpret_cast<Header*>(first + i * bytes);
        h->sizeClass = static_cast<std::uint32_t>(c);
        h->alignment = kPoolAlignment;
        pushFree(h);
    }
}

/// Only once every pooled block is back: slab blocks cannot go one by one.
void giveBackCached() {
    for (int c = 0; c < kClasses; ++c) {
        const bool solo = classBytes(c) > kMaxSlabBlock;
        while (Header* h = g_free[c]) {
            g_free[c] = static_cast<Header*>(h->link);
            QUIVER_UNPOISON(userOf(h), classBytes(c) - sizeof(Header));
            if (solo) deleteBlock(h);
        }
    }
    while (Slab* slab = g_slabs) {
        g_slabs = slab->next;
        deleteBlock(slab);
    }
    g_cached = 0;
}

void* allocateUnpooled(std::size_t size, std::size_t alignment) {
    // The header sits in the padding before the aligned block.
    const std::size_t a = std::max(alignment, kPoolAlignment);
    auto* start = static_cast<char*>(::operator new (size + a, std::align_val_t{a}));
    Header* h = headerOf(start + a);
    h->sizeClass = kUnpooled;
    h->alignment = static_cast<std::uint32_t>(a);
    h->link = start;
    return userOf(h);
}

void* allocate(std::size_t size, int alignment) {
    const std::size_t total = size + sizeof(Header);
    if (static_cast<std::size_t>(alignment) > kPoolAlignment || total > classBytes(kClasses - 1))
        return allocateUnpooled(size, static_cast<std::size_t>(alignment));
    const int c = classFor(total);
    if (!g_free[c]) grow(c);
    Header* h = g_free[c];
    g_free[c] = static_cast<Header*>(h->link);
    --g_cached;
    ++g_live;
    h->link = nullptr;
    QUIVER_UNPOISON(userOf(h), size);
    return userOf(h);
}

void release(void* user) {
    if (!user) return;
    Header* h = headerOf(user);
    if (h->sizeClass == kUnpooled) {
        ::operator delete (h->link, std::align_val_t{h->alignment});
        return;
    }
    pushFree(h);
    --g_live;
    if (g_heaps == 0 && g_live == 0) giveBackCached();
}

}  // namespace

BulletHeap::BulletHeap() {
    [[maybe_unused]] static const bool installed = (btAlignedAllocSetCustomAligned(allocate, release), true);
    ++g_heaps;
}

BulletHeap::~BulletHeap() {
    if (--g_heaps == 0 && g_live == 0) giveBackCached();
}

std::size_t BulletHeap::cachedBlocks() { return g_cached; }

}  // namespace engine
