/*
 * Turns the contacts Bullet holds after a step, plus swept trigger crossings, into reports for
 * listeners. collect() fills raw_, sorts it by pair key and groups equal keys into current_;
 * diff() walks that beside previous_ to queue reports; deliver() hands them out. Pairs and
 * collision reports refer to raw_ by index range, so reports must be delivered before the next
 * collect() empties it. Both lists must stay sorted by key, because diff() compares them in a
 * single pass.
 */
#include "engine/physics/ContactTracker.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderProxy.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsListener.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

/// Manifold points farther apart than this are near misses, not contacts. A
/// little above zero, so resting bodies that hover at the surface stay touching.
constexpr float kTouchDistance = 0.01f;

// Packs two ids into one sortable number: ids 5 and 9 give 5 × 2^32 + 9 = 21474836489. Callers
// pass the lower id first, so a pair has the same key whichever way round it was found. The cast
// to 32 bits keeps a negative id from spilling its sign into the other half.
std::uint64_t pairKey(const Collider& a, const Collider& b) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a.instanceId())) << 32) |
           static_cast<std::uint32_t>(b.instanceId());
}

Vec3 velocityBefore(const btCollisionObject& o) {
    const PhysicsBody* body = BulletWorld::bodyOf(o);
    return body ? body->approachVelocity : Vec3(0);
}

/// Collects every trigger a fast body's part crosses between two poses.
class TriggerSweep : public btCollisionWorld::ConvexResultCallback {
  public:
    TriggerSweep(const PhysicsBody& mover, const LayerMatrix& matrix) : mover_(mover), matrix_(matrix) {}

    // Replaces Bullet's group and mask test with the layer matrix, and leaves out the mover's own
    // colliders, which its path would otherwise always meet.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ColliderProxy* p =
            BulletWorld::proxyOf(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return p && p->collider() && p->body() != &mover_ && matrix_.collides(mover_.layer, p->layer());
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        if (const ColliderProxy* p = BulletWorld::proxyOf(*r.m_hitCollisionObject)) {
            // At most kMaxHits hits are stored for one part's sweep; the bound keeps the fixed
            // array from overrunning.
            if (count_ < kMaxHits) hits_[count_++] = p->collider();
        }
        return 1;  // keep the fraction at 1 so every trigger along the path is reported
    }

    static constexpr int kMaxHits = 16;
    Collider* hits_[kMaxHits] = {};
    int count_ = 0;

  private:
    const PhysicsBody& mover_;
    const LayerMatrix& matrix_;
};

/// A box holding the whole body at every pose between its start and end poses,
/// turned any way: its bounding ball moved along the line between them. Most
/// fast bodies fly nowhere near a trigger, and this one box test settles it.
btDbvtVolume pathBounds(const PhysicsBody& body) {
    btVector3 centre;
    btScalar radius;
    body.bt().getCollisionShape()->getBoundingSphere(centre, radius);
    // The shape's ball may sit off the body's origin, so the offset is added to get a ball around
    // the origin that holds the shape however it turns. An offset of 0.3 with radius 0.5 gives a
    // reach of 0.81.
    const btScalar reach = centre.length() + radius + 0.01f;  // a centimetre to spare
    const btVector3 grow(reach, reach, reach);
    btVector3 lo = body.prevPose.getOrigin(), hi = lo;
    lo.setMin(body.bt().getWorldTransform().getOrigin());
    hi.setMax(body.bt().getWorldTransform().getOrigin());
    return btDbvtVolume::FromMM(lo - grow, hi + grow);
}

}  // namespace

ContactTracker::ContactTracker(BulletWorld& world, const LayerMatrix& matrix)
    : world_(world), matrix_(matrix) {}

void ContactTracker::collect(const std::vector<PhysicsBody*>& bodies) {
    raw_.clear();
    collectManifolds();
    for (PhysicsBody* body : bodies) {
        if (body->sweepsTriggers()) sweepTriggers(*body);
    }
    // Within a pair the smallest distance comes first, which is the deepest point since
    // penetration is negative. deliverCollision() relies on that when it takes the first contact.
    std::sort(raw_.begin(), raw_.end(), [](const Contact& x, const Contact& y) {
        return x.key != y.key ? x.key < y.key : x.distance < y.distance;
    });
    group();
}

