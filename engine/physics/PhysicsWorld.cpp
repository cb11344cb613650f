#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderProxy.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/ContinuousMotion.h"
#include "engine/physics/Joint.h"
#include "engine/physics/JointProxy.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsQueries.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

/// Identifies the chain of ancestors, so a re-parented object is noticed when its transform changes.
std::uint64_t chainHash(const Transform& t) {
    std::uint64_t h = 1469598103934665603ull;
    for (const Transform* p = t.parent(); p; p = p->parent()) {
        h ^= static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
        h *= 1099511628211ull;
    }
    return h;
}

int depthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

template <class T, class P>
void eraseOwned(std::vector<std::unique_ptr<T>>& list, P* raw) {
    std::erase_if(list, [raw](const std::unique_ptr<T>& p) { return p.get() == raw; });
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
    loadLayerMatrix();
    bullet_ = std::make_unique<BulletWorld>(matrix_);
    contacts_ = std::make_unique<ContactTracker>(*bullet_, matrix_);
    motion_ = std::make_unique<ContinuousMotion>(*bullet_);
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the service must not call back into it.
    for (auto& j : joints_) {
        if (Joint* c = j->joint()) c->world_ = nullptr, c->proxy_ = nullptr;
    }
    joints_.clear();
    for (auto& b : bodies_) {
        if (Rigidbody* rb = b->rigidbody()) rb->world_ = nullptr, rb->body_ = nullptr;
    }
    bodies_.clear();
    for (auto& p : colliders_) {
        if (Collider* c = p->collider()) c->world_ = nullptr, c->proxy_ = nullptr;
    }
    colliders_.clear();
}

void PhysicsWorld::loadLayerMatrix() {
    std::string error;
    const std::string file = engine_.assets().resolve("physics.json", error);
    Json data;
    if (error.empty()) error = engine_.assets().readJson(file, data);
    if (!error.empty()) {
        engine_.log().warning(error + " (every layer collides with every layer)");
        return;
    }
    error = matrix_.load(data, engine_.world().layers(), file);
    if (!error.empty()) engine_.log().error(error);
}

Vec3 PhysicsWorld::gravity() const { return toVec3(bullet_->dynamics().getGravity()); }
void PhysicsWorld::setGravity(Vec3 g) { bullet_->dynamics().setGravity(toBt(g)); }

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    matrix_.set(a, b, collide);
    filtersDirty_ = true;
    structureDirty_ = true;
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::physicsStep() {
    detectChanges();
    flush();
    syncMovedTransforms();
    for (auto& b : bodies_) {
        if (!b->rigidbody() || !b->inWorld()) continue;
        b->applyRequests();
        b->recordPreStep();
        motion_->clamp(*b);
    }
    bullet_->dynamics().stepSimulation(Time::kFixedStep, 0, Time::kFixedStep);
    ++stepCount_;
    for (auto& b : bodies_) motion_->restore(*b);
    writeBack();
    contacts_->collect(bodies_);
    contacts_->diff();
    collectJointBreaks();
    contacts_->deliver();
}

void PhysicsWorld::sceneUnloading() { contacts_->clear(); }

void PhysicsWorld::detectChanges() {
    for (auto& p : colliders_) {
        Collider* c = p->collider();
        if (!c || !c->simulated_) continue;
        const Transform& t = c->transform();
        if (t.worldVersion() == p->syncedVersion) continue;
        const bool moved = p->role() == ColliderProxy::Role::Part && p->body()->partMoved(*p);
        if (moved || chainHash(t) != p->chainHash || p->shapeOutOfDate()) {
            pendingColliders_.push_back(c);
            structureDirty_ = true;
        }
    }
    for (auto& b : bodies_) {
        const Rigidbody* rb = b->rigidbody();
        if (!rb || rb->transform().worldVersion() == b->syncedVersion) continue;
        const std::uint64_t h = chainHash(rb->transform());
        if (h == b->chainHash) continue;
        b->chainHash = h;
        b->depth = depthOf(rb->transform());
        depthOrderDirty_ = true;
        structureDirty_ = true;
    }
}

void PhysicsWorld::flush() {
    if (!structureDirty_) return;
    structureDirty_ = false;
    // Membership first: each collider joins its nearest body, or stands alone.
    scratchColliders_.swap(pendingColliders_);
    for (Collider* c : scratchColliders_) resolveCollider(*c);
    scratchColliders_.clear();
    for (auto& b : bodies_) {
        const Rigidbody* rb = b->rigidbody();
        if (!rb || !rb->simulated_) continue;
        if (filtersDirty_) b->needsRebuild = true;
        if (!b->needsRebuild) continue;
        b->rebuild();
        b->markSynced();
    }
    if (filtersDirty_) {
        for (auto& p : colliders_) p->refreshFilter();
        filtersDirty_ = false;
    }
    if (depthOrderDirty_) {
        // Insertion sort: stable like std::stable_sort but without its temporary
        // buffer, and linear on the nearly sorted list a few changes leave.
        for (size_t i = 1; i < bodies_.size(); ++i) {
            for (size_t j = i; j > 0 && bodies_[j]->depth < bodies_[j - 1]->depth; --j) {
                std::swap(bodies_[j], bodies_[j - 1]);
            }
        }
        depthOrderDirty_ = false;
    }
    buildJoints();
}

