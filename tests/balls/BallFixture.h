#pragma once
// A stage with the real ball template, bars to hang balls from (layer "Rope",
// kinematic bodies) and helpers to hook balls on and drop others onto them.

#include <gtest/gtest.h>

#include "../stage/ArenaFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/balls/BallControl.h"
#include "game/balls/BallGenerator.h"
#include "game/balls/BallManager.h"
#include "game/core/ObjectPool.h"

namespace balls_test {

using engine::Vec3;
using game::BallControl;
using Status = game::BallControl::eStatus;

class BallFixture : public arena_test::ArenaFixture {
  protected:
    void SetUp() override {
        game::BallGenerator::ResetForTests();
        startStage();
        prefabBall = tmpl("Prefabs/Ball/Ball");
        engine::GameObject& mgrObj = world.createObject("BallManager");
        manager = &mgrObj.addComponent<game::BallManager>();
        gm->BallMngr = manager;
        frame();
    }

    /// A ball from the pool at `at`, restarted with the next ball number.
    BallControl& ball(Vec3 at, bool spout = false) {
        engine::GameObject* obj =
            game::ObjectPool::instance()->GetPooledObject(prefabBall, at, engine::kIdentity);
        auto* control = obj->getComponent<BallControl>();
        control->Restart(game::BallGenerator::GetTotalBallNum(), spout);
        return *control;
    }
    /// A horizontal bar along X in the layer "Rope"; with a kinematic body unless `withBody` is false.
    engine::GameObject& bar(Vec3 centre, bool withBody = true) {
        engine::GameObject& obj = addBox("Rope", "Rope", centre, {2, 0.2f, 0.2f});
        if (withBody) obj.addComponent<engine::Rigidbody>().setKinematic(true);
        return obj;
    }
    /// Frames until `done` or `limit` seconds; true when done.
    template <class F>
    bool until(F done, float limit = 3) {
        for (int i = 0; i < static_cast<int>(limit / Dt); ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    /// A ball dropped onto a bar and hanging from it.
    BallControl& hungOnBar(Vec3 barCentre) {
        bar(barCentre);
        // Up into it from below, so it hangs straight down from the start.
        BallControl& b = ball(barCentre + Vec3(0, -0.5f, 0));
        b.rb->setVelocity({0, 3, 0});
        EXPECT_TRUE(until([&] { return b.Status() == Status::Holding; }));
        seconds(1);
        return b;
    }
    /// A ball dropped onto `above` (which hangs) and hooked onto it.
    BallControl& hungOnBall(BallControl& above) {
        BallControl& b = ball(above.rb->position() + Vec3(0, -0.7f, 0));
        b.rb->setVelocity({0, 3, 0});  // up into the ball above
        EXPECT_TRUE(until([&] { return b.Status() == Status::Holding; }));
        seconds(1);
        return b;
    }
    static bool isOut(const BallControl& b) { return !b.gameObject().activeInHierarchy(); }

    engine::TemplateRef prefabBall;
    game::BallManager* manager = nullptr;
};

}  // namespace balls_test