void ContactTracker::collectManifolds() {
    btDispatcher& dispatcher = *world_.dynamics().getDispatcher();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject& o0 = *m.getBody0();
        const btCollisionObject& o1 = *m.getBody1();
        const bool trigger =
            ((BulletWorld::flagsOf(o0) | BulletWorld::flagsOf(o1)) & ObjectFlags::kTrigger) != 0;
        for (int j = 0; j < m.getNumContacts(); ++j) {
            const btManifoldPoint& pt = m.getContactPoint(j);
            // Bullet keeps points in a manifold while the shapes are still slightly apart, so a
            // manifold alone does not prove a touch.
            if (pt.getDistance() > kTouchDistance) continue;
            Collider* c0 = BulletWorld::colliderAt(o0, pt.m_index0);
            Collider* c1 = BulletWorld::colliderAt(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // Bullet's body order says nothing about ids. Ordering by id gives the pair a stable
            // key, and the flag lets addContact() exchange the points and turn the normal to
            // match.
            const bool swapped = c1->instanceId() < c0->instanceId();
            addContact(swapped ? *c1 : *c0, swapped ? *c0 : *c1, &pt, swapped, trigger,
                       velocityBefore(swapped ? o1 : o0), velocityBefore(swapped ? o0 : o1));
        }
    }
}

void ContactTracker::sweepTriggers(PhysicsBody& body) {
    const btTransform& to = body.bt().getWorldTransform();
    // A body that neither moved nor turned can have crossed nothing new, and an overlap it rests
    // in still arrives through the manifolds.
    if (to.getOrigin() == body.prevPose.getOrigin() && to.getRotation() == body.prevPose.getRotation())
        return;
    if (!world_.anyLeafMeets(world_.sweeps(), pathBounds(body))) return;
    const auto& parts = body.builtParts();
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i] || !parts[i]->collider()) continue;
        TriggerSweep sweep(body, matrix_);
        const auto& shape = static_cast<const btConvexShape&>(parts[i]->shape());
        // Each part is swept from its own start pose to its own end pose, the body's pose times
        // the part's local one, so turning during the step is included.
        world_.sweeps().convexSweepTest(&shape, body.prevPose * body.builtLocal(i), to * body.builtLocal(i),
                                        sweep);
        for (int h = 0; h < sweep.count_; ++h) {
            Collider& trigger = *sweep.hits_[h];
            Collider& mover = *parts[i]->collider();
            const bool swapped = mover.instanceId() < trigger.instanceId();
            // Trigger reports carry no points or velocities, so none are given. If the manifolds
            // found the same pair too, the equal keys merge in group().
            addContact(swapped ? mover : trigger, swapped ? trigger : mover, nullptr, false, true, Vec3(0),
                       Vec3(0));
        }
    }
}

void ContactTracker::addContact(Collider& a, Collider& b, const btManifoldPoint* point, bool swapped,
                                bool trigger, Vec3 velocityA, Vec3 velocityB) {
    // Without a manifold point these defaults stand: zero positions, an upward normal and distance
    // 0.
    Contact c{pairKey(a, b),      &a, &b,      btVector3(0, 0, 0), btVector3(0, 0, 0),
              btVector3(0, 1, 0), 0,  trigger, velocityA,          velocityB};
    if (point) {
        c.onA = swapped ? point->getPositionWorldOnB() : point->getPositionWorldOnA();
        c.onB = swapped ? point->getPositionWorldOnA() : point->getPositionWorldOnB();
        // Bullet's normal points from its second body to its first. Negating it when swapped keeps
        // the rule that it points from b towards a.
        c.normalOnB = swapped ? -point->m_normalWorldOnB : point->m_normalWorldOnB;
        c.distance = point->getDistance();
    }
    raw_.push_back(c);
}

// Folds each run of equal keys into one Touch. Keys 7, 7, 9 give a touch with first 0 and count 2,
// then one with first 2 and count 1. One trigger contact makes the whole pair a trigger.
void ContactTracker::group() {
    current_.clear();
    for (std::uint32_t i = 0; i < raw_.size();) {
        std::uint32_t end = i;
        bool trigger = false;
        while (end < raw_.size() && raw_[end].key == raw_[i].key) trigger |= raw_[end++].trigger;
        current_.push_back(
            {raw_[i].key, Ref<Collider>(raw_[i].a), Ref<Collider>(raw_[i].b), trigger, i, end - i});
        i = end;
    }
}

// Merges two sorted lists. With previous keys 3 and 7 and current keys 7 and 9, key 3 has ended, 7
// goes on without a report and 9 is new. An ended pair is reported only if it was a trigger; there
// is no collision exit.
void ContactTracker::diff() {
    size_t p = 0;
    for (const Touch& now : current_) {
        while (p < previous_.size() && previous_[p].key < now.key) {
            if (previous_[p].trigger) queuePair(Kind::TriggerExit, previous_[p]);
            ++p;
        }
        const bool known = p < previous_.size() && previous_[p].key == now.key;
        if (known) {
            ++p;
            continue;
        }
        queuePair(now.trigger ? Kind::TriggerEnter : Kind::CollisionEnter, now);
    }
    for (; p < previous_.size(); ++p) {
        if (previous_[p].trigger) queuePair(Kind::TriggerExit, previous_[p]);
    }
    // This step's pairs become the baseline for the next call; the old ones left in current_ are
    // cleared by group().
    std::swap(previous_, current_);
}

