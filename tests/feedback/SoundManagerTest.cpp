/*
 * Checks the sound manager's rules by looking at the source objects it activates: how many world
 * sounds of one kind may start in a frame, when a delayed sound begins, how a finished source
 * returns for reuse, and how ids and the notice list are kept. A source waits at step 0, plays at
 * step 1 and goes inactive after its clip ends. Counting active sources right after a request or a
 * frame therefore shows what was started.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "FeedbackFixture.h"

namespace feedback_test {
namespace {

using game::SoundManager;
using SoundID = game::SoundManager::ID;

/// Makes `count` world-sound requests of one identifier inside its own update,
/// the way hits of one kind arrive within one frame.
class SoundBurst : public engine::Component {
  public:
    SoundID id = SoundID::SeImpact;
    int count = 0;

  protected:
    void onUpdate() override {
        for (int i = 0; i < count; ++i)
            SoundManager::Instance()->Play3D(id, {0, 0, 5}, 0, 1, 0, game::AudioSrcController::DefSpBlend);
        // Cleared so that a burst fires in one update only; a test arms it again by setting count.
        count = 0;
    }
};

class SoundManagerTest : public FeedbackFixture {
  protected:
    SoundManagerTest() : sm(addSoundManager()) { frames(1); }

    SoundBurst& burst(int count) {
        auto& b = world.createObject("burst").addComponent<SoundBurst>();
        b.count = count;
        return b;
    }

    SoundManager& sm;
};

TEST_F(SoundManagerTest, ThreeWorldSoundsOfOneKindPlayPerFrameAndTheLimitResetsNextFrame) {
    SoundBurst& b = burst(5);
    frames(1);
    EXPECT_EQ(activeSources().size(), 3u);
    EXPECT_EQ(sm.RequestedList.at(static_cast<int>(SoundID::SeImpact)), 0)
        << "reset after the frame's updates";

    b.count = 5;
    frames(1);
    EXPECT_EQ(activeSources().size(), 6u) << "three more in the next frame";
}

TEST_F(SoundManagerTest, TheLimitCountsEachIdentifierOnItsOwn) {
    // The identifier may still be changed after burst() returns, since the requests are made only
    // in the next frame's update. Three of the four get through for either identifier: 3 + 3 = 6.
    burst(4).id = SoundID::SeImpact;
    burst(4).id = SoundID::SeExplosion;
    frames(2);
    EXPECT_EQ(activeSources().size(), 6u);
}

TEST_F(SoundManagerTest, FlatSoundsAreNotLimited) {
    for (int i = 0; i < 5; ++i) sm.Play(SoundID::SeUiBtnClick, 0, 1);
    const auto sources = activeSources();
    ASSERT_EQ(sources.size(), 5u);
    for (const auto* s : sources) {
        EXPECT_EQ(s->step, 1) << "wait 0 plays at once";
        EXPECT_TRUE(s->audioSrc->isPlaying());
        EXPECT_EQ(s->audioSrc->spatialBlend, 0.0f);
    }
}

TEST_F(SoundManagerTest, AnIdentifierWithoutAClipLogsItsNameAndPlaysNothing) {
    sm.Play(SoundID::None, 0, 1);
    // The log is expected to show the bare number for 40, where None appears by name.
    sm.Play3D(static_cast<SoundID>(40), {0, 0, 0}, 0, 1, 0, 0.75f);
    EXPECT_TRUE(logged("SE not found : None"));
    EXPECT_TRUE(logged("SE not found : 40"));
    EXPECT_TRUE(activeSources().empty());
}

TEST_F(SoundManagerTest, ADelayedSoundStartsOnRealTimeWhileTheGameIsFrozen) {
    engine.time().setTimeScale(0);
    sm.Play(SoundID::SeUiBtnClick, 0.5f, 1);
    auto* source = activeSources().at(0);
    frames(27);  // 0.45 s
    // Step stays 0 while the source waits; the delay of 0.5 s ends between the 27 frames run so
    // far and the 31 reached below.
    EXPECT_EQ(source->step, 0);
    EXPECT_FALSE(source->audioSrc->isPlaying());
    frames(4);  // 0.517 s
    EXPECT_EQ(source->step, 1);
    EXPECT_TRUE(source->audioSrc->isPlaying());
}

TEST_F(SoundManagerTest, AFinishedSoundGivesItsObjectBackForTheNextRequest) {
    sm.Play(SoundID::SeUiBtnClick, 0, 1);
    engine::GameObject* first = &activeSources().at(0)->gameObject();
    frames(90);  // the click lasts well under 1.5 s
    EXPECT_FALSE(first->activeSelf());
    sm.Play(SoundID::SeUiBtnClick, 0, 1);
    EXPECT_EQ(&activeSources().at(0)->gameObject(), first);
}

TEST_F(SoundManagerTest, PitchStaysInsideTheRangeAndIsExactlyOneWithoutIt) {
    // A range of 0.1 allows pitches from 1 - 0.1 to 1 + 0.1. Three requests are as many as one
    // frame lets through for an identifier.
    for (int i = 0; i < 3; ++i) sm.Play3D(SoundID::SeArrowShot, {0, 0, 0}, 0, 1, 0.1f, 0.75f);
    for (const auto* s : activeSources()) {
        EXPECT_GE(s->audioSrc->pitch, 0.9f);
        EXPECT_LE(s->audioSrc->pitch, 1.1f);
        EXPECT_FLOAT_EQ(s->audioSrc->spatialBlend, 0.75f);
    }
    frames(1);
    sm.Play3D(SoundID::SeGetCoin, {0, 0, 0}, 0, 0.5f, 0, 0.75f);
    sm.Play(SoundID::SeUiBtnClick, 0, 1);
    for (const auto* s : activeSources()) {
        // Arrow shots from the first part may still be playing with a varied pitch, so they are
        // left out.
        if (s->clip != sm.seArrowShot) {
            EXPECT_EQ(s->audioSrc->pitch, 1.0f);
        }
    }
}

TEST_F(SoundManagerTest, EveryPlaybackGetsANewIdEvenOnAReusedObject) {
    std::vector<int> ids;
    for (int round = 0; round < 3; ++round) {
        sm.Play(SoundID::SeUiBtnClick, 0, 1);
        sm.Play(SoundID::SeUiBtnClick, 0, 1);
        for (const auto* s : activeSources()) ids.push_back(s->UniqId);
        frames(90);  // both objects come back and are reused next round
    }
    ASSERT_EQ(ids.size(), 6u);
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), 6u);
    const auto [lo, hi] = std::minmax_element(ids.begin(), ids.end());
    // Six different ids spanning exactly 5 are consecutive, for example 7 to 12, so no playback
    // used up two numbers.
    EXPECT_EQ(*hi - *lo, 5) << "one more per played sound";
}

TEST_F(SoundManagerTest, TheNoticeListDropsOnlyTheLastEntryWithThatId) {
    sm.Play(SoundID::SeUiBtnClick, 0, 1);
    sm.Play(SoundID::SeUiBtnClick, 0, 1);
    auto sources = activeSources();
    sm.NoticeSeList = {engine::Ref<engine::GameObject>(), &sources[0]->gameObject(),
                       &sources[1]->gameObject(), &sources[0]->gameObject()};
    // The list is empty, A, B, A; removing A's id takes out index 3, so index 1 still holds A and
    // three entries remain.
    sm.DeleteSeFromNoticeList(sources[0]->UniqId);
    ASSERT_EQ(sm.NoticeSeList.size(), 3u);
    EXPECT_EQ(sm.NoticeSeList[1].get(), &sources[0]->gameObject()) << "the earlier entry stays";
    sm.NoticeListClear();
    EXPECT_TRUE(sm.NoticeSeList.empty());
}

TEST_F(SoundManagerTest, ASecondManagerRemovesItsOwnObject) {
    world.createObject("SoundManager2").addComponent<SoundManager>();
    // The frame gives the second manager time to find the first one in place and remove its own
    // object.
    frames(1);
    EXPECT_EQ(world.findObjectsOfType<SoundManager>().size(), 1u);
    EXPECT_EQ(SoundManager::Instance(), &sm);
}

}  // namespace
}  // namespace feedback_test
