/*
 * Drives a post's height with a three-state machine. `onStart` picks the first motion, `onUpdate`
 * moves the post or times the pause, `moveUpdate` detects the end of a travel, and `setStatus`
 * makes each later change of phase. `preStatus` carries the last direction through the pause, so
 * that the next motion is the opposite one.
 */
#include "game/gimmicks/GmkPile.h"

#include "engine/core/Engine.h"
#include "game/core/ContentReport.h"

namespace game {

namespace {
/// World Y of the post when out.
constexpr float TopY = 0.0f;
}  // namespace

void GmkPile::reflect(engine::TypeBuilder<GmkPile>& t) {
    QUIVER_FIELD(t, GmkPile, active);
    QUIVER_FIELD(t, GmkPile, sleepTime);
    QUIVER_FIELD(t, GmkPile, isUp);
    QUIVER_FIELD(t, GmkPile, moveSpd);
    QUIVER_FIELD(t, GmkPile, waitTime);
    QUIVER_FIELD(t, GmkPile, trnsPile);
    t.enumField("status", &GmkPile::status, eStatusNames);
    t.enumField("preStatus", &GmkPile::preStatus, eStatusNames);
    QUIVER_FIELD(t, GmkPile, colli);
    QUIVER_FIELD(t, GmkPile, timer);
    t.method("Activate", &GmkPile::Activate);
}

void GmkPile::onStart() {
    engine::Transform* post = trnsPile.get();
    colli = post ? post->gameObject().getComponent<engine::Collider>() : nullptr;
    if (!post)
        ContentReport::Fault(*this, "trnsPile is not set", "no post rises");
    else if (!colli)
        ContentReport::Fault(*this, "the post \"" + post->gameObject().name() + "\" has no Collider",
                             "the post never blocks");
    // The post is left at its scene height here, and the first sinking starts from there.
    if (isUp) {
        status = eStatus::Down;
        return;
    }
    // The post is sunk at the pile's own X and Z, which replaces the position the scene gave it.
    if (post) {
        const engine::Vec3 base = transform().position();
        post->setPosition({base.x, BottomY, base.z});
    }
    // `preStatus` is still Wait at this point, but the first `setStatus` call records Up before a
    // pause reads it.
    status = eStatus::Up;
}

void GmkPile::setStatus(eStatus next) {
    if (engine::Collider* c = colli.get()) {
        // This tests the phase being left, so it must run before `status` is overwritten below.
        if (status == eStatus::Down) c->setEnabled(false);
        if (next == eStatus::Up) c->setEnabled(true);
    }
    timer = 0;
    preStatus = status;
    status = next;
}

void GmkPile::onUpdate() {
    if (!awake(active, sleepTime)) return;
    const float dt = engine().time().deltaTime();
    engine::Transform* post = trnsPile.get();
    if (!post) return;
    switch (status) {
        case eStatus::Up:
            moveUpdate(*post, moveSpd * dt);
            break;
        case eStatus::Down:
            moveUpdate(*post, -moveSpd * dt);
            break;
        case eStatus::Wait:
            timer += dt;
            // With `waitTime` 0 the pause still takes one update, because it is only tested in the
            // frame after the travel ended.
            if (waitTime > timer) break;
            if (preStatus == eStatus::Down)
                setStatus(eStatus::Up);
            else if (preStatus == eStatus::Up)
                setStatus(eStatus::Down);
            break;
    }
}

void GmkPile::moveUpdate(engine::Transform& post, float dy) {
    engine::Vec3 pos = post.position();
    pos.y += dy;
    // The end test depends on the direction, and an overshoot is cut back to the exact limit. At
    // 1.5 units per second the 1.48 units of travel take about 0.99 s.
    if (status == eStatus::Up && pos.y >= TopY) {
        setStatus(eStatus::Wait);
        pos.y = TopY;
    } else if (status == eStatus::Down && pos.y <= BottomY) {
        setStatus(eStatus::Wait);
        pos.y = BottomY;
    }
    post.setPosition(pos);
}

QUIVER_REGISTER_COMPONENT(GmkPile)

}  // namespace game
