/*
 * Shows a text label at the screen point of a world position and animates it with tweens. SetText
 * places the label, then either starts setAnim at once or hides it until onUpdate has counted
 * delayTimer down. From then on timer measures the time shown, until the object deactivates
 * itself.
 */
#include "game/feedback/ItemTextControl.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenSystem.h"

namespace game {

void ItemTextControl::reflect(engine::TypeBuilder<ItemTextControl>& t) {
    QUIVER_FIELD(t, ItemTextControl, txtItem);
    QUIVER_FIELD(t, ItemTextControl, grp);
    QUIVER_FIELD(t, ItemTextControl, timer);
    QUIVER_FIELD(t, ItemTextControl, delayTimer);
    QUIVER_FIELD(t, ItemTextControl, mainCam);
}

void ItemTextControl::onCreate() { mainCam = engine::Camera::main(); }

void ItemTextControl::SetText(std::string text, engine::Vec3 pos, engine::Color col, float delay) {
    if (engine::Text* label = txtItem.get()) {
        label->text = std::move(text);
        label->color = col;
    }
    // Projected once per call, so the label does not follow the world point when the camera moves.
    if (const engine::Camera* cam = mainCam.get()) transform().setPosition(cam->worldToScreenPoint(pos));
    transform().setLocalScale(engine::Vec3(1));
    timer = 0;
    if (!grp) grp = getComponent<engine::CanvasGroup>();
    delayTimer = delay;
    if (delay > 0) {
        setAlpha(0);
        return;
    }
    setAnim();
}

void ItemTextControl::setAlpha(float alpha) {
    if (engine::CanvasGroup* group = grp.get()) group->alpha = alpha;
}

void ItemTextControl::setAnim() {
    auto& tweens = engine().service<engine::TweenSystem>();
    const float y = transform().position().y;
    // The rise is over at 0.35 + 0.5 = 0.85 s, just before ShowTime.
    tweens.moveY(gameObject(), y + RiseHeight, 0.5f).setDelay(0.35f).setEase(engine::Ease::InCirc);
    // A delayed label is still at alpha 0, so it must be made opaque before the fade to 0 is set
    // up.
    setAlpha(1);
    if (engine::CanvasGroup* group = grp.get()) {
        tweens.to(group->alpha, 0.0f, 0.5f).setDelay(0.5f).setLink(gameObject());
    }
}

void ItemTextControl::onUpdate() {
    const float dt = engine().time().deltaTime();
    if (delayTimer > 0) {
        delayTimer -= dt;
        if (delayTimer <= 0) setAnim();
        // The frame that ends the wait adds nothing to timer; ShowTime counts from the next
        // update.
        return;
    }
    timer += dt;
    if (timer > ShowTime) gameObject().setActive(false);
}

void ItemTextControl::onDisable() {
    // A given-back label must not be moved or shown again by a tween still running.
    engine().service<engine::TweenSystem>().killTweensOf(gameObject());
}

QUIVER_REGISTER_COMPONENT(ItemTextControl)

}  // namespace game
