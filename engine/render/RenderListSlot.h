#pragma once
/// A drawable's place in the renderer's list of its kind. Pooled objects
/// switch on and off by the hundred in one frame; knowing the place makes
/// each switch cost the same whatever the list's length. Kept only by Renderer.

namespace engine {

struct RenderListSlot {
    int index = -1;  // −1 while not in a list
};

}  // namespace engine
