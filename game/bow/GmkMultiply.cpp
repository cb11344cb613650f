/*
 * Fits a gate's label and frame to its scale once, then adds copies of the arrows that enter it.
 * The trigger handler reads the entering arrow's pose and speed, spaces the copies evenly on a
 * small ring around it and aims them through a wider ring ahead. The copies come from the object
 * pool and are restarted with this gate's id, by which the handler recognises them and lets them
 * pass.
 */
#include "game/bow/GmkMultiply.h"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/render/TextMesh.h"
#include "game/bow/ArrowControl.h"
#include "game/bow/BowControl.h"
#include "game/core/ObjectPool.h"
#include "game/stage/GameManager.h"

namespace game {

void GmkMultiply::reflect(engine::TypeBuilder<GmkMultiply>& t) {
    t.base<GmkMoveBase>();
    QUIVER_FIELD(t, GmkMultiply, multiFactor);
    QUIVER_FIELD(t, GmkMultiply, trnsText);
    QUIVER_FIELD(t, GmkMultiply, trnsFrameL);
    QUIVER_FIELD(t, GmkMultiply, trnsFrameR);
    QUIVER_FIELD(t, GmkMultiply, trnsFrameU);
    QUIVER_FIELD(t, GmkMultiply, trnsFrameD);
}
QUIVER_REGISTER_COMPONENT(GmkMultiply)

void GmkMultiply::onStart() {
    setUpLabel();
    setUpBars();
}

void GmkMultiply::setUpLabel() {
    if (!trnsText) return;
    if (auto* label = trnsText->gameObject().getComponent<engine::TextMesh>())
        label->text = "x" + std::to_string(multiFactor);
    // Dividing local by lossy scale cancels the parents' share: under a parent scaled by 2, a
    // local scale of 1 becomes 0.5 and the world scale 1.
    trnsText->setLocalScale(trnsText->localScale() / trnsText->lossyScale());
}

void GmkMultiply::setUpBars() {
    const engine::Vec3 s = transform().localScale();
    for (const auto& bar : {trnsFrameL, trnsFrameR, trnsFrameU, trnsFrameD}) {
        if (!bar) continue;
        engine::Vec3 ls = bar->localScale();
        ls.x /= bar->lossyScale().x;
        bar->setLocalScale(ls);
    }
    // Each bar sits BarOffset world units outside the square, whatever the scale.
    auto placeX = [](engine::Transform& bar, float x) {
        engine::Vec3 p = bar.localPosition();
        p.x = x;
        bar.setLocalPosition(p);
    };
    auto placeY = [&](engine::Transform& bar, float y) {
        engine::Vec3 ls = bar.localScale();
        // The length runs along the bar's own Y but spans the gate's X, hence s.x. At s.x = 2 it
        // is 2.1 local units, or 4.2 in the world: the 4-unit square plus 0.1 at each end.
        ls.y = 2 + 2 * BarOverhang / s.x;
        bar.setLocalScale(ls);
        engine::Vec3 p = bar.localPosition();
        p.y = y;
        bar.setLocalPosition(p);
    };
    // At s.x = 2 the left bar goes to -1.025, which the gate's scale turns into -2.05, 0.05
    // outside the edge at -2.
    if (trnsFrameL) placeX(*trnsFrameL, -1 - BarOffset / s.x);
    if (trnsFrameR) placeX(*trnsFrameR, 1 + BarOffset / s.x);
    if (trnsFrameU) placeY(*trnsFrameU, 1 + BarOffset / s.y);
    if (trnsFrameD) placeY(*trnsFrameD, -1 - BarOffset / s.y);
}

void GmkMultiply::onTriggerEnter(engine::Collider& other) {
    engine::GameObject& obj = other.gameObject();
    if (obj.layerName() != "Arrow") return;
    ArrowControl* arrow = obj.getComponent<ArrowControl>();
    const int id = gameObject().instanceId();
    if (!arrow || arrow->GeneratedId() == id) return;  // made here: never multiplied again by this gate
    const int n = multiFactor - 1;
    // This also keeps the division by n below away from zero.
    if (n <= 0) return;
    const GameManager* gm = GameManager::Instance();
    if (!gm) return;

    const engine::Transform& from = obj.transform();
    const engine::Vec3 ahead = from.transformPoint({0, 0, BowControl::ArrowLen});
    const engine::Vec3 pos = from.position();
    const engine::Quat rot = from.rotation();
    const float speed = glm::length(arrow->GetVel());
    // A multiFactor of 4 gives n = 3 copies, at 0, 120 and 240 degrees.
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(n);
    ObjectPool* pool = ObjectPool::instance();
    for (int k = 0; k < n; ++k) {
        const float a = static_cast<float>(k) * step;
        const engine::Vec3 outer =
            rot * engine::Vec3(std::sin(a) * OuterRadius, std::cos(a) * OuterRadius, 0);
        const engine::Vec3 inner =
            rot * engine::Vec3(std::sin(a) * InnerRadius, std::cos(a) * InnerRadius, 0);
        const engine::Vec3 start = pos + inner;
        // Both offsets use the same angle, so each copy leaves straight outwards from the entering
        // arrow's axis.
        const engine::Vec3 dir = glm::normalize(ahead + outer - start);
        engine::GameObject* made = pool->GetPooledObject(gm->prefabArrow, start, engine::lookRotation(dir));
        // When the pool has nothing to give, the remaining copies are dropped; the entering arrow
        // is not touched.
        if (!made) return;
        if (ArrowControl* copy = made->getComponent<ArrowControl>()) copy->Restart(dir * speed, id);
    }
}

}  // namespace game
