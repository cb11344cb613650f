/*
 * Answers with a single capsule query against the physics world and keeps no state, so each call
 * tests the colliders anew.
 */
#include "game/chara/GroundProbe.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace game {

bool GroundProbe::HasGround(engine::Engine& engine, engine::Vec3 feet) {
    return engine.service<engine::PhysicsWorld>().checkCapsule(
        feet + engine::kUp * Top, feet - engine::kUp * Bottom, Radius,
        engine.world().layers().mask({"Ground"}), engine::QueryTriggers::Ignore);
}

}  // namespace game
