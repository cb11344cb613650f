#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>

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

bool parentsFirst(const PhysicsBody* a, const PhysicsBody* b) {
    return a->depth != b->depth ? a->depth < b->depth : a->serial < b->serial;
}

bool bySerial(const ColliderProxy* a, const ColliderProxy* b) { return a->serial < b->serial; }

template <class T>
T& own(std::vector<std::unique_ptr<T>>& list, std::unique_ptr<T> record) {
    record->slot = list.size();
    list.push_back(std::move(record));
    return *list.back();
}

/// Swaps the last record into the erased one's place: order does not matter there.
template <class T>
void eraseOwned(std::vector<std::unique_ptr<T>>& list, T* raw) {
    const size_t slot = raw->slot;
    std::swap(list[slot], list.back());
    list[slot]->slot = slot;
    list.pop_back();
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
    const bool relayered = GameObject::layerChanges() != seenLayerChanges_;
    seenLayerChanges_ = GameObject::layerChanges();
    syncMovedColliders(relayered);
    for (PhysicsBody* b : simulatedBodies_) {
        if (!b->inWorld()) continue;
        syncMovedBody(*b, relayered);
        const bool moved = b->applyRequests();
        b->recordPreStep();
        // A planned body's bounds are grown over its whole path, which starts where it was moved to.
        if (!motion_->plan(*b) && moved) b->refreshBounds();
    }
    motion_->clampPlanned();
    bullet_->dynamics().stepSimulation(Time::kFixedStep, 0, Time::kFixedStep);
    ++stepCount_;
    writeBack();
    contacts_->collect(simulatedBodies_);
    contacts_->diff();
    collectJointBreaks();
    const auto handlersStart = std::chrono::steady_clock::now();
    contacts_->deliver();
    reportHandlerSeconds_ +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - handlersStart).count();
}

void PhysicsWorld::sceneUnloading() { contacts_->clear(); }

void PhysicsWorld::detectChanges() {
    // Most steps only move things: then no chain of ancestors nor inherited scale
    // can differ from what was built, and walking them for every moved object
    // would be wasted.
    const bool reparented = Transform::hierarchyChanges() != seenHierarchyChanges_;
    const bool rescaled = Transform::scaleChanges() != seenScaleChanges_;
    seenHierarchyChanges_ = Transform::hierarchyChanges();
    seenScaleChanges_ = Transform::scaleChanges();
    for (ColliderProxy* p : simulatedColliders_) {
        Collider* c = p->collider();
        const Transform& t = c->transform();
        if (t.worldVersion() == p->syncedVersion) continue;
        const bool moved = p->role() == ColliderProxy::Role::Part && p->body()->partMoved(*p);
        if (moved || (reparented && chainHash(t) != p->chainHash) ||
            (rescaled ? p->shapeOutOfDate() : p->fieldsOutOfDate())) {
            pendingColliders_.push_back(c);
            structureDirty_ = true;
        }
    }
    scratchBodies_.clear();
    if (!reparented) return;
    for (PhysicsBody* b : simulatedBodies_) {
        const Transform& t = b->rigidbody()->transform();
        if (t.worldVersion() == b->syncedVersion) continue;
        const std::uint64_t h = chainHash(t);
        if (h == b->chainHash) continue;
        b->chainHash = h;
        scratchBodies_.push_back(b);
        structureDirty_ = true;
    }
    // Re-parented: its depth, and so its place in the list, may have changed.
    for (PhysicsBody* b : scratchBodies_) {
        unlistBody(*b);
        b->depth = depthOf(b->rigidbody()->transform());
        listBody(*b);
    }
}

void PhysicsWorld::flush() {
    if (!structureDirty_) return;
    structureDirty_ = false;
    // Membership first: each collider joins its nearest body, or stands alone.
    scratchColliders_.swap(pendingColliders_);
    for (Collider* c : scratchColliders_) resolveCollider(*c);
    scratchColliders_.clear();
    for (PhysicsBody* b : simulatedBodies_) {
        if (filtersDirty_) b->needsRebuild = true;
        if (!b->needsRebuild) continue;
        if (b->rigidbody()->jointed_) jointsDirty_ = true;
        b->rebuild();
        b->markSynced();
    }
    if (filtersDirty_) {
        // The others take their layer when they next enter the world.
        for (ColliderProxy* p : simulatedColliders_) p->refreshFilter();
        filtersDirty_ = false;
    }
    buildJoints();
}

