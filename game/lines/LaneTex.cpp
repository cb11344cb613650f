#include "game/lines/LaneTex.h"

#include <memory>

#include "engine/core/Engine.h"

namespace game {

void LaneTex::reflect(engine::TypeBuilder<LaneTex>& t) {
    QUIVER_FIELD(t, LaneTex, rndr);
    QUIVER_FIELD(t, LaneTex, mat);
}
QUIVER_REGISTER_COMPONENT(LaneTex)

void LaneTex::onStart() {
    if (!rndr) return;
    // A copy of what the lane draws with, so scrolling never moves other lanes' shared look.
    mat = std::make_shared<engine::Material>(rndr->drawnMaterial());
    mat->mainTextureScale.y *= transform().localScale().z;
    rndr->setMaterial(mat);
}

void LaneTex::onUpdate() {
    if (mat) mat->mainTextureOffset.y -= engine().time().deltaTime() * ScrSpd;
}

}  // namespace game
