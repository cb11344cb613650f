/*
 * Turns one press into a stick vector: the press fixes the centre and shows the background there,
 * each drag recomputes the vector from that centre, and release or cancel zeroes it and hides the
 * background.
 */
#include "engine/ui/FloatingJoystick.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

void FloatingJoystick::reflect(TypeBuilder<FloatingJoystick>& t) {
    QUIVER_FIELD(t, FloatingJoystick, background);
    QUIVER_FIELD(t, FloatingJoystick, handle);
    QUIVER_FIELD(t, FloatingJoystick, handleRange);
    QUIVER_FIELD(t, FloatingJoystick, deadZone);
    QUIVER_FIELD(t, FloatingJoystick, response);
    t.property("horizontal", &FloatingJoystick::horizontal);
    t.property("vertical", &FloatingJoystick::vertical);
}
QUIVER_REGISTER_COMPONENT(FloatingJoystick)

void FloatingJoystick::onStart() {
    if (background) background->gameObject().setActive(false);
}

bool FloatingJoystick::pointerDown(Vec2 screen) {
    centre_ = screen;
    input_ = Vec2(0);
    if (background) {
        background->gameObject().setActive(true);
        // Keeps the old z, since the screen point only supplies x and y.
        background->transform().setPosition(Vec3(screen, background->transform().position().z));
    }
    if (handle) handle->setAnchoredPosition(Vec2(0));
    return true;
}

void FloatingJoystick::pointerDrag(Vec2 screen) {
    if (!background) return;
    const float radiusLocal = std::max(background->size().x * 0.5f, 1e-3f);
    // Pixels per full deflection: a background 200 wide at scale 2 gives 200, so a 100 pixel drag
    // reads 0.5. Both floors keep the division below from hitting zero.
    const float radiusScreen = radiusLocal * std::max(background->transform().lossyScale().x, 1e-4f);
    Vec2 v = (screen - centre_) / radiusScreen;
    const float len = glm::length(v);
    if (len > 1) v /= len;
    // The dead zone cuts without rescaling: at 0.2, a length of 0.19 gives 0 but 0.2 stays 0.2.
    const Vec2 offset = len < deadZone ? Vec2(0) : v;
    input_ = offset * response;
    // The handle shows where the finger is, not how strongly the stick answers.
    if (handle) handle->setAnchoredPosition(offset * radiusLocal * handleRange);
}

void FloatingJoystick::pointerUp(Vec2, bool) { release(); }
void FloatingJoystick::pointerCancel() { release(); }

void FloatingJoystick::release() {
    // Input persists between drags, so without this the last direction would still be reported.
    input_ = Vec2(0);
    if (handle) handle->setAnchoredPosition(Vec2(0));
    if (background) background->gameObject().setActive(false);
}

}  // namespace engine
