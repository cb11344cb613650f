/*
 * Gives the physics tests an engine without a window, ready-made bodies and a way to see what the
 * simulation reports. A test builds its scene with the helpers, puts a Recorder on the objects it
 * wants to watch, lets time pass with steps() or seconds(), and then reads the recorded lists or
 * asks the physics service directly. Time moves only through those calls, so changes made between
 * them are picked up together by the next step. The helpers return references to things the world
 * owns.
 */
#pragma once
// A headless engine with the physics service and helpers to build small scenes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsListener.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

using engine::Vec3;

/// Records every report its object receives.
class Recorder : public engine::Component, public engine::PhysicsListener {
  public:
    // Names are copied as text, so an entry stays readable after the object it speaks of has been
    // destroyed.
    struct Hit {
        std::string collider;   // the other collider's object
        std::string hitObject;  // Collision::gameObject()
        Vec3 point{0}, normal{0};
        size_t contacts = 0;
        Vec3 relativeVelocity{0};
        std::int64_t step = 0;
    };
    std::vector<Hit> hits;
    std::vector<std::string> enters, exits;
    std::vector<float> breaks;

    void onCollisionEnter(const engine::Collision& c) override {
        // Point and normal come from the first contact only, and the full number is kept beside
        // them. The values are matched to Hit's fields by position, so a change in the order of
        // the fields must be repeated here.
        hits.push_back({c.collider().gameObject().name(), c.gameObject().name(), c.contact(0).point,
                        c.contact(0).normal, c.contacts().size(), c.relativeVelocity(),
                        engine().service<engine::PhysicsWorld>().stepCount()});
    }
    void onTriggerEnter(engine::Collider& other) override { enters.push_back(other.gameObject().name()); }
    void onTriggerExit(engine::Collider& other) override { exits.push_back(other.gameObject().name()); }
    void onJointBreak(float force) override { breaks.push_back(force); }
};

class PhysicsTest : public ::testing::Test {
  protected:
    // The engine must stay above the two references, because members are set up in order of
    // declaration and both references are taken from it.
    engine::Engine engine;
    engine::World& world = engine.world();
    engine::PhysicsWorld& physics = engine.service<engine::PhysicsWorld>();

    int layer(const char* name) const { return world.layers().layerIndex(name); }

    engine::GameObject& object(const std::string& name, Vec3 position, engine::Transform* parent = nullptr) {
        engine::GameObject& o = world.createObject(name, parent);
        // The position is set after the parent is attached and is in world space, so a child of a
        // moved parent is still given its place in the scene.
        o.transform().setPosition(position);
        return o;
    }
    /// A static box (no rigid body).
    engine::GameObject& wall(const std::string& name, Vec3 position, Vec3 size, bool trigger = false) {
        engine::GameObject& o = object(name, position);
        auto& box = o.addComponent<engine::BoxCollider>();
        box.setSize(size);
        box.setTrigger(trigger);
        return o;
    }
    engine::GameObject& ground(Vec3 top = Vec3(0)) {
        // The box is 1 thick and centred 0.5 below the given point, so its upper face passes
        // through that point. It reaches 20 units to each side.
        return wall("Ground", top - Vec3(0, 0.5f, 0), Vec3(40, 1, 40));
    }
    /// A dynamic ball of radius 0.5.
    engine::Rigidbody& ball(const std::string& name, Vec3 position, bool gravity = true) {
        engine::GameObject& o = object(name, position);
        o.addComponent<engine::SphereCollider>();
        auto& rb = o.addComponent<engine::Rigidbody>();
        rb.setUseGravity(gravity);
        return rb;
    }
    /// An arrow-like body: a thin box along Z, continuous detection, no gravity unless asked.
    engine::Rigidbody& arrow(const std::string& name, Vec3 position, Vec3 velocity, bool gravity = false) {
        engine::GameObject& o = object(name, position);
        // The box's long side is turned along the flight, so the velocity must not be zero. The
        // tip is then 0.4 ahead of the body's position.
        o.transform().setRotation(engine::lookRotation(velocity));
        o.addComponent<engine::BoxCollider>().setSize(Vec3(0.05f, 0.05f, 0.8f));
        auto& rb = o.addComponent<engine::Rigidbody>();
        rb.setUseGravity(gravity);
        rb.setContinuous(true);
        rb.setMass(0.1f);
        rb.setVelocity(velocity);
        o.setLayer(layer("Arrow"));
        return rb;
    }

    /// Runs 60 fps frames until `n` more physics steps have happened.
    void steps(int n) {
        // A frame of 1/60 s is shorter than a step of 0.02 s, so some frames run no step at all.
        // Counting steps instead of frames keeps the simulated time exact.
        const std::int64_t target = physics.stepCount() + n;
        while (physics.stepCount() < target) engine.frame(1.0f / 60.0f);
    }
    // Adding 0.5 before the cut rounds to the nearest step: 0.3 s may come out as 14.9999 steps
    // and must still give 15.
    void seconds(float s) { steps(static_cast<int>(s / engine::Time::kFixedStep + 0.5f)); }
};

}  // namespace physics_test
