#include "engine/ui/Image.h"

namespace engine {

void Image::reflect(TypeBuilder<Image>& t) {
    t.base<Graphic>()
        .enumField("shape", &Image::shape,
                   {{"Rect", 0},
                    {"Rounded", 1},
                    {"Circle", 2},
                    {"Coin", 3},
                    {"Clock", 4},
                    {"Lock", 5},
                    {"Finger", 6},
                    {"Star", 7}})
        .field("cornerRadius", &Image::cornerRadius);
}
QUIVER_REGISTER_COMPONENT(Image)

}  // namespace engine
