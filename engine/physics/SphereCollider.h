#pragma once
/// A sphere collider. Field (data and trace): radius (local space; the largest
/// axis of the object's scale applies). The radius may change every frame (a
/// growing blast) without rebuilding the body.

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
  public:
    static void reflect(TypeBuilder<SphereCollider>& t);

    float radius() const { return radius_; }
    /// Negative values are taken as their absolute value.
    void setRadius(float radius);
    ColliderShape shape() const override;

  private:
    float radius_ = 0.5f;
};

}  // namespace engine