Rigidbody* PhysicsWorld::owningBody(const Collider& c) const {
    for (Transform* t = &c.transform(); t; t = t->parent()) {
        const GameObject* object = &t->gameObject();
        const auto it = std::lower_bound(
            bodyOfObject_.begin(), bodyOfObject_.end(), object,
            [](const auto& entry, const GameObject* o) { return std::less<>()(entry.first, o); });
        if (it != bodyOfObject_.end() && it->first == object) return it->second;
    }
    return nullptr;
}

void PhysicsWorld::noteBodyEnabled(Rigidbody& rb) {
    noteBodyDisabled(rb);  // listed once however often it is enabled
    const GameObject* object = &rb.gameObject();
    // After any others of the same object: the one enabled first owns its colliders.
    const auto it = std::upper_bound(
        bodyOfObject_.begin(), bodyOfObject_.end(), object,
        [](const GameObject* o, const auto& entry) { return std::less<>()(o, entry.first); });
    bodyOfObject_.insert(it, {object, &rb});
}

void PhysicsWorld::noteBodyDisabled(const Rigidbody& rb) {
    std::erase_if(bodyOfObject_, [&rb](const auto& entry) { return entry.second == &rb; });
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

void PhysicsWorld::syncMovedBody(PhysicsBody& b, bool relayered) {
    if (relayered && b.contactLayer() != b.layer) b.refreshFilter();
    const std::uint64_t v = b.rigidbody()->transform().worldVersion();
    if (v == b.syncedVersion) return;
    b.teleportToTransform();
    b.syncedVersion = v;
}

void PhysicsWorld::syncMovedColliders(bool relayered) {
    for (ColliderProxy* p : simulatedColliders_) {
        const Collider* c = p->collider();
        if (p->role() == ColliderProxy::Role::None) continue;
        const bool part = p->role() == ColliderProxy::Role::Part;
        if (relayered && c->gameObject().layer() != p->layer()) {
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
    // One pass, parents first: a child's world pose is written against its
    // parent's final one, and once a body is written nothing later in the list
    // is above it or its parts, so its versions are final and can be marked.
    for (PhysicsBody* b : simulatedBodies_) {
        motion_->restore(*b);
        b->writeBack();
        // A body whose transform kept its version since the sync was not written, nor
        // was anything above it, so its parts are still synced too.
        if (b->rigidbody()->transform().worldVersion() != b->syncedVersion) b->markSynced();
        b->readVelocities();
    }
}

void PhysicsWorld::buildJoints() {
    // Most changes are bodies no joint uses (arrows come and go): nothing to look at then.
    if (!jointsDirty_) return;
    jointsDirty_ = false;
    for (auto& jp : joints_) {
        Joint* j = jp->joint();
        if (!j || !j->simulated_ || jp->broken) continue;
        Rigidbody* own = j->getComponent<Rigidbody>();
        if (own) own->jointed_ = true;
        PhysicsBody* a = own && own->body_ && own->body_->inWorld() ? own->body_ : nullptr;
        if (!a) {
            jp->teardown();
            if (!jp->warned)
                engine_.log().warning("joint on " + j->gameObject().name() + " has no active Rigidbody");
            jp->warned = true;
            continue;
        }
        Rigidbody* other = j->connectedBody();
        if (other) other->jointed_ = true;
        PhysicsBody* b = other && other->body_ && other->body_->inWorld() ? other->body_ : nullptr;
        if (b == a) b = nullptr;
        if (jp->needsBuild || jp->outOfDate(a, b)) {
            jp->build(*a, b);
        } else {
            jp->refreshSimulated();
        }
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

void PhysicsWorld::listBody(PhysicsBody& b) {
    if (b.listed) return;
    b.listed = true;
    simulatedBodies_.insert(
        std::upper_bound(simulatedBodies_.begin(), simulatedBodies_.end(), &b, parentsFirst), &b);
    // Every listed body may be planned in one step: the sweep's lists grow with these, not in play.
    motion_->reserve(simulatedBodies_.capacity(), simulatedColliders_.capacity());
}

void PhysicsWorld::unlistBody(PhysicsBody& b) {
    if (!b.listed) return;
    b.listed = false;
    // (depth, serial) is unique, so the bound is the body itself.
    simulatedBodies_.erase(
        std::lower_bound(simulatedBodies_.begin(), simulatedBodies_.end(), &b, parentsFirst));
}

void PhysicsWorld::listCollider(ColliderProxy& p) {
    if (p.listed) return;
    p.listed = true;
    simulatedColliders_.insert(
        std::upper_bound(simulatedColliders_.begin(), simulatedColliders_.end(), &p, bySerial), &p);
    motion_->reserve(simulatedBodies_.capacity(), simulatedColliders_.capacity());
}

void PhysicsWorld::unlistCollider(ColliderProxy& p) {
    if (!p.listed) return;
    p.listed = false;
    simulatedColliders_.erase(
        std::lower_bound(simulatedColliders_.begin(), simulatedColliders_.end(), &p, bySerial));
}

void PhysicsWorld::addBody(Rigidbody& rb) {
    if (!rb.body_) {
        rb.body_ = &own(bodies_, std::make_unique<PhysicsBody>(rb, *bullet_));
        rb.body_->serial = nextSerial_++;
    }
    noteBodyEnabled(rb);
    PhysicsBody& b = *rb.body_;
    b.needsRebuild = true;
    // A body new to its object may be the one a joint there was waiting for.
    if (rb.jointed_ || rb.getComponent<Joint>()) jointsDirty_ = true;
    b.chainHash = chainHash(rb.transform());
    unlistBody(b);
    b.depth = depthOf(rb.transform());
    listBody(b);
    // Colliders at and below it may now belong to it.
    rb.gameObject().getComponentsInChildren<Collider>(pendingColliders_);
    structureDirty_ = true;
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
    noteBodyDisabled(rb);
    PhysicsBody* b = rb.body_;
    if (!b) return;
    if (rb.jointed_) jointsDirty_ = true;
    b->leaveWorld();
    for (ColliderProxy* p : b->parts()) {
        if (p->collider()) pendingColliders_.push_back(p->collider());
    }
    for (ColliderProxy* p : b->riders()) {
        if (p->collider()) pendingColliders_.push_back(p->collider());
    }
    unlistBody(*b);
    structureDirty_ = true;
}

void PhysicsWorld::forgetBody(Rigidbody& rb) {
    noteBodyDisabled(rb);
    PhysicsBody* b = rb.body_;
    if (!b) return;
    // Only a body some joint has looked for can be in a built joint: the
    // others (a pool of thousands of arrows unloading) skip the walk.
    if (rb.jointed_) {
        jointsDirty_ = true;
        for (auto& jp : joints_) {
            if (jp->uses(*b)) jp->teardown();
        }
    }
    for (ColliderProxy* p : b->parts()) {
        if (Collider* c = p->collider()) pendingColliders_.push_back(c);
        p->leave();
        p->partsListedIn = nullptr;  // the body goes below
    }
    while (!b->riders().empty()) {
        ColliderProxy* p = b->riders().front();
        if (Collider* c = p->collider()) pendingColliders_.push_back(c);
        p->leave();  // takes it off the list
    }
    unlistBody(*b);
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
        c.proxy_ = &own(colliders_, std::make_unique<ColliderProxy>(c, *bullet_));
        c.proxy_->serial = nextSerial_++;
    }
    listCollider(*c.proxy_);
    pendingColliders_.push_back(&c);
    structureDirty_ = true;
}

void PhysicsWorld::removeCollider(Collider& c) {
    ColliderProxy* p = c.proxy_;
    if (!p) return;
    if (p->role() == ColliderProxy::Role::Part) p->body()->detach(*p);
    p->leave();
    unlistCollider(*p);
    structureDirty_ = true;
}

void PhysicsWorld::forgetCollider(Collider& c) {
    ColliderProxy* p = c.proxy_;
    if (!p) return;
    if (p->shapeUser) p->shapeUser->dropShapeOf(*p);
    if (p->role() == ColliderProxy::Role::Part) p->body()->detach(*p);
    if (p->partsListedIn) p->partsListedIn->detach(*p);  // no body may keep a pointer to it
    p->leave();                                          // off its body's riders
    unlistCollider(*p);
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
    if (!j.proxy_) j.proxy_ = &own(joints_, std::make_unique<JointProxy>(j, *bullet_));
    j.proxy_->needsBuild = true;
    jointsDirty_ = structureDirty_ = true;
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
    jointsDirty_ = structureDirty_ = true;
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
