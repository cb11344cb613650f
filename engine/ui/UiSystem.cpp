/*
 * Keeps a list of root canvases and works on their object trees in two ways: a layout walk that
 * fits rectangles from parent to child, and a collect walk that flattens the visible graphics into
 * a list in drawing order. Drawing reads that list forwards and hit tests read it backwards, so
 * what is painted last is hit first. Both walks run again for each overlay, and collect also runs
 * for each hit test, overwriting the shared lists. A press stores its target, which drag and
 * release then use until the release clears it.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/IconAtlas.h"
#include "engine/render/StableSort.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

/// Pixels a press may travel before a surrounding scroll view takes it over.
constexpr float kDragThreshold = 12;

// The search starts at the parent, so a canvas does not count as nested in itself. Layout and
// collection skip nested canvases as roots because the outer canvas's walk already reaches their
// objects; otherwise they would be handled twice.
bool isNestedCanvas(const Canvas& c) {
    for (const Transform* t = c.transform().parent(); t; t = t->parent()) {
        if (t->gameObject().getComponent<Canvas>()) return true;
    }
    return false;
}

/// Whether some canvas group at or above `t` holds presses back.
bool pressesHeldBack(Transform* t) {
    for (; t; t = t->parent()) {
        if (const CanvasGroup* g = t->gameObject().getComponent<CanvasGroup>(); g && !g->takesPresses)
            return true;
    }
    return false;
}

bool inside(const PixelRect& r, Vec2 p) {
    return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.width && p.y <= r.y + r.height;
}

// The result is an axis-aligned box, so a rotated rectangle yields a box larger than itself.
PixelRect screenBounds(const RectTransform& rect) {
    Vec3 c[4];
    rect.screenCorners(c);
    Vec2 lo(c[0]), hi(c[0]);
    for (const Vec3& p : c) {
        lo = glm::min(lo, Vec2(p));
        hi = glm::max(hi, Vec2(p));
    }
    // Rounds outwards so that partly covered pixels stay in: an extent from 10.3 to 20.6 becomes x
    // 10 with width 21 - 10 = 11. A plain cast would round negative coordinates towards zero and
    // cut a pixel off.
    const int x0 = static_cast<int>(std::floor(lo.x)), y0 = static_cast<int>(std::floor(lo.y));
    return {x0, y0, static_cast<int>(std::ceil(hi.x)) - x0, static_cast<int>(std::ceil(hi.y)) - y0};
}

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that do not meet get size zero, not a negative one: spans 0..10 and 20..30 give
    // x0 = 20 and x1 = 10, so the width is max(0, -10) = 0.
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The group's alpha scales only the alpha channel: a colour alpha of 0.8, a tint alpha of 0.5 and
// a group alpha of 0.5 give 0.2.
Color tinted(const Graphic& g, float alpha) {
    const Color c = g.color, t = g.tint();
    return Color{c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a * alpha};
}

// An empty result means the shape is not in the icon atlas, and drawImage builds it as a solid or
// rounded quad.
std::optional<IconKind> iconOf(ImageShape s) {
    switch (s) {
        case ImageShape::Coin:
            return IconKind::Coin;
        case ImageShape::Clock:
            return IconKind::Clock;
        case ImageShape::Lock:
            return IconKind::Lock;
        case ImageShape::Finger:
            return IconKind::Finger;
        case ImageShape::Star:
            return IconKind::Star;
        default:
            return std::nullopt;
    }
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {}

// Adding a canvas twice has no effect, since a second entry would lay it out and draw it twice.
// The list holds plain pointers, so a canvas must be removed before it is destroyed.
void UiSystem::add(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void UiSystem::remove(Canvas* c) { std::erase(canvases_, c); }

void UiSystem::frameStart() {
    // Layout comes first so that the pointer is tested against rectangles fitted to this frame's
    // screen size. This is the one call that passes true, which ticks each scroll view once per
    // frame however often layout is repeated.
    layoutAll(true);
    handlePointer();
}

// ---- layout ----

void UiSystem::layoutAll(bool advance) {
    const Screen& screen = engine_.service<Screen>();
    const auto w = static_cast<float>(screen.width()), h = static_cast<float>(screen.height());
    for (Canvas* canvas : canvases_) {
        if (isNestedCanvas(*canvas)) continue;
        canvas->fitScreen(w, h);
        if (RectTransform* r = canvas->getComponent<RectTransform>()) r->fitAsRoot(canvas->size());
        for (Transform* child : canvas->transform().children())
            layoutNode(child->gameObject(), canvas->size(), Vec2(0.5f), advance);
    }
}

// Inactive objects too: a hidden panel or stick must be in place when it is shown.
void UiSystem::layoutNode(GameObject& object, Vec2 parentSize, Vec2 parentPivot, bool advance) {
    // An object without a RectTransform hands its parent's size and pivot on unchanged, so plain
    // grouping objects do not disturb the layout below them.
    Vec2 size = parentSize, pivot = parentPivot;
    if (RectTransform* rect = object.getComponent<RectTransform>()) {
        rect->layout(parentSize, parentPivot);
        if (GridLayoutGroup* grid = object.getComponent<GridLayoutGroup>(); grid && grid->enabled()) {
            grid->arrange();
            rect->layout(parentSize, parentPivot);  // the grid may have changed its own height
        }
        size = rect->size();
        pivot = rect->pivot;
    }
    if (Slider* slider = object.getComponent<Slider>()) slider->updateVisuals();
    for (const auto& c : object.components()) {
        if (auto* s = dynamic_cast<Selectable*>(c.get())) s->refreshTint();
    }
    for (Transform* child : object.transform().children())
        layoutNode(child->gameObject(), size, pivot, advance);
    // The children are done by now, so a scroll view ticks with its content already laid out in
    // this pass.
    if (advance) {
        if (ScrollRect* scroll = object.getComponent<ScrollRect>(); scroll && scroll->isActiveAndEnabled())
            scroll->tick(engine_.time().unscaledDeltaTime());
    }
}

// ---- what is drawn and hit, in drawing order ----

void UiSystem::collect() {
    items_.clear();
    clips_.clear();
    sorted_.clear();
    for (Canvas* c : canvases_) {
        if (!isNestedCanvas(*c) && c->isActiveAndEnabled()) sorted_.push_back(c);
    }
    // The sort must be stable: canvases with equal sortOrder keep the order in which they were
    // added. Orders 5, 0, 5 become 0, then the first 5, then the second, which is drawn on top.
    stableInsertionSort(sorted_,
                        [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (Canvas* c : sorted_) collectNode(c->gameObject(), 1.0f, true, -1);
}

// Parents are listed before their children and earlier siblings before later ones. The state is
// passed by value, so a group or scroll view affects only its own subtree.
void UiSystem::collectNode(GameObject& object, float alpha, bool raycasts, int clip) {
    if (!object.activeInHierarchy()) return;
    if (const CanvasGroup* g = object.getComponent<CanvasGroup>()) {
        // Nested groups multiply, so 0.5 inside 0.5 draws at 0.25. Ray blocking can only be
        // switched off on the way down; an inner group cannot turn it on again.
        alpha *= g->alpha;
        raycasts = raycasts && g->blocksRaycasts;
    }
    // All levels of the recursion share this scratch list. That works because the loop over it
    // ends before the first child is visited.
    graphicScratch_.clear();
    object.getComponents<Graphic>(graphicScratch_);
    for (Graphic* g : graphicScratch_) {
        if (g->isActiveAndEnabled() && g->rect())
            items_.push_back(Item{g, alpha, raycasts && g->raycastTarget, clip});
    }
    // The object's own graphics were added above with the outer clip, so a scroll view cuts its
    // children but not its own background. Its area is intersected with the outer clip, so one
    // index is enough for nested views.
    if (const ScrollRect* scroll = object.getComponent<ScrollRect>();
        scroll && scroll->isActiveAndEnabled()) {
        if (const RectTransform* view = object.getComponent<RectTransform>()) {
            const PixelRect own = screenBounds(*view);
            clips_.push_back(clip >= 0 ? intersect(clips_[static_cast<size_t>(clip)], own) : own);
            clip = static_cast<int>(clips_.size()) - 1;
        }
    }
    for (Transform* child : object.transform().children())
        collectNode(child->gameObject(), alpha, raycasts, clip);
}

void UiSystem::raycast(Vec2 screen, std::vector<Graphic*>& out) {
    // Collecting anew takes in objects shown, hidden or moved since the last walk. It also
    // replaces items_ and clips_, so no item or clip index may be kept across this call.
    out.clear();
    collect();
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (!it->raycastable) continue;
        if (it->clip >= 0 && !inside(clips_[static_cast<size_t>(it->clip)], screen)) continue;
        if (it->graphic->rect()->containsScreenPoint(screen)) out.push_back(it->graphic);
    }
}

bool UiSystem::isPointerOverUi(Vec2 screen) {
    // The test is for exactly the press position in the same frame; any other point gets a fresh
    // hit test, which overwrites hits_.
    if (pressOnUi_ && pressFrame_ == engine_.time().frameCount() && screen == pressPos_) return true;
    raycast(screen, hits_);
    return anyUi(hits_);
}

bool UiSystem::anyUi(const std::vector<Graphic*>& hits) {
    for (Graphic* g : hits) {
        // The control an element belongs to is the nearest one on it or above it.
        const PointerHandler* owner = nullptr;
        for (Transform* t = &g->transform(); t && !owner; t = t->parent()) {
            for (const auto& c : t->gameObject().components()) {
                // Disabled controls are passed over and the search goes on upwards, so an enabled
                // control further up can still be the owner.
                const auto* handler = dynamic_cast<const PointerHandler*>(c.get());
                if (handler && c->isActiveAndEnabled()) {
                    owner = handler;
                    break;
                }
            }
        }
        // A graphic without any control, such as a plain panel, counts as UI. A game-area hit is
        // only skipped, so a button or panel beneath it in the list still makes the result true.
        if (!owner || !owner->isGameArea()) return true;
    }
    return false;
}

// ---- pointer ----

void UiSystem::handlePointer() {
    const Input& in = engine_.input();
    const Vec2 pos = in.pointerPosition();
    // Dragging begins the frame after the press. The release is tested separately, so a press and
    // release within one frame run in that order and still complete a click.
    if (in.pointerPressed())
        press(pos);
    else if (in.pointerHeld())
        drag(pos);
    if (in.pointerReleased()) release(pos);
    if (in.wheel() != 0) wheel(pos, in.wheel());
}

void UiSystem::wheel(Vec2 screen, float notches) {
    raycast(screen, hits_);
    if (hits_.empty()) return;
    // Only the topmost graphic's ancestors are searched. If none has an enabled scroll view the
    // wheel does nothing, even when one lies underneath.
    for (Transform* t = &hits_.front()->transform(); t; t = t->parent()) {
        if (ScrollRect* s = t->gameObject().getComponent<ScrollRect>(); s && s->isActiveAndEnabled()) {
            s->scrollWheel(notches);
            return;
        }
    }
}

void UiSystem::press(Vec2 screen) {
    // Drops whatever an earlier press left behind, so the early returns below leave no old target
    // for drag and release.
    pressed_ = nullptr;
    pressedHandler_ = nullptr;
    scroll_ = nullptr;
    scrolling_ = false;
    pressPos_ = screen;
    raycast(screen, hits_);
    pressOnUi_ = anyUi(hits_);
    pressFrame_ = engine_.time().frameCount();
    // Checked after pressOnUi_ is set: elements under a group that holds presses back still count
    // as UI and still cover what is behind them, but no control gets the press.
    if (hits_.empty() || pressesHeldBack(&hits_.front()->transform())) return;
    // The control on the topmost element or its nearest ancestor that takes the press.
    for (Transform* t = &hits_.front()->transform(); t && !pressed_; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            auto* handler = dynamic_cast<PointerHandler*>(c.get());
            // A handler that returns false from pointerDown declines the press, which then goes to
            // the next component and after that to the parent.
            if (!handler || !c->isActiveAndEnabled() || !handler->pointerDown(screen)) continue;
            pressed_ = c.get();
            pressedHandler_ = handler;
            break;
        }
    }
    // A control that consumes drags gets no scroll_, so drag can never hand its press to a
    // surrounding scroll view.
    if (!pressed_ || pressedHandler_->consumesDrag()) return;
    for (Transform* t = &pressed_->transform(); t; t = t->parent()) {
        if (ScrollRect* s = t->gameObject().getComponent<ScrollRect>(); s && s->isActiveAndEnabled()) {
            scroll_ = s;
            // The walk starts at the pressed object itself, so a scroll view that took the press
            // directly is marked as scrolling and needs no handover.
            scrolling_ = s == pressed_.get();
            return;
        }
    }
}

void UiSystem::drag(Vec2 screen) {
    if (!pressed_) return;
    // The distance is a straight line from the press point and must exceed the threshold: a move
    // of (9, 8) is about 12.04 pixels and hands over, while exactly 12 does not.
    if (!scrolling_ && scroll_ && glm::length(screen - pressPos_) > kDragThreshold) {
        // The press became a scroll: the control lets go, the scroll view takes over from the press point.
        pressedHandler_->pointerCancel();
        // The cast holds because scroll_ is only ever set from a ScrollRect, in press.
        auto* scroll = static_cast<ScrollRect*>(scroll_.get());
        scroll->pointerDown(pressPos_);
        // From here on drags and the release go to the scroll view, so the cancelled control gets
        // no pointerUp and cannot click.
        pressed_ = scroll_;
        pressedHandler_ = scroll;
        scrolling_ = true;
    }
    pressedHandler_->pointerDrag(screen);
}

void UiSystem::release(Vec2 screen) {
    if (!pressed_) return;
    const RectTransform* rect = pressed_->getComponent<RectTransform>();
    // Only the control's own rectangle counts here, not clips or elements covering it. A control
    // without a RectTransform is told the pointer is not over it.
    const bool over = rect && rect->containsScreenPoint(screen);
    PointerHandler* handler = pressedHandler_;
    // The press is cleared before pointerUp runs, so code called from there finds no press in
    // progress; the handler is kept in a local for that call.
    pressed_ = nullptr;
    pressedHandler_ = nullptr;
    scroll_ = nullptr;
    handler->pointerUp(screen, over);
}

// ---- drawing ----

void UiSystem::buildOverlay(SpriteBatch& batch, int, int) {
    // Laid out again because game updates may have changed the UI since frameStart; passing false
    // keeps scroll views from advancing twice.
    layoutAll(false);
    collect();
    for (const Item& item : items_) {
        batch.setClip(item.clip >= 0 ? std::optional<PixelRect>(clips_[static_cast<size_t>(item.clip)])
                                     : std::nullopt);
        if (dynamic_cast<const Text*>(item.graphic))
            drawText(batch, item);
        else if (dynamic_cast<const Image*>(item.graphic))
            drawImage(batch, item);
    }
    // Leaves the batch without a clip, so quads added later are not cut to the last scroll view.
    batch.setClip(std::nullopt);
}

void UiSystem::drawImage(SpriteBatch& batch, const Item& item) {
    const auto& image = static_cast<const Image&>(*item.graphic);
    const Color color = tinted(image, item.alpha);
    if (color.a <= 0) return;
    const RectTransform& rect = *image.rect();
    const Mat4& m = rect.transform().localToWorld();
    Vec2 lo = rect.localMin(), hi = lo + rect.size();
    if (const std::optional<IconKind> icon = iconOf(image.shape)) {
        // Icons keep their square: centred at the rectangle's shorter side.
        const float side = std::min(hi.x - lo.x, hi.y - lo.y);
        // A 100 by 60 rectangle gets a 60 by 60 icon, running from 20 to 80 across its width.
        const Vec2 centre = (lo + hi) * 0.5f;
        lo = centre - Vec2(side * 0.5f);
        hi = centre + Vec2(side * 0.5f);
    }
    const Vec3 corners[4] = {Vec3(m * Vec4(lo.x, lo.y, 0, 1)), Vec3(m * Vec4(hi.x, lo.y, 0, 1)),
                             Vec3(m * Vec4(hi.x, hi.y, 0, 1)), Vec3(m * Vec4(lo.x, hi.y, 0, 1))};
    if (const std::optional<IconKind> icon = iconOf(image.shape)) {
        Vec2 uvMin, uvMax;
        IconAtlas::get().uvRect(*icon, uvMin, uvMax);
        const Vec2 uvs[4] = {uvMin, Vec2(uvMax.x, uvMin.y), uvMax, Vec2(uvMin.x, uvMax.y)};
        batch.addQuad(corners, uvs, color, SpriteMode::Icon);
        return;
    }
    if (image.shape == ImageShape::Rect) {
        const Vec2 uvs[4] = {Vec2(0), Vec2(1, 0), Vec2(1), Vec2(0, 1)};
        batch.addQuad(corners, uvs, color, SpriteMode::Solid);
        return;
    }
    // Rounded shapes are measured in screen pixels, so their edges stay one pixel soft at any scale.
    const float halfW = glm::length(corners[1] - corners[0]) * 0.5f;
    const float halfH = glm::length(corners[3] - corners[0]) * 0.5f;
    // Pixels per local unit, taken from the width alone: 100 units drawn 200 pixels wide give 100
    // / 50 = 2, so a corner radius of 8 becomes 16. The lower bound prevents division by zero for
    // an empty rectangle.
    const float scale = halfW / std::max((hi.x - lo.x) * 0.5f, 1e-4f);
    const float radius = image.shape == ImageShape::Circle
                             ? std::min(halfW, halfH)
                             : std::min(image.cornerRadius * scale, std::min(halfW, halfH));
    // For this mode the texture coordinates carry the pixel offset from the centre, not a place in
    // a texture.
    const Vec2 uvs[4] = {Vec2(-halfW, -halfH), Vec2(halfW, -halfH), Vec2(halfW, halfH), Vec2(-halfW, halfH)};
    batch.addQuad(corners, uvs, color, SpriteMode::RoundRect, Vec4(0, halfW, halfH, radius));
}

void UiSystem::drawText(SpriteBatch& batch, const Item& item) {
    const auto& text = static_cast<const Text&>(*item.graphic);
    const Color color = tinted(text, item.alpha);
    if (color.a <= 0 || text.text.empty()) return;
    const RectTransform& rect = *text.rect();
    const Font& font = Font::get();
    if (font.layout(text.text, text.fontSize, rect.size(), text.alignment, text.wrap, glyphs_) == 0) return;
    const Mat4& m = rect.transform().localToWorld();
    const Vec2 lo = rect.localMin();
    // Glyph positions are relative to the rectangle's minimum corner, so that corner is added
    // before the transform.
    auto place = [&](Vec2 p) { return Vec3(m * Vec4(lo.x + p.x, lo.y + p.y, 0, 1)); };
    // With a distance range of 0.2, a width of 0.1 gives 0.1 / 0.2 * 0.5 = 0.25, and a width of
    // 0.2 would give 0.5 but is capped at 0.45.
    const float outline =
        text.outlineWidth > 0 ? std::min(text.outlineWidth / font.distanceRangeEm() * 0.5f, 0.45f) : 0.0f;
    Color outlineColor = text.outlineWidth > 0 ? text.outlineColor : Color{0, 0, 0, 0};
    // The outline fades with its canvas groups but ignores the graphic's tint, which is applied
    // only to the fill colour.
    outlineColor.a *= item.alpha;
    for (const GlyphQuad& g : glyphs_) {
        const Vec3 corners[4] = {place(g.min), place(Vec2(g.max.x, g.min.y)), place(g.max),
                                 place(Vec2(g.min.x, g.max.y))};
        const Vec2 uvs[4] = {g.uvMin, Vec2(g.uvMax.x, g.uvMin.y), g.uvMax, Vec2(g.uvMin.x, g.uvMax.y)};
        batch.addQuad(corners, uvs, color, SpriteMode::Text, Vec4(0, outline, 0, 0), outlineColor);
    }
}

}  // namespace engine
