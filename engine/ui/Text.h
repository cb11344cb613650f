#pragma once
/// A text label in its rectangle (DejaVu Sans Bold). Not a raycast target
/// unless set, so HUD labels do not catch taps meant for the game.

#include <string>

#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Text : public Graphic {
  public:
    static void reflect(TypeBuilder<Text>& t);
    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 36;  ///< em height, reference units
    TextAlignment alignment = TextAlignment::MiddleCenter;
    float outlineWidth = 0;  ///< em fraction, 0 = none (at most about 0.08)
    Color outlineColor{0, 0, 0, 1};
    bool wrap = false;  ///< break lines at spaces to fit the width
};

}  // namespace engine
