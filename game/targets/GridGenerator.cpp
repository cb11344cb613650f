/*
 * Turns the spawner's scale and the two counts into spacings and a first grid point, which
 * gridPoint later only has to step from. The layout must be ready before the base start runs,
 * because that may spawn at once.
 */
#include "game/targets/GridGenerator.h"

namespace game {

namespace {

/// A local scale of (approximately) 1 means "no spread" along that axis.
float spacing(float scale, int count) {
    if (engine::approximately(scale, 1.0f) || count <= 0) return 0;
    return scale / static_cast<float>(count);
}

}  // namespace

void GridGenerator::reflect(engine::TypeBuilder<GridGenerator>& t) {
    t.base<CommonGenerator>();
    QUIVER_FIELD(t, GridGenerator, rowNum);
    QUIVER_FIELD(t, GridGenerator, columnNum);
    QUIVER_FIELD(t, GridGenerator, xofs);
    QUIVER_FIELD(t, GridGenerator, zofs);
    QUIVER_FIELD(t, GridGenerator, horiVec);
    QUIVER_FIELD(t, GridGenerator, vertVec);
    QUIVER_FIELD(t, GridGenerator, orgPos);
}

void GridGenerator::onStart() {
    computeLayout();
    CommonGenerator::onStart();
}

void GridGenerator::computeLayout() {
    const engine::Vec3 scale = transform().localScale();
    xofs = spacing(scale.x, rowNum);
    zofs = spacing(scale.z, columnNum);
    horiVec = {1, 0, 0};
    vertVec = {0, 0, 1};
    // Half the span comes off on each axis: rowNum 4 and scale.x 8 give spacing 2 and points at
    // -3, -1, 1 and 3 from the centre.
    orgPos = transform().position() - horiVec * (xofs * 0.5f * static_cast<float>(rowNum - 1)) -
             vertVec * (zofs * 0.5f * static_cast<float>(columnNum - 1));
}

}  // namespace game
