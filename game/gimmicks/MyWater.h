#pragma once
/// A water volume: a trigger on the runner course that records its surface
/// height (`height`, its object's world Y at its first frame). Entering or
/// leaving it does nothing: characters are never put into water by it.

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class MyWater : public engine::Component {
  public:
    static void reflect(engine::TypeBuilder<MyWater>& t);

    float height = 0;  ///< world Y of the surface

  protected:
    void onStart() override;
};

}  // namespace game