Rigidbody* PhysicsWorld::owningBody(const Collider& c) {
    for (Transform* t = &c.transform(); t; t = t->parent()) {
        if (Rigidbody* rb = t->gameObject().getComponent<Rigidbody>(); rb && rb->simulated_) return rb;
    }
    return nullptr;
}

void PhysicsWorld::resolveCollider(Collider& c) {
    ColliderProxy& p = *c.proxy_;
    if (p.role() == ColliderProxy::Role::Part && !c.simulated_) p.body()->detach(p);
    if (!c.simulated_) {
        p.leave();
        return;
    }
    Rigidbody* rb = owningBody(c);
    PhysicsBody* owner = rb ? rb->body_ : nullptr;
    // A body must let go of the old shape before it is replaced.
    if (p.shapeUser && p.shapeOutOfDate()) p.shapeUser->dropShapeOf(p);
    p.updateShape();
    const bool wasPartOf = p.role() == ColliderProxy::Role::Part;
    PhysicsBody* previous = p.body();
    if (c.isTrigger_ || !owner) {
        if (wasPartOf) previous->detach(p);
        const ColliderProxy::Role role =
            c.isTrigger_ ? ColliderProxy::Role::Trigger : ColliderProxy::Role::Static;
        if (p.role() != role || p.body() != owner) {
            if (role == ColliderProxy::Role::Trigger)
                p.becomeTrigger(owner);
            else
                p.becomeStatic();
        } else {
            p.syncPose();
        }
    } else {
        if (wasPartOf && previous != owner) previous->detach(p);
        if (!wasPartOf || previous != owner) p.becomePart(*owner);
        owner->attach(p);  // marks it for a rebuild, which also takes a moved or resized part
    }
    p.chainHash = chainHash(c.transform());
    p.syncedVersion = c.transform().worldVersion();
}

void PhysicsWorld::syncMovedTransforms() {
    for (auto& b : bodies_) {
        const Rigidbody* rb = b->rigidbody();
        if (!rb || !b->inWorld()) continue;
        if (b->contactLayer() != b->layer) b->refreshFilter();
        const std::uint64_t v = rb->transform().worldVersion();
        if (v == b->syncedVersion) continue;
        b->teleportToTransform();
        b->syncedVersion = v;
    }
    for (auto& p : colliders_) {
        const Collider* c = p->collider();
        if (!c || !c->simulated_ || p->role() == ColliderProxy::Role::None) continue;
        const bool part = p->role() == ColliderProxy::Role::Part;
        if (c->gameObject().layer() != p->layer()) {
            p->refreshFilter();
            if (part) p->body()->refreshFilter();  // its query layers follow its parts
        }
        const std::uint64_t v = c->transform().worldVersion();
        if (v == p->syncedVersion) continue;
        if (!part) p->syncPose();
        p->syncedVersion = v;
    }
}

void PhysicsWorld::writeBack() {
    // Parents first, so a child's world pose is written against its parent's final one.
    for (auto& b : bodies_) b->writeBack();
    for (auto& b : bodies_) {
        b->markSynced();
        b->readVelocities();
    }
}

void PhysicsWorld::buildJoints() {
    for (auto& jp : joints_) {
        Joint* j = jp->joint();
        if (!j || !j->simulated_ || jp->broken) continue;
        Rigidbody* own = j->getComponent<Rigidbody>();
        PhysicsBody* a = own && own->body_ && own->body_->inWorld() ? own->body_ : nullptr;
        if (!a) {
            jp->teardown();
            if (!jp->warned)
                engine_.log().warning("joint on " + j->gameObject().name() + " has no active Rigidbody");
            jp->warned = true;
            continue;
        }
        Rigidbody* other = j->connectedBody();
        PhysicsBody* b = other && other->body_ && other->body_->inWorld() ? other->body_ : nullptr;
        if (b == a) b = nullptr;
        if (jp->needsBuild || jp->outOfDate(a, b)) jp->build(*a, b);
    }
}

void PhysicsWorld::collectJointBreaks() {
    for (auto& jp : joints_) {
        float force = 0;
        if (!jp->brokeInLastStep(force)) continue;
        jp->teardown();
        jp->broken = true;
        if (Joint* j = jp->joint()) contacts_->addJointBreak(*j, force);
    }
}

// ---------------------------------------------------------------- components

