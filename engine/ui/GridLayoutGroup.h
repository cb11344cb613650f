#pragma once
/// Places the active children of its object in a grid of `cellSize` cells,
/// row by row from the top left, `columns` per row (0 = as many as fit), the
/// rows centred horizontally inside the padding. With `fitContentHeight` the
/// object's height (sizeDelta.y) becomes the grid's height, so a scroll view's
/// content anchored at the top grows downwards with its children.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class GridLayoutGroup : public Component {
  public:
    static void reflect(TypeBuilder<GridLayoutGroup>& t);

    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    int columns = 0;
    bool fitContentHeight = true;

    /// Sets the children's rectangles (the UI system calls it before laying them out).
    void arrange();
};

}  // namespace engine
