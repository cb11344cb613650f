// This file replaces the global allocator with malloc/free to count allocations;
// GCC cannot see that the pair matches once they are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "FeedbackFixture.h"
#include "game/feedback/CoinEffControl.h"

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

namespace feedback_test {
namespace {

using game::EffectManager;
using game::SoundManager;

/// Every frame: a burst of hit sounds, a click, a smoke puff, a delayed
/// explosion and a flying coin, as a busy stage makes them.
class BusyStage : public engine::Component {
  public:
    engine::TemplateRef coinEff;

  protected:
    void onUpdate() override {
        SoundManager* sound = SoundManager::Instance();
        for (int i = 0; i < 5; ++i) sound->Play3D(SoundManager::ID::SeImpact, {0, 0, 4}, 0, 1, 0.1f, 0.75f);
        sound->Play(SoundManager::ID::SeUiBtnClick, 0, 1);
        EffectManager* fx = EffectManager::Instance();
        fx->Request(EffectManager::ID::SmokeS, {0, 1, 5});
        fx->Request(EffectManager::ID::Splash, {0, 1, 5});
        fx->DelayRequest(EffectManager::ID::Explosion, {1, 0, 8}, engine::kIdentity, 0.2f);
        engine::GameObject* coin =
            game::ObjectPool::instance()->GetPooledObject(coinEff, engine::Vec3(0), engine::kIdentity);
        coin->getComponent<game::CoinEffControl>()->Restart({300, 200, 0});
    }
};

TEST_F(FeedbackFixture, SoundsEffectsAndFlyingCoinsAllocateNothingOnceThePoolsHaveGrown) {
    addSoundManager();
    auto& fx = world.createObject("EffectManager").addComponent<EffectManager>();
    fx.FxSmokeS_ = prefab("Prefabs/Effect/FxSmokeS");
    fx.FxExplosion_ = prefab("Prefabs/Effect/FxExplosion");
    world.createObject("Busy").addComponent<BusyStage>().coinEff = prefab("Prefabs/UI/CoinEff");
    frames(240);  // the pools grow to what a busy stage needs

    g_allocations = 0;
    g_counting = true;
    frames(120);
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_GT(game::ObjectPool::instance()->pooledCount(*fx.FxSmokeS_), 10) << "the effects really played";
    EXPECT_GE(activeSources().size(), 4u) << "and the sounds";
}

}  // namespace
}  // namespace feedback_test
