#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Canvas::reflect(TypeBuilder<Canvas>& t) {
    QUIVER_FIELD(t, Canvas, sortOrder);
    QUIVER_FIELD(t, Canvas, referenceResolution);
    QUIVER_FIELD(t, Canvas, matchWidthOrHeight);
}
QUIVER_REGISTER_COMPONENT(Canvas)

void Canvas::onEnable() { engine().service<UiSystem>().add(this); }
void Canvas::onDisable() { engine().service<UiSystem>().remove(this); }

float Canvas::scaleFactorFor(float width, float height) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || width <= 0 || height <= 0) return 1;
    // A blend in log space: halfway between doubling the width and doubling the height is their geometric
    // mean.
    const float logW = std::log2(width / referenceResolution.x);
    const float logH = std::log2(height / referenceResolution.y);
    return std::exp2(logW + (logH - logW) * matchWidthOrHeight);
}

void Canvas::fitScreen(float width, float height) {
    scale_ = scaleFactorFor(width, height);
    size_ = Vec2(width, height) / scale_;
    const Vec3 centre(width * 0.5f, height * 0.5f, 0);
    const Vec3 scale(scale_, scale_, 1);
    // Only on change: every UI transform below would otherwise be recomputed each frame.
    if (transform().position() != centre) transform().setPosition(centre);
    if (transform().localScale() != scale) transform().setLocalScale(scale);
}

}  // namespace engine