// Each side gets its own report with self and other exchanged. selfIsA tells deliverCollision()
// which way to read the shared contacts.
void ContactTracker::queuePair(Kind kind, const Touch& t) {
    reports_.push_back({kind, t.a, t.b, true, t.first, t.count, {}, 0});
    reports_.push_back({kind, t.b, t.a, false, t.first, t.count, {}, 0});
}

void ContactTracker::addJointBreak(Joint& joint, float force) {
    reports_.push_back({Kind::JointBreak, {}, {}, false, 0, 0, Ref<Joint>(&joint), force});
}

// raw_ may keep old contacts, but no report is left that indexes them.
void ContactTracker::clear() {
    previous_.clear();
    current_.clear();
    reports_.clear();
}

// Calls the listeners on the collider's object, then those on its rigidbody's object when that is
// a different one, so a body with its collider on the same object hears each event once.
template <class Fn>
void ContactTracker::deliverTo(Collider& self, Fn fn) {
    GameObject* targets[2] = {&self.gameObject(), nullptr};
    if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != targets[0])
        targets[1] = &rb->gameObject();
    for (GameObject* obj : targets) {
        if (!obj || !obj->activeInHierarchy()) continue;
        // Handlers may add components; those added now are not called.
        const size_t n = obj->components().size();
        for (size_t i = 0; i < n; ++i) {
            // Fetched by index on every pass, because a handler that adds components may move the
            // list's storage.
            Component* c = obj->components()[i].get();
            if (!c->isActiveAndEnabled()) continue;
            if (auto* listener = dynamic_cast<PhysicsListener*>(c)) fn(*listener);
        }
    }
}

void ContactTracker::deliver() {
    // Index loop: nothing is appended while delivering, but stay safe if it were.
    for (size_t i = 0; i < reports_.size(); ++i) {
        // A copy, so that the report would survive reports_ growing during a handler.
        const Report r = reports_[i];
        if (r.kind == Kind::JointBreak) {
            Joint* joint = r.joint.get();
            if (!joint) continue;
            const float force = r.force;
            GameObject& obj = joint->gameObject();
            const size_t n = obj.components().size();
            for (size_t k = 0; k < n; ++k) {
                Component* c = obj.components()[k].get();
                if (!c->isActiveAndEnabled()) continue;
                if (auto* listener = dynamic_cast<PhysicsListener*>(c)) listener->onJointBreak(force);
            }
            // Destroyed only after the loop, so the listeners run before the joint is given up.
            obj.world().destroy(*joint);
            continue;
        }
        Collider* self = r.self.get();
        Collider* other = r.other.get();
        // An earlier handler may have destroyed either collider, in which case the report is
        // dropped.
        if (!self || !other) continue;
        if (r.kind == Kind::CollisionEnter) {
            deliverCollision(r);
        } else if (r.kind == Kind::TriggerEnter) {
            deliverTo(*self, [other](PhysicsListener& l) { l.onTriggerEnter(*other); });
        } else {
            deliverTo(*self, [other](PhysicsListener& l) { l.onTriggerExit(*other); });
        }
    }
    reports_.clear();
}

// Rebuilds the contacts from self's side: points lie on the other collider's surface and normals
// point towards self, hence the negation when self is b.
void ContactTracker::deliverCollision(const Report& r) {
    Collider& self = *r.self.get();
    Collider& other = *r.other.get();
    points_.clear();
    for (std::uint32_t k = r.first; k < r.first + r.count; ++k) {
        const Contact& c = raw_[k];
        if (r.selfIsA) {
            points_.push_back({toVec3(c.onB), toVec3(c.normalOnB), c.distance});
        } else {
            points_.push_back({toVec3(c.onA), -toVec3(c.normalOnB), c.distance});
        }
    }
    const Contact& first = raw_[r.first];
    // The other's velocity minus self's, taken from the deepest contact. If self rests and the
    // other falls at 3, the result is (0, -3, 0).
    const Vec3 relative = r.selfIsA ? first.velocityB - first.velocityA : first.velocityA - first.velocityB;
    const Collision collision(self, other, other.attachedRigidbody(), points_, relative);
    deliverTo(self, [&collision](PhysicsListener& l) { l.onCollisionEnter(collision); });
}

}  // namespace engine
