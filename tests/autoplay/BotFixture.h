#pragma once
// An engine on the real assets with a throw-away save folder, stepped at 60
// frames per second with the bot's events pushed before each frame.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../support/TempDir.h"
#include "bot/Autoplay.h"
#include "engine/core/Engine.h"
#include "game/core/GameParameter.h"

namespace autoplay_test {

using TempDir = testsupport::TempDir;

/// One engine run; runs given the same folder carry the save over.
class BotRun {
  public:
    static constexpr float Dt = 1.0f / 60;

    explicit BotRun(const std::string& dataDir) : engine_(config(dataDir)) {
        game::GameParameter::ResetForTests();
    }

    engine::Engine& engine() { return engine_; }

    /// Loads `scene` and plays with `settings` until the bot is done or
    /// `maxSeconds` of frames have run.
    const std::vector<bot::Autoplay::LevelResult>& play(const std::string& scene,
                                                        bot::Autoplay::Settings settings, float maxSeconds) {
        EXPECT_EQ(engine_.world().loadSceneNow(scene), "");
        bot_ = std::make_unique<bot::Autoplay>(engine_, settings);
        for (int i = 0; i < static_cast<int>(maxSeconds / Dt) && !bot_->finished(); ++i) {
            bot_->beforeFrame();
            engine_.frame(Dt);
        }
        return bot_->results();
    }

  private:
    static engine::EngineConfig config(const std::string& dataDir) {
        engine::EngineConfig c;
        c.dataDir = dataDir;
        return c;
    }

    engine::Engine engine_;
    std::unique_ptr<bot::Autoplay> bot_;
};

}  // namespace autoplay_test
