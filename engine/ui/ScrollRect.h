#pragma once
/// A scroll view: its own rectangle is the viewport; `content` (a child) is
/// dragged inside it, clamped so the content never leaves a gap, and keeps
/// gliding after release (`inertia`). Everything under the scroll view is
/// clipped to the viewport, for drawing and for hits. A press on a button in
/// the content that moves more than a few pixels becomes a scroll instead.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ScrollRect : public Component, public PointerHandler {
  public:
    static void reflect(TypeBuilder<ScrollRect>& t);

    Ref<RectTransform> content;
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  ///< fraction of speed kept after one second

    /// 0 = bottom (or left) end, 1 = top (or right) end.
    float verticalNormalizedPosition() const;
    void setVerticalNormalizedPosition(float t);
    Vec2 velocity() const { return velocity_; }

    /// Reference units the content moves per wheel notch.
    static constexpr float WheelStep = 120;
    /// Moves the content by wheel `notches` (positive: towards the top end),
    /// clamped like a drag, and stops any glide.
    void scrollWheel(float notches);

    bool pointerDown(Vec2 screen) override;
    void pointerDrag(Vec2 screen) override;
    void pointerUp(Vec2 screen, bool over) override;

    /// Glides and clamps the content (the UI system calls it once per frame).
    void tick(float seconds);

  private:
    /// The content's and the viewport's rectangles in the viewport's local units.
    [[nodiscard]] bool bounds(Vec2& contentMin, Vec2& contentMax, Vec2& viewMin, Vec2& viewMax) const;
    /// How far the content must move to leave no gap (zero when it leaves none).
    Vec2 overshoot() const;
    void moveContent(Vec2 delta);
    Vec2 lastPointer_{0};
    Vec2 velocity_{0};
    bool dragging_ = false;
};

}  // namespace engine
