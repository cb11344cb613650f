#pragma once
/// Text in the world (gate labels "x2"): drawn in the object's local XY plane,
/// reading along +X with +Y up, readable from the -Z side (the camera side in
/// a course looking along +Z). Unlit, with fog.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Font.h"
#include "engine/render/RenderListSlot.h"

namespace engine {

class TextMesh : public Component {
  public:
    static void reflect(TypeBuilder<TextMesh>& t);

    std::string text;
    float size = 1.0f;  ///< em height in local units
    Color color{1, 1, 1, 1};
    TextAlignment anchor = TextAlignment::MiddleCenter;
    float outlineWidth = 0.0f;  ///< in em; 0 = none (at most about 0.08)
    Color outlineColor{0, 0, 0, 1};
    /// Turns to face the camera instead of keeping the object's orientation.
    bool billboard = false;
    RenderListSlot renderSlot;  // kept by the Renderer

  protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
