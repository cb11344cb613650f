/*
 * Checks two pooled interface effects by their numbers: a coin that flies to the counter, and a
 * text label that waits, rises and disappears. Each test starts an effect with Restart or SetText,
 * advances frames at 60 per second, and reads position, opacity and the active flag. An inactive
 * object means that the effect has finished and been given back.
 */
#include <gtest/gtest.h>

#include "FeedbackFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "game/feedback/CoinEffControl.h"
#include "game/feedback/ItemTextControl.h"

namespace feedback_test {
namespace {

using game::CoinEffControl;

class CoinEffControlTest : public FeedbackFixture {
  protected:
    CoinEffControlTest() {
        // The screen height is shared static state that one test changes, so it is set again for
        // each test.
        game::GameParameter::CurScreenH = 1280;
        obj = &world.createObject("CoinEff");
        coin = &obj->addComponent<CoinEffControl>();
    }

    engine::GameObject* obj = nullptr;
    CoinEffControl* coin = nullptr;
};

TEST_F(CoinEffControlTest, ACoinBelowTheCounterFliesStraightUpAThousandPixelsInHalfASecond) {
    coin->Restart({70, 190, 0});
    EXPECT_FLOAT_EQ(coin->lifeTime, 0.5f);
    // The target is (70, 1280 - 90) = (70, 1190). The distance of 1000 at 2000 pixels a second
    // takes 0.5 s.
    EXPECT_TRUE(engine::nearlyEqual(coin->velocity, {0, 2000, 0}, 1e-3f));
    frames(15);
    // After 0.25 s the coin has covered 500 pixels: 190 + 500 = 690.
    EXPECT_TRUE(engine::nearlyEqual(obj->transform().position(), {70, 690, 0}, 0.5f));
    frames(14);
    EXPECT_TRUE(obj->activeSelf());
    frames(2);
    EXPECT_FALSE(obj->activeSelf()) << "given back when its flight time is over";
    // The last step must not carry the coin past the target at 1190; the half pixel is tolerance.
    EXPECT_LE(obj->transform().position().y, 1190.5f);
}

TEST_F(CoinEffControlTest, TheTargetFollowsTheScreenHeight) {
    game::GameParameter::CurScreenH = 1000;
    coin->Restart({370, 510, 0});
    // The target is now (70, 910), so the offset is (-300, 400) with length 500. Its direction
    // (-0.6, 0.8) times 2000 gives this velocity, and 500 / 2000 gives the 0.25 s.
    EXPECT_TRUE(engine::nearlyEqual(coin->velocity, engine::Vec3(-1200, 1600, 0), 1e-2f));
    EXPECT_FLOAT_EQ(coin->lifeTime, 0.25f);
}

TEST_F(CoinEffControlTest, ACoinAlreadyAtTheTargetIsGivenBackInItsFirstFrameWithoutMoving) {
    coin->Restart({70, 1190, 0});
    EXPECT_EQ(coin->lifeTime, 0.0f);
    // With no distance there is no direction to normalise, so the velocity must be exactly zero
    // and not the result of a division by zero.
    EXPECT_EQ(coin->velocity, engine::Vec3(0));
    frames(1);
    EXPECT_FALSE(obj->activeSelf());
    EXPECT_EQ(obj->transform().position(), engine::Vec3(70, 1190, 0));
}

TEST_F(CoinEffControlTest, AReusedCoinStartsAFreshFlight) {
    coin->Restart({70, 190, 0});
    frames(40);
    ASSERT_FALSE(obj->activeSelf());
    // Does by hand what taking the coin from the pool would do: it must be active again before it
    // can fly.
    obj->setActive(true);
    coin->Restart({70, 690, 0});
    // A timer left over from the first flight would exceed the new 0.25 s and end this one in its
    // first frame.
    EXPECT_EQ(coin->timer, 0.0f);
    EXPECT_FLOAT_EQ(coin->lifeTime, 0.25f);
    frames(1);
    EXPECT_TRUE(obj->activeSelf());
}

class ItemTextControlTest : public FeedbackFixture {
  protected:
    ItemTextControlTest() {
        obj = &world.createObject("ItemText");
        group = &obj->addComponent<engine::CanvasGroup>();
        label = &obj->addComponent<game::ItemTextControl>();
        // The label's start height of 400 is what the tests measure its rise from.
        obj->transform().setPosition({300, 400, 0});
    }

    engine::GameObject* obj = nullptr;
    engine::CanvasGroup* group = nullptr;
    game::ItemTextControl* label = nullptr;
};

TEST_F(ItemTextControlTest, WithoutDelayItRisesAfterAThirdOfASecondAndIsGoneAfterNineTenths) {
    label->SetText("+1", {0, 0, 0}, {1, 1, 0, 1}, 0);
    EXPECT_EQ(group->alpha, 1.0f);
    frames(20);  // 0.33 s
    EXPECT_NEAR(obj->transform().position().y, 400, 0.01f);
    frames(10);  // 0.5 s
    EXPECT_GT(obj->transform().position().y, 400.5f);
    // 53 frames in all; two more make 55, or 0.92 s, which is past the 0.9 s life.
    frames(23);  // 0.88 s
    EXPECT_TRUE(obj->activeSelf());
    frames(2);
    EXPECT_FALSE(obj->activeSelf());
    const float y = obj->transform().position().y;
    frames(30);
    EXPECT_EQ(obj->transform().position().y, y) << "a given-back label is left alone";
    EXPECT_FALSE(obj->activeSelf());
}

TEST_F(ItemTextControlTest, ADelayKeepsItInvisibleFirst) {
    label->SetText("+1", {0, 0, 0}, {1, 1, 1, 1}, 0.2f);
    EXPECT_EQ(group->alpha, 0.0f);
    // 11 frames are 0.18 s and 13 are 0.22 s, one on each side of the delay. The label appears at
    // full opacity, without fading in.
    frames(11);
    EXPECT_EQ(group->alpha, 0.0f);
    frames(2);
    EXPECT_EQ(group->alpha, 1.0f);
}

}  // namespace
}  // namespace feedback_test
