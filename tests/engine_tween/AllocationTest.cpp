// This file replaces the global allocator with malloc/free to count allocations;
// GCC cannot see that the pair matches once they are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Engine.h"
#include "engine/tween/TweenSystem.h"

// Counts heap allocations while `g_counting` is set, to prove steady play allocates nothing.
namespace {
std::atomic<bool> g_counting{false};
std::atomic<int> g_allocations{0};
}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (g_counting) ++g_allocations;
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size) {
    if (void* p = operator new(size, std::nothrow)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return operator new(size, std::nothrow);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace engine {
namespace {

TEST(TweenAllocation, SteadyUpdatesAllocateNothing) {
    Engine e;
    TweenSystem& tweens = e.service<TweenSystem>();
    GameObject& a = e.world().createObject("A");
    GameObject& b = e.world().createObject("B");
    const std::array<Vec3, 3> points = {Vec3(1, 0, 0), Vec3(1, 1, 0), Vec3(0, 1, 0)};
    float value = 0;
    tweens.moveY(a, 2, 0.5f).setLoops(-1, LoopType::Yoyo);
    tweens.localPath(b, points, 1, true).setLoops(-1);
    tweens.shakePosition(a, 0.5f, 1.0f).setLoops(-1);
    tweens.to([&] { return value; }, [&](float v) { value = v; }, 1, 0.3f).setLoops(-1, LoopType::Yoyo);
    Sequence s = tweens.sequence();
    int calls = 0;
    s.append(tweens.punchScale(b, Vec3(1), 0.4f)).appendCallback([&] { ++calls; }).setLoops(-1);
    for (int i = 0; i < 10; ++i) tweens.afterUpdate();  // warm up: start values, paths, clean-up

    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 600; ++i) {
        e.time().beginFrame(1.0f / 60.0f);
        tweens.afterUpdate();
    }
    g_counting = false;
    EXPECT_EQ(g_allocations, 0);
    EXPECT_GT(calls, 5);
}

}  // namespace
}  // namespace engine
