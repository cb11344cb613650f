#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

namespace engine {

const LifeToken& Transform::lifeToken() const { return owner_.lifeToken(); }

Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_) {
            if (c->owner_.name() == part) {
                next = c;
                break;
            }
        }
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at == this ? nullptr : at);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return;
    for (Transform* p = parent; p; p = p->parent_) {
        if (p == this) return;  // would make a cycle
    }
    const Vec3 pos = position();
    const Quat rot = rotation();
    const Vec3 scale = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        localScale_ = scale / glm::max(glm::abs(ps), Vec3(1e-9f)) * glm::sign(ps);
        localRot_ = parent_ ? glm::inverse(parent_->rotation()) * rot : rot;
        localPos_ = parent_ ? parent_->inverseTransformPoint(pos) : pos;
    }
    ++hierarchyChanges_;
    ++scaleChanges_;
    markDirty();
    owner_.onParentChanged();
}

void Transform::setLocalPosition(Vec3 p) {
    localPos_ = p;
    markDirty();
}
void Transform::setLocalRotation(Quat q) {
    localRot_ = glm::normalize(q);
    markDirty();
}
void Transform::setLocalScale(Vec3 s) {
    if (s != localScale_) ++scaleChanges_;
    localScale_ = s;
    markDirty();
}

void Transform::setPosition(Vec3 p) { setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p); }

void Transform::setRotation(Quat q) { setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q); }

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    // Both local values first, then one walk of the subtree instead of two:
    // physics writes back hundreds of poses a step. The parent is untouched, so
    // the values are the ones setPosition then setRotation would give.
    localPos_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    localRot_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    markDirty();
}

void Transform::rotateWorld(Vec3 axis, float degrees) { setRotation(angleAxis(degrees, axis) * rotation()); }

Vec3 Transform::position() const { return Vec3(localToWorld()[3]); }

Quat Transform::rotation() const {
    updateWorld();
    return worldRot_;
}

Vec3 Transform::lossyScale() const {
    updateWorld();
    return worldScale_;
}

Vec3 Transform::transformPoint(Vec3 local) const { return Vec3(localToWorld() * Vec4(local, 1)); }

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    return Vec3(glm::inverse(localToWorld()) * Vec4(world, 1));
}

const Mat4& Transform::localToWorld() const {
    updateWorld();
    return world_;
}

void Transform::markDirty() {
    // An out-of-date part has only out-of-date parts below it (bringing one up
    // to date brings its ancestors first), so the walk stops there; and when
    // no child was brought up to date since they were last marked, it does
    // not go down at all.
    dirty_ = true;
    if (childrenDirty_) return;
    childrenDirty_ = true;
    for (Transform* c : children_) c->markDirty();
}

void Transform::updateWorld() const {
    if (!dirty_) return;
    Mat4 local =
        glm::translate(Mat4(1), localPos_) * glm::mat4_cast(localRot_) * glm::scale(Mat4(1), localScale_);
    if (parent_) {
        world_ = parent_->localToWorld() * local;
        worldRot_ = glm::normalize(parent_->rotation() * localRot_);
        worldScale_ = parent_->lossyScale() * localScale_;
    } else {
        world_ = local;
        worldRot_ = localRot_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
    ++version_;
    if (parent_) parent_->childrenDirty_ = false;
}

}  // namespace engine
