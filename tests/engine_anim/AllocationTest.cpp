// Steady play allocates nothing.
#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "tests/support/AllocationCounter.h"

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
    // Calls the animation pass directly instead of a whole engine frame, so allocations by other
    // systems do not enter the count.
    auto frame = [&] {
        e.time().beginFrame(1.0f / 60.0f);
        anims.afterUpdate();
    };
    // First-use allocations and the missing-bone reports happen here, before counting starts.
    for (int i = 0; i < 5; ++i) frame();
    AllocationCounter::start();
    for (int i = 0; i < 300; ++i) {
        // Picks animator i % 20. The speed flips at multiples of 40 therefore all land on animator
        // 0, while the fades and the death triggers alternate between animators 0 and 10 (i = 70
        // and i = 90 both give 10). At i = 0 all three hit animator 0 in one frame, so overlapping
        // requests are measured too.
        Animator& a = *animators[static_cast<size_t>(i) % animators.size()];
        if (i % 40 == 0) a.setFloat("Spd_f", a.getFloat("Spd_f") > 0 ? 0.0f : 0.5f);
        if (i % 70 == 0) a.crossFadeInFixedTime("Attack", 0.15f);
        if (i % 90 == 0) a.setTrigger("TrgDeath");
        frame();
    }
    EXPECT_EQ(AllocationCounter::stop(), 0);
}

}  // namespace
}  // namespace engine
