/*
 * Holds a value limited to a range and passes its changes on to the visuals and listeners. A
 * pointer position becomes a track fraction in `setFromPointer()`, then a value in
 * `setNormalizedValue()`, and ends in `set()`, which constrains, compares, stores, moves the
 * visuals and notifies in that order. The range and rounding setters send the current value down
 * the same path.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Slider::reflect(TypeBuilder<Slider>& t) {
    t.base<Selectable>();
    t.field("minValue", &Slider::min_);
    t.field("maxValue", &Slider::max_);
    t.field("wholeNumbers", &Slider::whole_);
    t.field("value", &Slider::value_);
    QUIVER_FIELD(t, Slider, onValueChanged);
    QUIVER_FIELD(t, Slider, fillRect);
    QUIVER_FIELD(t, Slider, handleRect);
}
QUIVER_REGISTER_COMPONENT(Slider)

void Slider::onCreate() {
    value_ = constrain(value_);
    updateVisuals();
}

float Slider::constrain(float v) const {
    // std::clamp needs its lower limit first, so a range given the wrong way round is sorted here.
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    return whole_ ? std::round(v) : v;
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

void Slider::set(float v, bool notify) {
    v = constrain(v);
    // An unchanged value leaves here before `updateVisuals()`, so after a pure range change the
    // fill and handle wait for the next call to it.
    if (v == value_) return;
    value_ = v;
    updateVisuals();
    if (!notify) return;
    // The counts are fixed up front, so a listener added by a callback first hears of the next
    // change. `value_` is read at each call: if a callback sets it again, the remaining ones get
    // the newer value.
    const size_t bindings = onValueChanged.size(), listeners = listeners_.size();
    for (size_t i = 0; i < bindings; ++i) onValueChanged[i].invoke(MethodArg(value_));
    for (size_t i = 0; i < listeners; ++i) {
        if (listeners_[i].owner) listeners_[i].fn(value_);
    }
}

void Slider::setMinValue(float v) {
    min_ = v;
    set(value_, true);
}

void Slider::setMaxValue(float v) {
    max_ = v;
    set(value_, true);
}

void Slider::setWholeNumbers(bool on) {
    whole_ = on;
    set(value_, true);
}

// Equal limits give 0 instead of a division by zero.
float Slider::normalizedValue() const { return max_ == min_ ? 0.0f : (value_ - min_) / (max_ - min_); }

void Slider::setNormalizedValue(float t) { setValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::addListener(Ref<Component> owner, std::function<void(float)> fn) {
    listeners_.push_back({std::move(owner), std::move(fn)});
}

void Slider::updateVisuals() {
    const float t = std::clamp(normalizedValue(), 0.0f, 1.0f);
    if (fillRect) fillRect->anchorMax.x = t;
    if (handleRect) {
        handleRect->anchorMin.x = t;
        handleRect->anchorMax.x = t;
    }
}

void Slider::setFromPointer(Vec2 screen) {
    // The fill's own width follows the value, so its parent serves as the steady track to measure
    // against.
    const RectTransform* track = getComponent<RectTransform>();
    if (fillRect) {
        if (Transform* parent = fillRect->transform().parent()) {
            if (const RectTransform* r = parent->gameObject().getComponent<RectTransform>()) track = r;
        }
    }
    if (!track || track->size().x <= 0) return;
    const Vec2 local = track->screenToLocal(screen);
    // On a track 200 wide with pivot 0.5, local x 50 gives (50 + 100) / 200 = 0.75; in a range of
    // 0 to 10 that is 7.5, or 8 with whole numbers.
    setNormalizedValue((local.x - track->localMin().x) / track->size().x);
}

bool Slider::pointerDown(Vec2 screen) {
    if (!isInteractable()) return false;
    setPressed(true);
    refreshTint();
    setFromPointer(screen);
    return true;
}

void Slider::pointerDrag(Vec2 screen) {
    // A slider disabled during a drag stops following the pointer but stays pressed until the
    // release or cancel.
    if (isPressed() && isInteractable()) setFromPointer(screen);
}

void Slider::pointerUp(Vec2, bool) { pointerCancel(); }

void Slider::pointerCancel() {
    setPressed(false);
    refreshTint();
}

}  // namespace engine
