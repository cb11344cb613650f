/*
 * Registers the shape, with the names in `kImageShapeNames`, and the corner radius beside
 * Graphic's fields.
 */
#include "engine/ui/Image.h"

namespace engine {

void Image::reflect(TypeBuilder<Image>& t) {
    t.base<Graphic>();
    t.enumField("shape", &Image::shape, kImageShapeNames);
    QUIVER_FIELD(t, Image, cornerRadius);
}
QUIVER_REGISTER_COMPONENT(Image)

}  // namespace engine
