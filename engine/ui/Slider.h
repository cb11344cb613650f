#pragma once
/// A horizontal slider from `minValue` (left) to `maxValue` (right).
///
/// `value()` is always within [minValue, maxValue] and, with `wholeNumbers`, a
/// whole number (rounded to nearest). `setValue` reports a change (and only a
/// change) to every `onValueChanged` binding, passing the new value as a float
/// (bindings with a fixed argument get that instead), then to code listeners.
/// Dragging sets the value from the pointer's position across the slider's
/// track: the parent of `fillRect` when set, else the slider's own rectangle.
/// The fill's right anchor and the handle's anchors follow the value.

#include <functional>
#include <vector>

#include "engine/core/MethodBinding.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Slider : public Selectable {
  public:
    static void reflect(TypeBuilder<Slider>& t);

    std::vector<MethodBinding> onValueChanged;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    float value() const { return value_; }
    void setValue(float v);
    /// Sets the value without telling anyone.
    void setValueWithoutNotify(float v);
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return whole_; }
    /// Changing the range or rounding re-clamps the value (reported if it changes).
    void setMinValue(float v);
    void setMaxValue(float v);
    void setWholeNumbers(bool on);
    /// 0 at minValue .. 1 at maxValue.
    float normalizedValue() const;
    void setNormalizedValue(float t);

    void addListener(Ref<Component> owner, std::function<void(float)> fn);

    bool pointerDown(Vec2 screen) override;
    void pointerDrag(Vec2 screen) override;
    void pointerUp(Vec2 screen, bool over) override;
    void pointerCancel() override;
    bool consumesDrag() const override { return true; }

    /// Moves the fill and handle to the value (also done at each layout).
    void updateVisuals();

  protected:
    void onCreate() override;

  private:
    float constrain(float v) const;
    void set(float v, bool notify);
    void setFromPointer(Vec2 screen);

    struct Listener {
        Ref<Component> owner;
        std::function<void(float)> fn;
    };
    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
    std::vector<Listener> listeners_;
};

}  // namespace engine
