/*
 * Grows a sphere collider frame by frame and damages the enemies it overlaps. `Restart` must come
 * first on each use from the pool, since it sets the start radius, the end radius and the layer
 * mask and empties `blasted`. Each update then grows the sphere, queries the physics world, passes
 * the hits to `damagePass` and releases the object once the end radius is reached.
 */
#include "game/gimmicks/GmkExplosion.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/FloatText.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/ObjectPool.h"
#include "game/feedback/SoundManager.h"
#include "game/targets/TarEnemy.h"

namespace game {

namespace {

constexpr float SightHeight = 0.4f;

// Absolute values keep a mirrored (negative) scale from giving a negative radius.
float largestAxis(engine::Vec3 s) { return std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)}); }

}  // namespace

void GmkExplosion::reflect(engine::TypeBuilder<GmkExplosion>& t) {
    QUIVER_FIELD(t, GmkExplosion, sphereC);
    QUIVER_FIELD(t, GmkExplosion, maxRad);
    QUIVER_FIELD(t, GmkExplosion, CheckMask);
    t.property("radius", &GmkExplosion::Radius);
    t.method("Restart", &GmkExplosion::Restart);
}

float GmkExplosion::Radius() const {
    const engine::SphereCollider* c = sphereC.get();
    return c ? c->radius() : 0;
}

void GmkExplosion::Restart(float rad) {
    maxRad = rad;
    blasted.clear();
    if (!sphereC) sphereC = getComponent<engine::SphereCollider>();
    if (engine::SphereCollider* c = sphereC.get()) {
        c->setRadius(StartRadius);
    } else {
        engine().log().error("GmkExplosion on " + gameObject().name() + ": no SphereCollider");
    }
    CheckMask = static_cast<int>(engine().world().layers().mask({"Target", "Gimmick"}));
    SoundManager::PlayAt(SoundManager::ID::SeExplosion, transform().position(), 1);
}

void GmkExplosion::onUpdate() {
    engine::SphereCollider* c = sphereC.get();
    if (!c) return;
    const float radius = c->radius() + engine().time().deltaTime() * Speed;
    c->setRadius(radius);
    // The collider's radius is local, the query's is in world units: radius 1.5 under scale (1, 2,
    // 1) asks for 3.
    engine().service<engine::PhysicsWorld>().overlapSphere(
        transform().position(), radius * largestAxis(transform().lossyScale()), hits,
        static_cast<unsigned>(CheckMask), engine::QueryTriggers::Ignore);
    for (engine::Collider* hit : hits) damagePass(*hit);
    // Tested after the damage pass, so the last and largest sphere still deals damage. Growing
    // from 0.1 to 3 at 3 units per second takes about 0.97 s.
    if (maxRad <= radius) ObjectPool::instance()->ReleasePooledObject(gameObject());
}

void GmkExplosion::damagePass(engine::Collider& collider) {
    engine::GameObject& obj = collider.gameObject();
    if (!obj.activeInHierarchy()) {
        const engine::Vec3 p = obj.transform().position();
        engine().log().info("not active " + engine::floatText(p.x) + ", " + engine::floatText(p.z));
        return;
    }
    if (obj.layerName() != "Target") return;
    // Moving targets are no walking enemies: a blast does not touch them.
    TarEnemy* enemy = obj.transform().root().gameObject().getComponent<TarEnemy>();
    if (!enemy || alreadyBlasted(*enemy)) return;
    // Only a walking enemy takes the damage; one that is not walking yet may still
    // be caught later in this blast.
    const bool takes = enemy->GetStatus() == TarEnemy::eStatus::Walk;
    // The status is read before this call because the damage can take the enemy out of `Walk`.
    enemy->ExplDamage(transform().position());
    if (takes) blasted.emplace_back(enemy);
}

bool GmkExplosion::alreadyBlasted(const TarEnemy& enemy) const {
    for (const auto& e : blasted)
        if (e.get() == &enemy) return true;
    return false;
}

bool GmkExplosion::IsHitHurdle(const engine::GameObject& obj) const {
    const engine::Vec3 from = transform().position();
    const engine::Vec3 to = obj.transform().position();
    const float distance = glm::length(to - from);
    // Two objects at the same point give no direction; returning here avoids a division by zero.
    if (distance <= 0) return false;
    const unsigned mask = engine().world().layers().mask({"Default"});
    // Only the start is raised, and the direction comes from the unraised points, so the ray runs
    // parallel to the line between them, 0.4 above it.
    return engine()
        .service<engine::PhysicsWorld>()
        .raycast(from + engine::Vec3{0, SightHeight, 0}, (to - from) / distance, distance, mask,
                 engine::QueryTriggers::Ignore)
        .has_value();
}

QUIVER_REGISTER_COMPONENT(GmkExplosion)

}  // namespace game
