/*
 * Keeps an on/off state and shows it by switching the `graphic` object on or off. The press only
 * marks the control as pressed; the release flips the state, and only when it is over the control.
 */
#include "engine/ui/Toggle.h"

namespace engine {

void Toggle::reflect(TypeBuilder<Toggle>& t) {
    t.base<Selectable>();
    t.field("isOn", &Toggle::on_);
    QUIVER_FIELD(t, Toggle, onValueChanged);
    QUIVER_FIELD(t, Toggle, graphic);
}
QUIVER_REGISTER_COMPONENT(Toggle)

void Toggle::onCreate() {
    if (graphic) graphic->setActive(on_);
}

void Toggle::setIsOn(bool on) {
    if (on == on_) return;
    setIsOnWithoutNotify(on);
    // Both counts are taken before the first call, so listeners added meanwhile wait for the next
    // change.
    const size_t bindings = onValueChanged.size(), listeners = listeners_.size();
    for (size_t i = 0; i < bindings; ++i) onValueChanged[i].invoke(MethodArg(on_));
    for (size_t i = 0; i < listeners; ++i) {
        if (listeners_[i].owner) listeners_[i].fn(on_);
    }
}

void Toggle::setIsOnWithoutNotify(bool on) {
    on_ = on;
    if (graphic) graphic->setActive(on_);
}

void Toggle::addListener(Ref<Component> owner, std::function<void(bool)> fn) {
    listeners_.push_back({std::move(owner), std::move(fn)});
}

bool Toggle::pointerDown(Vec2) {
    if (!isInteractable()) return false;
    setPressed(true);
    refreshTint();
    return true;
}

void Toggle::pointerUp(Vec2, bool over) {
    // The press is cleared first, so callbacks see an unpressed control. Usability is tested again
    // because it may have changed while the pointer was down.
    pointerCancel();
    if (over && isInteractable()) setIsOn(!on_);
}

void Toggle::pointerCancel() {
    setPressed(false);
    refreshTint();
}

}  // namespace engine
