#pragma once
// A bare stage for gimmick tests: the stage flags of a stage controller that
// does no set-up, plus helpers to place gimmicks and stand-in runners.

#include <string>

#include "../targets/StageFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace gimmicks_test {

class GimmickFixture : public targets_test::StageFixture {
  protected:
    int layer(const char* name) const { return world.layers().layerIndex(name); }

    /// An object at `pos` turned by `euler` with one component of type T (not started yet).
    template <class T>
    T& gimmick(engine::Vec3 pos = {0, 0, 0}, engine::Vec3 euler = {0, 0, 0}) {
        engine::GameObject& obj = world.createObject("Gimmick");
        obj.transform().setPositionAndRotation(pos, engine::fromEuler(euler));
        T& g = obj.addComponent<T>();
        return g;
    }

    /// A kinematic box body, the size of a runner, in `layerName` with `tag`.
    engine::GameObject& body(const char* layerName, const std::string& tag, engine::Vec3 pos) {
        engine::GameObject& obj = world.createObject("Body");
        obj.setLayer(layer(layerName));
        obj.setTag(tag);
        obj.transform().setPosition(pos);
        obj.addComponent<engine::Rigidbody>().setKinematic(true);
        obj.addComponent<engine::BoxCollider>().setSize({0.6f, 1.8f, 0.6f});
        return obj;
    }

    /// Frames of `Dt` covering `seconds` (rounded to the nearest frame).
    static int framesFor(float seconds) { return static_cast<int>(seconds / Dt + 0.5f); }
};

}  // namespace gimmicks_test
