#pragma once
// The test arena with the runner bodies that stand on their own: the
// joystick canvas, the player runner, NPC runners and ragdolls from their
// real templates, and obstacles placed by the test.

#include <string>

#include "../stage/ArenaFixture.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/chara/NpcControl.h"
#include "game/chara/PlayerControl.h"
#include "game/chara/RagdollControl.h"

namespace runner_test {

class RunnerFixture : public arena_test::ArenaFixture {
  protected:
    engine::GameObject& place(const std::string& path, engine::Vec3 at) {
        return world.instantiate(*tmpl(path), engine::Pose{at, engine::kIdentity});
    }
    game::PlayerControl& player(engine::Vec3 at) {
        world.instantiate(*tmpl("Prefabs/Input/CanvasInput"));
        auto* p = place("Prefabs/Chara/PlayerRunner", at).getComponent<game::PlayerControl>();
        frame();
        return *p;
    }
    game::NpcControl& npc(engine::Vec3 at, int level = 1) {
        engine::GameObject& obj = place("Prefabs/Chara/NpcRunner", at);
        auto* n = obj.getComponent<game::NpcControl>();
        n->SetLevel(level);
        return *n;
    }
    game::RagdollControl& ragdoll(engine::Vec3 at) {
        auto* r = place("Prefabs/Chara/Ragdoll", at).getComponent<game::RagdollControl>();
        frame();
        return *r;
    }
    engine::GameObject& obstacle(engine::Vec3 centre, engine::Vec3 size) {
        return addBox("Obstacle", "Obstacle", centre, size);
    }
    static engine::Rigidbody& bodyOf(engine::Component& c) { return *c.getComponent<engine::Rigidbody>(); }
    /// Runs frames of `dt` seconds until one physics step has run (exactly one).
    void oneStep() {
        auto& physics = engine.service<engine::PhysicsWorld>();
        const auto before = physics.stepCount();
        while (physics.stepCount() == before) engine.frame(0.02f);
    }
};

}  // namespace runner_test
