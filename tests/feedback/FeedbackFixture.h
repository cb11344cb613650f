/*
 * Gives the feedback tests a fresh engine and world per test, with helpers that load prefabs and
 * clips, add a wired sound manager and step time. A derived fixture adds the manager it needs in
 * its constructor and runs a first frame; its tests then mix requests, frames() and checks.
 */
#pragma once
// An engine on the real assets with the sound manager, the music player and
// the effect manager built as the first scene builds them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "game/core/GameParameter.h"
#include "game/core/ObjectPool.h"
#include "game/feedback/AudioSrcController.h"
#include "game/feedback/BgmController.h"
#include "game/feedback/EffectManager.h"
#include "game/feedback/SoundManager.h"
#include "tests/support/LogCapture.h"

namespace feedback_test {

constexpr float Dt = 1.0f / 60;

class FeedbackFixture : public testing::Test {
  protected:
    // The parameters are static and would otherwise carry over from one test to the next in the
    // same process.
    FeedbackFixture() { game::GameParameter::ResetForTests(); }

    engine::TemplateRef prefab(const char* path) {
        std::string error;
        engine::TemplateRef t = engine.assets().loadTemplate(path, error);
        // A failed load records a test failure with the loader's message but does not stop the
        // test.
        EXPECT_TRUE(t) << error;
        return t;
    }
    engine::AudioClipRef clip(const char* name) { return engine.service<engine::AudioSystem>().clip(name); }

    game::SoundManager& addSoundManager() {
        auto& sm = world.createObject("SoundManager").addComponent<game::SoundManager>();
        sm.prefabAudioSrc = prefab("Prefabs/Sound/AudioSrc");
        sm.seArrowShot = clip("SeArrowShot");
        sm.seGetCoin = clip("SeGetCoin");
        sm.seImpact = clip("SeImpact");
        sm.seExplosion = clip("SeExplosion");
        sm.seUiBtnClick = clip("SeUiBtnClick");
        return sm;
    }

    /// Sound-source objects that are in use (active) now.
    std::vector<game::AudioSrcController*> activeSources() {
        return world.findObjectsOfType<game::AudioSrcController>();
    }

    void frames(int n, float dt = Dt) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
    }

    bool logged(std::string_view text) const { return logCapture.contains(text); }

    // Must stay ahead of the next two members: both are initialised from it, and the log capture
    // is destroyed before it.
    engine::Engine engine;
    testsupport::LogCapture logCapture{engine.log()};
    engine::World& world = engine.world();
};

}  // namespace feedback_test
