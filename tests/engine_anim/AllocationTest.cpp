// This file replaces the global allocator with malloc/free to count allocations;
// GCC cannot see that the pair matches once they are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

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

TEST(AnimatorAllocation, SteadyEvaluationAndCrossFadesAllocateNothing) {
    Engine e;
    AnimationSystem& anims = e.service<AnimationSystem>();
    std::string error;
    AnimatorControllerRef controller = anims.loadController("enemy", error);
    ASSERT_NE(controller, nullptr) << error;
    std::vector<Animator*> animators;
    for (int i = 0; i < 20; ++i) {
        GameObject& root = e.world().createObject("Enemy");
        GameObject& hips = e.world().createObject("Hips", &root.transform());
        GameObject& spine = e.world().createObject("Spine", &hips.transform());
        for (const char* n : {"Head", "ArmL", "ArmR"}) e.world().createObject(n, &spine.transform());
        for (const char* n : {"LegL", "LegR"}) e.world().createObject(n, &hips.transform());
        Animator& a = root.addComponent<Animator>();
        a.setController(controller);
        animators.push_back(&a);
    }
    // Bones without forearms and shins are reported once, while warming up.
    e.log().setSink([](LogLevel, std::string_view) {});
    auto frame = [&] {
        e.time().beginFrame(1.0f / 60.0f);
        anims.afterUpdate();
    };
    for (int i = 0; i < 5; ++i) frame();

    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 300; ++i) {
        Animator& a = *animators[static_cast<size_t>(i) % animators.size()];
        if (i % 40 == 0) a.setFloat("Spd_f", a.getFloat("Spd_f") > 0 ? 0.0f : 0.5f);
        if (i % 70 == 0) a.crossFadeInFixedTime("Attack", 0.15f);
        if (i % 90 == 0) a.setTrigger("TrgDeath");
        frame();
    }
    g_counting = false;
    EXPECT_EQ(g_allocations, 0);
}

}  // namespace
}  // namespace engine
