// Steady sounds, effects and flying coins allocate nothing.
#include <gtest/gtest.h>

#include "FeedbackFixture.h"
#include "game/feedback/CoinEffControl.h"
#include "tests/support/AllocationCounter.h"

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

    AllocationCounter::start();
    frames(120);
    EXPECT_EQ(AllocationCounter::stop(), 0);
    EXPECT_GT(game::ObjectPool::instance()->pooledCount(*fx.FxSmokeS_), 10) << "the effects really played";
    EXPECT_GE(activeSources().size(), 4u) << "and the sounds";
}

}  // namespace
}  // namespace feedback_test
