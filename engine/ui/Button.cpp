/*
 * Turns pointer events into clicks: a press is taken only while interactable, and its release
 * clears the pressed state before handlers run, if the pointer is still over. A cancel clears it
 * without a click.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::reflect(TypeBuilder<Button>& t) { t.base<Selectable>().field("onClick", &Button::onClick); }
QUIVER_REGISTER_COMPONENT(Button)

void Button::addListener(Ref<Component> owner, std::function<void()> fn) {
    listeners_.push_back({std::move(owner), std::move(fn)});
}

void Button::click() {
    // Checked again here, since the button may have stopped being interactable between press and
    // release.
    if (!isInteractable()) return;
    // By index over the lists as they were: a handler may add listeners.
    const size_t bindings = onClick.size(), listeners = listeners_.size();
    for (size_t i = 0; i < bindings; ++i) onClick[i].invoke();
    for (size_t i = 0; i < listeners; ++i) {
        if (listeners_[i].owner) listeners_[i].fn();
    }
}

bool Button::pointerDown(Vec2) {
    if (!isInteractable()) return false;
    setPressed(true);
    refreshTint();
    return true;
}

void Button::pointerUp(Vec2, bool over) {
    setPressed(false);
    refreshTint();
    if (over) click();
}

void Button::pointerCancel() {
    setPressed(false);
    refreshTint();
}

}  // namespace engine
