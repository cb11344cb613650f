#pragma once
/// A filled UI shape or icon in its rectangle, in `color`.
/// Icons are square, centred in the rectangle at its shorter side, in their own
/// colours times `color` (white keeps them as painted).

#include "engine/core/EnumNames.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageShape { Rect, Rounded, Circle, Coin, Clock, Lock, Finger, Star };
inline const EnumNames kImageShapeNames{{"Rect", 0},  {"Rounded", 1}, {"Circle", 2}, {"Coin", 3},
                                        {"Clock", 4}, {"Lock", 5},    {"Finger", 6}, {"Star", 7}};

class Image : public Graphic {
  public:
    static void reflect(TypeBuilder<Image>& t);

    ImageShape shape = ImageShape::Rect;
    float cornerRadius = 16;  ///< reference units, for Rounded
};

}  // namespace engine
