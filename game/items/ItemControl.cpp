/*
 * Runs a collectable item that is either resting or flying. `Restart` puts it at rest, `Fly`
 * starts a throw, touching the ground sets `isLanding`, and the next `onUpdate` settles it at rest
 * again. The layer, the body's kinematic flag and `isFlying` have to change together at these
 * transitions. A trigger entry by a runner takes the item, and `release` deactivates it then or
 * when it falls into the sea.
 */
#include "game/items/ItemControl.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/chara/RivalControl.h"
#include "game/stage/GameManager.h"

namespace game {

namespace {

constexpr float MinRotSpeed = 150;
constexpr float MaxRotSpeed = 210;
constexpr float SpeedUpLabelRise = 2;

}  // namespace

void ItemControl::reflect(engine::TypeBuilder<ItemControl>& t) {
    // "type" names the component itself in scene data, so the field goes by "itemType" there.
    t.enumField("itemType", &ItemControl::type, eTypeNames);
    QUIVER_FIELD(t, ItemControl, rotSpeed);
    QUIVER_FIELD(t, ItemControl, flyVel);
    QUIVER_FIELD(t, ItemControl, rb);
    QUIVER_FIELD(t, ItemControl, isFlying);
    QUIVER_FIELD(t, ItemControl, reqFly);
    QUIVER_FIELD(t, ItemControl, isLanding);
}

// Looks the Rigidbody up on first use and keeps it, so `Restart` and `Fly` need no earlier setup.
// Callers must handle null.
engine::Rigidbody* ItemControl::body() {
    if (!rb) rb = getComponent<engine::Rigidbody>();
    return rb.get();
}

void ItemControl::Restart() {
    isFlying = false;
    isLanding = false;
    // Degrees per second, drawn anew at each restart; at 180 a full turn takes 2 s.
    rotSpeed = engine().random().range(MinRotSpeed, MaxRotSpeed);
    // A pooled item may last have been thrown: back in the resting layer, or no runner could take it.
    gameObject().setLayer(engine().world().layers().layerIndex("Item"));
    if (engine::Rigidbody* r = body()) {
        // Zeroed first so that no speed from an earlier throw remains; the kinematic body then
        // stays in place against gravity.
        r->setVelocity(engine::Vec3(0));
        r->setKinematic(true);
    }
}

void ItemControl::Fly(engine::Vec3 vel) {
    isLanding = false;
    flyVel = vel;
    isFlying = true;
    // Forces do not move a kinematic body, so it must be dynamic before `onPhysicsStep` applies
    // the throw.
    if (engine::Rigidbody* r = body()) r->setKinematic(false);
    reqFly = true;
    // Out of the "Item" layer no runner can take it, until `land` or `Restart` puts it back.
    gameObject().setLayer(engine().world().layers().layerIndex("FlyingItem"));
}

void ItemControl::onUpdate() {
    // The resting spin is skipped in flight, where the rotation is left to physics.
    if (isFlying) {
        flightUpdate();
        return;
    }
    const float degrees = rotSpeed * engine().time().deltaTime();
    transform().setRotation(transform().rotation() * engine::angleAxis(degrees, engine::kUp));
}

void ItemControl::flightUpdate() {
    // Tested before the sea height, so an item that has touched the ground settles even if it lies
    // below sea level.
    if (isLanding) {
        land();
        return;
    }
    const GameManager* gm = GameManager::Instance();
    const engine::Rigidbody* r = body();
    if (gm && r && r->position().y < gm->SeaHeight) release();
}

void ItemControl::land() {
    isFlying = false;
    if (engine::Rigidbody* r = body()) r->setKinematic(true);
    const engine::Vec3 p = transform().position();
    // X and Z stay where the item came down; only the height is set to the fixed resting value.
    transform().setPosition({p.x, RestHeight, p.z});
    gameObject().setLayer(engine().world().layers().layerIndex("Item"));
}

void ItemControl::onPhysicsStep() {
    if (!reqFly) return;
    reqFly = false;
    // VelocityChange ignores mass, so a `flyVel` of (0, 5, 3) adds exactly that velocity. `reqFly`
    // was cleared above, so each throw is applied once.
    if (engine::Rigidbody* r = body()) r->addForce(flyVel, engine::ForceMode::VelocityChange);
}

void ItemControl::onCollisionEnter(const engine::Collision& collision) {
    // Only a flag is set here; the change of body, position and layer waits for the next
    // `onUpdate`, outside the collision callback.
    if (isFlying && collision.collider().gameObject().layerName() == "Ground") isLanding = true;
}

void ItemControl::onTriggerEnter(engine::Collider& other) {
    // Two runners can enter in one step: the first takes the item, the second finds it gone.
    if (!gameObject().activeInHierarchy()) return;
    engine::GameObject& taker = other.gameObject();
    const std::string& layer = taker.layerName();
    if (layer == "Player") {
        itemGetPlayer();
    } else if (layer == "Npc") {
        itemGetNpc(taker);
    } else if (layer == "CharaNoHit") {
        // Both kinds of runner can be in this layer, so `IsPlayer` tells them apart. A taker
        // without a `CharaControl` is handled as an NPC.
        const auto* chara = taker.getComponentInParent<CharaControl>();
        if (chara && chara->IsPlayer)
            itemGetPlayer();
        else
            itemGetNpc(taker);
    }
}

void ItemControl::itemGetPlayer() { release(); }

void ItemControl::itemGetNpc(engine::GameObject& runner) {
    // Only a BlueGem has an effect on the runner; an item of another type just disappears.
    if (type == eType::BlueGem) {
        // An NPC runner has no RivalControl: it takes the gem without a speed-up.
        if (auto* rival = runner.getComponentInParent<RivalControl>()) {
            rival->PickGem();
            if (GameManager* gm = GameManager::Instance())
                gm->DispSpeedUp(rival->transform().position() + engine::Vec3(0, SpeedUpLabelRise, 0));
        }
    }
    release();
}

void ItemControl::release() { gameObject().setActive(false); }

QUIVER_REGISTER_COMPONENT(ItemControl)

}  // namespace game
