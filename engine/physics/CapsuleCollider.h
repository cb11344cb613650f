#pragma once
/// A capsule collider: a cylinder with half-sphere caps along one local axis.
/// Fields (data and trace): radius, height (end to end, caps included; never
/// less than twice the radius), direction (0 = X, 1 = Y, 2 = Z).

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
  public:
    static void reflect(TypeBuilder<CapsuleCollider>& t);

    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    int direction() const { return direction_; }
    /// Values outside 0..2 are refused with a log line.
    void setDirection(int axis);
    ColliderShape shape() const override;

  protected:
    void onCreate() override;

  private:
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

}  // namespace engine
