#pragma once
// A bare runner stage: a stage controller whose own set-up is kept off (it
// needs a whole stage scene), the character list, the real assets (layers,
// collision matrix, the rival template and its animator), and helpers that lay
// ground, lanes and landing boxes and place rivals on them.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/chara/CharaManager.h"
#include "game/chara/NpcGenerator.h"
#include "game/chara/RivalControl.h"
#include "game/core/GameParameter.h"
#include "game/stage/GameManager.h"
#include "game/targets/TargetManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunUntil.h"

namespace chara_test {

using Status = game::CharaControl::eStatus;

class CharaFixture : public testing::Test {
  protected:
    static constexpr float Dt = 1.0f / 60;

    CharaFixture() {
        game::GameParameter::ResetForTests();
        engine::GameObject& obj = world.createObject("GameManager");
        gm = &obj.addComponent<game::GameManager>();
        gm->setEnabled(false);  // its set-up needs a whole stage scene; the flags are all we use
        gm->TargetMngr = &obj.addComponent<game::TargetManager>();
        cm = &world.createObject("CharaManager").addComponent<game::CharaManager>();
        gm->CharaMngr = cm;
    }

    /// A static box in `layer` whose top face is at `top`, spanning X in
    /// [x0, x1] and Z in [z0, z1], 1 unit deep.
    engine::GameObject& slab(const char* layer, float top, float x0, float x1, float z0, float z1) {
        engine::GameObject& obj = world.createObject(layer);
        obj.setLayer(world.layers().layerIndex(layer));
        obj.transform().setPosition({(x0 + x1) / 2, top - 0.5f, (z0 + z1) / 2});
        obj.addComponent<engine::BoxCollider>().setSize({x1 - x0, 1, z1 - z0});
        return obj;
    }
    /// The landing area as runner scenes build it: a kinematic body whose high
    /// friction stops a runner that lands on it (runners glide on everything else).
    engine::GameObject& landArea(float top, float x0, float x1, float z0, float z1) {
        engine::GameObject& obj = slab("Land", top, x0, x1, z0, z1);
        auto& rb = obj.addComponent<engine::Rigidbody>();
        rb.setKinematic(true);
        rb.setFriction(LandFriction);
        return obj;
    }
    static constexpr float LandFriction = 100;

    /// The rival template at `pos`, as a scene places it (it registers with the
    /// character list at its first frame).
    game::RivalControl& rival(engine::Vec3 pos) {
        std::string error;
        const engine::TemplateRef tmpl = engine.assets().loadTemplate(game::NpcGenerator::PrefabPath, error);
        EXPECT_TRUE(tmpl) << error;
        engine::GameObject& obj = world.instantiate(*tmpl, engine::Pose{pos, engine::kIdentity});
        auto* r = obj.getComponent<game::RivalControl>();
        EXPECT_NE(r, nullptr);
        return *r;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(Dt);
    }
    /// Frames until `done` holds (at most `limit`); whether it did.
    template <class Pred>
    bool runUntil(Pred done, int limit) {
        return testsupport::runUntil([&] { engine.frame(Dt); }, done, limit);
    }
    void play() { gm->IsReady = true; }
    bool logged(std::string_view text) const { return logCapture.contains(text); }

    engine::Engine engine;
    testsupport::LogCapture logCapture{engine.log()};
    engine::World& world = engine.world();
    game::GameManager* gm = nullptr;
    game::CharaManager* cm = nullptr;
};

}  // namespace chara_test
