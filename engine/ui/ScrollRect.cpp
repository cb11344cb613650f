/*
 * Scrolls by shifting the content's anchored position and correcting it against the viewport, both
 * measured in the viewport's local units. Drags, wheel steps and glides go through
 * `moveContent()`, which moves first and then applies `overshoot()`. Drags also build up
 * `velocity_`, which `tick()` uses up after the release; while `dragging_` is set, `tick()` does
 * nothing.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

void ScrollRect::reflect(TypeBuilder<ScrollRect>& t) {
    QUIVER_FIELD(t, ScrollRect, content);
    QUIVER_FIELD(t, ScrollRect, horizontal);
    QUIVER_FIELD(t, ScrollRect, vertical);
    QUIVER_FIELD(t, ScrollRect, inertia);
    QUIVER_FIELD(t, ScrollRect, decelerationRate);
}
QUIVER_REGISTER_COMPONENT(ScrollRect)

bool ScrollRect::bounds(Vec2& contentMin, Vec2& contentMax, Vec2& viewMin, Vec2& viewMax) const {
    const RectTransform* view = getComponent<RectTransform>();
    if (!view || !content) return false;
    Vec3 corners[4];
    content->screenCorners(corners);
    // The extremes of all four corners give an upright box even for rotated content, and the first
    // corner replaces these starting values.
    contentMin = Vec2(1e30f);
    contentMax = Vec2(-1e30f);
    for (const Vec3& c : corners) {
        const Vec2 p = view->screenToLocal(Vec2(c));
        contentMin = glm::min(contentMin, p);
        contentMax = glm::max(contentMax, p);
    }
    viewMin = view->localMin();
    viewMax = viewMin + view->size();
    return true;
}

// With a view from y 0 to 100, content from -50 to 80 gives 100 - 80 = 20, and content from -30 to
// 30, which fits, gives 70 to reach the top.
Vec2 ScrollRect::overshoot() const {
    Vec2 cmin, cmax, vmin, vmax;
    if (!bounds(cmin, cmax, vmin, vmax)) return Vec2(0);
    Vec2 fix(0);
    // Content smaller than the view sits at its top (or left) edge; larger content may leave no gap.
    if (cmax.y - cmin.y <= vmax.y - vmin.y)
        fix.y = vmax.y - cmax.y;
    else if (cmax.y < vmax.y)
        fix.y = vmax.y - cmax.y;
    else if (cmin.y > vmin.y)
        fix.y = vmin.y - cmin.y;
    if (cmax.x - cmin.x <= vmax.x - vmin.x)
        fix.x = vmin.x - cmin.x;
    else if (cmin.x > vmin.x)
        fix.x = vmin.x - cmin.x;
    else if (cmax.x < vmax.x)
        fix.x = vmax.x - cmax.x;
    return fix;
}

void ScrollRect::moveContent(Vec2 delta) {
    if (!content) return;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    content->setAnchoredPosition(content->anchoredPosition + delta);
    // Measured with the move already applied. A corrected axis loses its speed, so a glide stops
    // at the end of the content.
    const Vec2 fix = overshoot();
    if (fix != Vec2(0)) {
        content->setAnchoredPosition(content->anchoredPosition + fix);
        if (fix.x != 0) velocity_.x = 0;
        if (fix.y != 0) velocity_.y = 0;
    }
}

float ScrollRect::verticalNormalizedPosition() const {
    Vec2 cmin, cmax, vmin, vmax;
    if (!bounds(cmin, cmax, vmin, vmax)) return 0;
    // The range is the height that does not fit. A view of 100 and content of 300 give 200, so a
    // content bottom 50 below the view's reads as 0.25. Content that fits reads as 1.
    const float range = (cmax.y - cmin.y) - (vmax.y - vmin.y);
    return range <= 0 ? 1.0f : std::clamp((vmin.y - cmin.y) / range, 0.0f, 1.0f);
}

void ScrollRect::setVerticalNormalizedPosition(float t) {
    Vec2 cmin, cmax, vmin, vmax;
    if (!bounds(cmin, cmax, vmin, vmax) || !content) return;
    const float range = (cmax.y - cmin.y) - (vmax.y - vmin.y);
    if (range <= 0) return;
    const float wantedMin = vmin.y - std::clamp(t, 0.0f, 1.0f) * range;
    content->setAnchoredPosition(content->anchoredPosition + Vec2(0, wantedMin - cmin.y));
}

void ScrollRect::scrollWheel(float notches) {
    velocity_ = Vec2(0);
    // Rolling away from the user shows what lies above: the content moves down.
    const Vec2 delta = vertical ? Vec2(0, -notches * WheelStep) : Vec2(notches * WheelStep, 0);
    moveContent(delta);
}

bool ScrollRect::pointerDown(Vec2 screen) {
    dragging_ = true;
    lastPointer_ = screen;
    velocity_ = Vec2(0);
    return true;
}

void ScrollRect::pointerDrag(Vec2 screen) {
    if (!dragging_) return;
    // The pointer moves in pixels and the content in local units: at scale 2, a drag of 10 pixels
    // moves it 5 units.
    const float scale = std::max(transform().lossyScale().x, 1e-4f);
    const Vec2 delta = (screen - lastPointer_) / scale;
    lastPointer_ = screen;
    moveContent(delta);
    const float dt = engine().time().unscaledDeltaTime();
    // Averaging with the previous velocity evens out jerky pointer steps: from rest, 10 units in
    // 0.02 s give 250 units per second. A frame time of zero is skipped because it is the divisor.
    if (dt > 0) velocity_ = velocity_ * 0.5f + (delta / dt) * 0.5f;
}

void ScrollRect::pointerUp(Vec2, bool) { dragging_ = false; }

void ScrollRect::tick(float seconds) {
    if (dragging_) return;
    if (inertia && glm::length(velocity_) > 1.0f) {
        // The power makes the slowdown independent of the frame rate: two ticks of 0.5 s slow the
        // content as much as one of 1 s.
        velocity_ *= std::pow(decelerationRate, seconds);
        moveContent(velocity_ * seconds);
    } else {
        velocity_ = Vec2(0);
        // Content can leave a gap without being scrolled, for instance after it shrinks, so the
        // correction also runs at rest.
        if (const Vec2 fix = overshoot(); content && fix != Vec2(0))
            content->setAnchoredPosition(content->anchoredPosition + fix);
    }
}

}  // namespace engine
