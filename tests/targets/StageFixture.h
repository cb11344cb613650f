#pragma once
// A bare stage for target tests: a stage controller whose own set-up is kept
// off (it needs a full stage scene), its target registry, and a throw-away
// assets folder with the real layer table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/core/GameParameter.h"
#include "game/stage/GameManager.h"
#include "game/targets/TargetManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempAssets.h"

namespace targets_test {

class StageFixture : public testing::Test {
  protected:
    static constexpr float Dt = 1.0f / 60;

    /// With `realAssets` the game's own assets folder is used instead of a throw-away one.
    explicit StageFixture(bool realAssets = false) : engine(config(realAssets)) {
        game::GameParameter::ResetForTests();
        engine::GameObject& obj = world.createObject("GameManager");
        gm = &obj.addComponent<game::GameManager>();
        gm->setEnabled(false);  // its set-up needs a whole stage scene; the flags are all we use
        tm = &obj.addComponent<game::TargetManager>();
        gm->TargetMngr = tm;
    }

    engine::EngineConfig config(bool realAssets) {
        engine::EngineConfig c;
        if (!realAssets) c.assetsDir = assets.root();
        return c;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(Dt);
    }
    void play() { gm->IsReady = true; }

    bool logged(std::string_view text) const { return logCapture.contains(text); }

    testsupport::TempAssets assets{"layers.json", "physics.json"};
    engine::Engine engine;
    testsupport::LogCapture logCapture{engine.log()};
    engine::World& world = engine.world();
    game::GameManager* gm = nullptr;
    game::TargetManager* tm = nullptr;
};

}  // namespace targets_test
