#pragma once
/// A box collider. Field (data and trace): size (full extents, local space).

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
  public:
    static void reflect(TypeBuilder<BoxCollider>& t);

    Vec3 size() const { return size_; }
    /// Negative extents are taken as their absolute values.
    void setSize(Vec3 size);
    ColliderShape shape() const override;

  private:
    Vec3 size_{1};
};

}  // namespace engine
