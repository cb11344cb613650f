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

// Trivially destructible, so the lists stay reachable (and valid) to the very end.
Header* g_free[kClasses] = {};
std::size_t g_cached = 0;
int g_heaps = 0;

std::size_t classBytes(int sizeClass) { return std::size_t{1} << (sizeClass + kMinShift); }

int classFor(std::size_t total) {
    int c = 0;
    while (classBytes(c) < total) ++c;
    return c;
}

void* userOf(Header* h) { return h + 1; }
Header* headerOf(void* user) { return static_cast<Header*>(user) - 1; }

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
    Header* h = g_free[c];
    if (h) {
        g_free[c] = static_cast<Header*>(h->link);
        --g_cached;
    } else {
        h = static_cast<Header*>(::operator new (classBytes(c), std::align_val_t{kPoolAlignment}));
        h->sizeClass = static_cast<std::uint32_t>(c);
        h->alignment = kPoolAlignment;
    }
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
    // A freed block stays poisoned until it is handed out again, so a stale use is still caught.
    QUIVER_POISON(user, classBytes(static_cast<int>(h->sizeClass)) - sizeof(Header));
    h->link = g_free[h->sizeClass];
    g_free[h->sizeClass] = h;
    ++g_cached;
}

void giveBackCached() {
    for (int c = 0; c < kClasses; ++c) {
        while (Header* h = g_free[c]) {
            g_free[c] = static_cast<Header*>(h->link);
            QUIVER_UNPOISON(userOf(h), classBytes(c) - sizeof(Header));
            ::operator delete (h, std::align_val_t{kPoolAlignment});
        }
    }
    g_cached = 0;
}

}  // namespace

BulletHeap::BulletHeap() {
    static const bool installed = (btAlignedAllocSetCustomAligned(allocate, release), true);
    (void)installed;
    ++g_heaps;
}

BulletHeap::~BulletHeap() {
    if (--g_heaps == 0) giveBackCached();
}

std::size_t BulletHeap::cachedBlocks() { return g_cached; }

}  // namespace engine
