#pragma once
/// Base of the collider components (box, sphere, capsule).
///
/// A collider belongs to the nearest enabled Rigidbody on its object or an
/// ancestor; with none it is static (it still follows its transform when code
/// moves it). A trigger collider reports enter/exit instead of stopping
/// anything. Queries filter each collider by its object's layer; contacts of a
/// rigid body's solid colliders are filtered by the layer of its first
/// collider, so give all solid colliders of one body the same layer.
///
/// Changes (size, centre, trigger flag, enabling) take effect at the next physics
/// step or query. Sizes are in the object's local space and scale with it.
///
/// Fields (data and trace): isTrigger, center, plus each shape's own.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class ColliderProxy;
class PhysicsWorld;
class Rigidbody;

/// The geometry a collider describes, in its object's local space before scale.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vec3 center{0};
    Vec3 size{1};         ///< box: full extents
    float radius = 0.5f;  ///< sphere, capsule
    float height = 2;     ///< capsule: end to end, caps included
    int direction = 1;    ///< capsule: axis 0 = X, 1 = Y, 2 = Z
    friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

class Collider : public Component {
  public:
    ~Collider() override;
    static void reflect(TypeBuilder<Collider>& t);

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool on);
    /// Centre of the shape in the object's local space.
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);

    /// The body this collider belongs to, or nullptr when it is static. Resolved
    /// at the last physics step or query.
    Rigidbody* attachedRigidbody() const;
    /// World centre of the shape.
    Vec3 worldCenter() const;

    /// The shape with the current field values.
    virtual ColliderShape shape() const = 0;

  protected:
    void onEnable() override;
    void onDisable() override;
    /// Derived setters call this when the geometry changed.
    void shapeChanged();

  private:
    friend class PhysicsWorld;
    friend class ColliderProxy;

    bool isTrigger_ = false;
    Vec3 center_{0};

    PhysicsWorld* world_ = nullptr;   // the world it joined at its first enable
    bool simulated_ = false;          // between onEnable and onDisable
    ColliderProxy* proxy_ = nullptr;  // the simulation's record, owned by the world
};

}  // namespace engine