void PhysicsWorld::addBody(Rigidbody& rb) {
    if (!rb.body_) {
        bodies_.push_back(std::make_unique<PhysicsBody>(rb, *bullet_));
        rb.body_ = bodies_.back().get();
    }
    PhysicsBody& b = *rb.body_;
    b.needsRebuild = true;
    b.chainHash = chainHash(rb.transform());
    b.depth = depthOf(rb.transform());
    depthOrderDirty_ = true;
    // Colliders at and below it may now belong to it.
    rb.gameObject().getComponentsInChildren<Collider>(pendingColliders_);
    structureDirty_ = true;
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
    PhysicsBody* b = rb.body_;
    if (!b) return;
    b->leaveWorld();
    for (ColliderProxy* p : b->parts()) {
        if (p->collider()) pendingColliders_.push_back(p->collider());
    }
    for (auto& p : colliders_) {
        if (p->role() == ColliderProxy::Role::Trigger && p->body() == b && p->collider())
            pendingColliders_.push_back(p->collider());
    }
    structureDirty_ = true;
}

void PhysicsWorld::forgetBody(Rigidbody& rb) {
    PhysicsBody* b = rb.body_;
    if (!b) return;
    for (auto& jp : joints_) {
        if (jp->uses(*b)) jp->teardown();
    }
    for (auto& p : colliders_) {
        if (p->body() != b) continue;
        if (Collider* c = p->collider()) pendingColliders_.push_back(c);
        p->leave();
    }
    eraseOwned(bodies_, b);
    rb.body_ = nullptr;
    structureDirty_ = true;
}

void PhysicsWorld::bodySettingsChanged(Rigidbody& rb) {
    if (!rb.body_) return;
    rb.body_->needsRebuild = true;
    structureDirty_ = true;
}

void PhysicsWorld::addCollider(Collider& c) {
    if (!c.proxy_) {
        colliders_.push_back(std::make_unique<ColliderProxy>(c, *bullet_));
        c.proxy_ = colliders_.back().get();
    }
    pendingColliders_.push_back(&c);
    structureDirty_ = true;
}

void PhysicsWorld::removeCollider(Collider& c) {
    ColliderProxy* p = c.proxy_;
    if (!p) return;
    if (p->role() == ColliderProxy::Role::Part) p->body()->detach(*p);
    p->leave();
    structureDirty_ = true;
}

void PhysicsWorld::forgetCollider(Collider& c) {
    ColliderProxy* p = c.proxy_;
    if (!p) return;
    if (p->shapeUser) p->shapeUser->dropShapeOf(*p);
    if (p->role() == ColliderProxy::Role::Part) p->body()->detach(*p);
    std::erase(pendingColliders_, &c);
    eraseOwned(colliders_, p);
    c.proxy_ = nullptr;
    structureDirty_ = true;
}

void PhysicsWorld::colliderChanged(Collider& c) {
    pendingColliders_.push_back(&c);
    structureDirty_ = true;
}

void PhysicsWorld::addJoint(Joint& j) {
    if (!j.proxy_) {
        joints_.push_back(std::make_unique<JointProxy>(j, *bullet_));
        j.proxy_ = joints_.back().get();
    }
    j.proxy_->needsBuild = true;
    structureDirty_ = true;
}

void PhysicsWorld::removeJoint(Joint& j) {
    if (j.proxy_) j.proxy_->teardown();
}

void PhysicsWorld::forgetJoint(Joint& j) {
    if (!j.proxy_) return;
    eraseOwned(joints_, j.proxy_);
    j.proxy_ = nullptr;
}

void PhysicsWorld::jointChanged(Joint& j) {
    if (!j.proxy_) return;
    j.proxy_->needsBuild = true;
    structureDirty_ = true;
}

// ---------------------------------------------------------------- queries

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                unsigned layerMask, QueryTriggers triggers) {
    flush();
    return PhysicsQueries(*bullet_).raycast(origin, direction, maxDistance, layerMask, triggers);
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction,
                                                   float maxDistance, unsigned layerMask,
                                                   QueryTriggers triggers) {
    flush();
    return PhysicsQueries(*bullet_).sphereCast(origin, radius, direction, maxDistance, layerMask, triggers);
}

bool PhysicsWorld::checkCapsule(Vec3 start, Vec3 end, float radius, unsigned layerMask,
                                QueryTriggers triggers) {
    flush();
    return PhysicsQueries(*bullet_).checkCapsule(start, end, radius, layerMask, triggers);
}

size_t PhysicsWorld::overlapSphere(Vec3 centre, float radius, std::vector<Collider*>& out, unsigned layerMask,
                                   QueryTriggers triggers) {
    flush();
    return PhysicsQueries(*bullet_).overlapSphere(centre, radius, out, layerMask, triggers);
}

}  // namespace engine
