/*
 * Turns anchors, pivot and offsets into a size and a Transform position, and takes over positions
 * that other code wrote to the Transform. `written_` remembers the position set here last, so a
 * different one at the next layout counts as an outside move. `anchorRef_` keeps that layout's
 * anchor point to turn the move back into an offset.
 */
#include "engine/ui/RectTransform.h"

namespace engine {

void RectTransform::reflect(TypeBuilder<RectTransform>& t) {
    QUIVER_FIELD(t, RectTransform, anchorMin);
    QUIVER_FIELD(t, RectTransform, anchorMax);
    QUIVER_FIELD(t, RectTransform, pivot);
    QUIVER_FIELD(t, RectTransform, anchoredPosition);
    QUIVER_FIELD(t, RectTransform, sizeDelta);
    t.property("size", &RectTransform::size);
}
QUIVER_REGISTER_COMPONENT(RectTransform)

void RectTransform::fitAsRoot(Vec2 size) {
    anchorMin = Vec2(0);
    anchorMax = Vec2(1);
    sizeDelta = Vec2(0);
    anchoredPosition = Vec2(0);
    size_ = size;
}

void RectTransform::onCreate() {
    created_ = true;
    // Records the starting position so that a move made between creation and the first layout
    // shows up as a difference.
    if (!laidOut_) written_ = Vec2(transform().localPosition());
}

void RectTransform::layout(Vec2 parentSize, Vec2 parentPivot) {
    size_ = parentSize * (anchorMax - anchorMin) + sizeDelta;
    const Vec2 anchorPoint = anchorMin + (anchorMax - anchorMin) * pivot;
    // The anchor point is measured from the parent's pivot: in a parent 200 wide with pivot 0.5,
    // both anchors at 1 give (1 - 0.5) * 200 = 100.
    const Vec2 ref = (anchorPoint - parentPivot) * parentSize;
    const Vec3 local = transform().localPosition();
    // Someone moved the transform since the last layout (or since creation): that move is the
    // new anchored position. Before creation the transform holds only what the data gave it.
    if (created_ && (local.x != written_.x || local.y != written_.y))
        anchoredPosition = Vec2(local) - (laidOut_ ? anchorRef_ : ref);
    // Replaced only after the step above, which needs the old anchor point to convert the move.
    anchorRef_ = ref;
    const Vec2 target = ref + anchoredPosition;
    if (!laidOut_ || target.x != local.x || target.y != local.y)
        transform().setLocalPosition(Vec3(target, local.z));
    written_ = target;
    laidOut_ = true;
}

void RectTransform::setAnchoredPosition(Vec2 position) {
    anchoredPosition = position;
    // There is no anchor point before the first layout, so only the offset is stored.
    if (!laidOut_) return;
    // `written_` changes together with the Transform; otherwise the next layout would take this
    // for an outside move.
    written_ = anchorRef_ + position;
    transform().setLocalPosition(Vec3(written_, transform().localPosition().z));
}

void RectTransform::screenCorners(Vec3 (&out)[4]) const {
    const Mat4& m = transform().localToWorld();
    const Vec2 lo = localMin(), hi = lo + size_;
    out[0] = Vec3(m * Vec4(lo.x, lo.y, 0, 1));
    out[1] = Vec3(m * Vec4(hi.x, lo.y, 0, 1));
    out[2] = Vec3(m * Vec4(hi.x, hi.y, 0, 1));
    out[3] = Vec3(m * Vec4(lo.x, hi.y, 0, 1));
}

Vec2 RectTransform::screenToLocal(Vec2 screen) const {
    return Vec2(glm::inverse(transform().localToWorld()) * Vec4(screen, 0, 1));
}

bool RectTransform::containsScreenPoint(Vec2 screen) const {
    // Going to local units undoes rotation and scale, so a plain box test is enough. Points on the
    // edge count as inside.
    const Vec2 p = screenToLocal(screen);
    const Vec2 lo = localMin(), hi = lo + size_;
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

}  // namespace engine
