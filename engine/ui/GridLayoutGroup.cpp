/*
 * Arranges children as a grid in two passes over the same list. The first counts the active
 * children that have a RectTransform, which settles the columns, the rows and the object's own
 * height. The second applies the same filter and writes anchors, size and position, which take
 * effect when the children are laid out.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void GridLayoutGroup::reflect(TypeBuilder<GridLayoutGroup>& t) {
    QUIVER_FIELD(t, GridLayoutGroup, cellSize);
    QUIVER_FIELD(t, GridLayoutGroup, spacing);
    QUIVER_FIELD(t, GridLayoutGroup, paddingLeft);
    QUIVER_FIELD(t, GridLayoutGroup, paddingRight);
    QUIVER_FIELD(t, GridLayoutGroup, paddingTop);
    QUIVER_FIELD(t, GridLayoutGroup, paddingBottom);
    QUIVER_FIELD(t, GridLayoutGroup, columns);
    QUIVER_FIELD(t, GridLayoutGroup, fitContentHeight);
}
QUIVER_REGISTER_COMPONENT(GridLayoutGroup)

void GridLayoutGroup::arrange() {
    RectTransform* rect = getComponent<RectTransform>();
    if (!rect) return;
    int count = 0;
    for (Transform* c : transform().children()) {
        if (c->gameObject().activeSelf() && c->gameObject().getComponent<RectTransform>()) ++count;
    }
    const float inner = rect->size().x - paddingLeft - paddingRight;
    // The last column needs no gap after it, so one gap is added to the width: 320 inside, cells
    // of 100 and spacing 10 give floor(330 / 110) = 3. At least one column is kept because `cols`
    // is a divisor below.
    const int cols =
        columns > 0
            ? columns
            : std::max(1, static_cast<int>(std::floor((inner + spacing.x) / (cellSize.x + spacing.x))));
    // Rounds up: 7 children in 3 columns need 3 rows, and no children need 0.
    const int rows = (count + cols - 1) / cols;
    const float gridW = cols * cellSize.x + (cols - 1) * spacing.x;
    const float startX = paddingLeft + (inner - gridW) * 0.5f;
    if (fitContentHeight) {
        const float wanted =
            paddingTop + paddingBottom + rows * cellSize.y + std::max(rows - 1, 0) * spacing.y;
        // sizeDelta adds to the anchors' span of the parent, which the last layout measured.
        rect->sizeDelta.y += wanted - rect->size().y;
    }
    int i = 0;
    for (Transform* c : transform().children()) {
        RectTransform* child = c->gameObject().getComponent<RectTransform>();
        if (!child || !c->gameObject().activeSelf()) continue;
        const int col = i % cols, row = i / cols;
        // With the parent's top left as anchor and a centred pivot, the position below is the
        // cell's centre and y gets more negative with each row.
        child->anchorMin = child->anchorMax = Vec2(0, 1);
        child->pivot = Vec2(0.5f);
        child->sizeDelta = cellSize;
        child->anchoredPosition = Vec2(startX + col * (cellSize.x + spacing.x) + cellSize.x * 0.5f,
                                       -(paddingTop + row * (cellSize.y + spacing.y) + cellSize.y * 0.5f));
        ++i;
    }
}

}  // namespace engine
