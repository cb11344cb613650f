#include "game/flow/StickVisibleControl.h"

namespace game {

void StickVisibleControl::reflect(engine::TypeBuilder<StickVisibleControl>& t) {
    t.field("dummyStick", &StickVisibleControl::dummyStick)
        .field("imgStickBg", &StickVisibleControl::imgStickBg)
        .field("imgStickHandle", &StickVisibleControl::imgStickHandle)
        .field("isVisible", &StickVisibleControl::isVisible)
        .method("DummyStickActivate", &StickVisibleControl::DummyStickActivate);
}

void StickVisibleControl::DummyStickActivate(bool flg) {
    if (!isVisible) return;
    if (engine::GameObject* stick = dummyStick.get()) stick->setActive(flg);
}

QUIVER_REGISTER_COMPONENT(StickVisibleControl)

}  // namespace game
