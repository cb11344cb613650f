#pragma once
/// Placement of one object in the hierarchy: local position, rotation and scale
/// under its parent, and the world placement derived from them.
///
/// A Transform lives inside its GameObject and dies with it. World values are
/// cached and recomputed when the object or any ancestor changed.
/// `worldVersion()` advances whenever the world placement may have changed, so
/// other modules (physics) can tell that code moved an object: a value read
/// after a change differs from every value read before it.
///
/// Cost: a change marks the subtree out of date only down to the parts already
/// out of date (a part is never up to date below an out-of-date one), and the
/// version advances when the world placement is next recomputed, so moving an
/// object many times between two reads walks its subtree at most once, and
/// not at all while nothing below it was read (a body the physics moves every
/// step, whose meshes only drawing reads).

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }
    /// The owning object's token, so a Ref<Transform> empties with its object.
    const LifeToken& lifeToken() const;
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    /// Direct child by name, or nullptr. A name with '/' walks down the path.
    Transform* find(std::string_view path) const;
    Transform& root();

    /// Re-parents under `parent` (nullptr = scene root). With `keepWorld`, the
    /// world placement stays and the local one is recomputed; otherwise the local
    /// values stay and the object moves with its new parent.
    void setParent(Transform* parent, bool keepWorld = true);

    Vec3 localPosition() const { return localPos_; }
    Quat localRotation() const { return localRot_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return toEuler(localRot_); }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(fromEuler(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return toEuler(rotation()); }
    /// Product of the scales up the hierarchy (exact without rotated, non-uniform parents).
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setEulerAngles(Vec3 degrees) { setRotation(fromEuler(degrees)); }
    void setPositionAndRotation(Vec3 p, Quat q);

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    /// Local point of this transform to world, and back (scale included).
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    /// Directions ignore position and scale.
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }

    /// Rotates by `degrees` about `axis`, taken in world space (turn * current).
    void rotateWorld(Vec3 axis, float degrees);
    void translateWorld(Vec3 delta) { setPosition(position() + delta); }

    const Mat4& localToWorld() const;
    std::uint64_t worldVersion() const {
        updateWorld();
        return version_;
    }

    /// "May have changed" signals for caches, shared by every transform in the
    /// process: `hierarchyChanges()` advances on every `setParent` that changes
    /// the parent, `scaleChanges()` on every `setLocalScale` that changes the
    /// scale and on every such re-parenting (the inherited scale changes with
    /// it). While both stay put, no object's ancestor chain or `lossyScale()`
    /// has changed. Moves and rotations advance neither.
    static std::uint64_t hierarchyChanges() { return hierarchyChanges_; }
    static std::uint64_t scaleChanges() { return scaleChanges_; }

  private:
    void markDirty();
    void updateWorld() const;

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPos_{0};
    Quat localRot_ = kIdentity;
    Vec3 localScale_{1};

    /// The world values are out of date; every descendant's are then too.
    mutable bool dirty_ = true;
    /// Every child is out of date (so every descendant is): a change need not visit them.
    mutable bool childrenDirty_ = true;
    mutable Mat4 world_{1};
    mutable Quat worldRot_ = kIdentity;
    mutable Vec3 worldScale_{1};
    /// Advances on each recomputation of the world values.
    mutable std::uint64_t version_ = 0;

    static inline std::uint64_t hierarchyChanges_ = 0;
    static inline std::uint64_t scaleChanges_ = 0;
};

}  // namespace engine
