/*
 * Offers a component whose hooks append to one shared log, so a test can compare the exact order
 * of engine calls across objects. Its public fields and two methods are published by name through
 * reflect, which lets data fill them in and tests read them back.
 */
#pragma once
// Test components that record the hooks the engine calls on them.

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace probe {

/// Registers Probe (defined in Probe.cpp); fixtures call it before naming it in data.
void registerTypeProbe(engine::TypeRegistry& registry);

// The function-local static in an inline function is one list for the whole test program, so
// entries stay until a test clears them.
inline std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
}

/// Records "<object>.<hook>" for every hook.
class Probe : public engine::Component {
  public:
    int order = 0;
    float speed = 1.5f;
    int count = 0;
    std::string label;
    engine::Vec3 offset{0};
    engine::Quat turn = engine::kIdentity;
    engine::Color tint;
    std::vector<int> numbers;
    engine::Ref<engine::GameObject> other;
    engine::Ref<Probe> otherProbe;
    engine::TemplateRef spawn;
    enum class eMode { Idle, Walk, Run } mode = eMode::Idle;

    // Taken from a reflected field, so data can decide the order.
    int executionOrder() const override { return order; }
    void bump() { ++count; }
    void add(int n) { count += n; }

    // The enum numbers repeat eMode's values by hand; a new or moved enumerator must be changed
    // here too.
    static void reflect(engine::TypeBuilder<Probe>& t) {
        t.field("order", &Probe::order)
            .field("speed", &Probe::speed)
            .field("count", &Probe::count)
            .field("label", &Probe::label)
            .field("offset", &Probe::offset)
            .field("turn", &Probe::turn)
            .field("tint", &Probe::tint)
            .field("numbers", &Probe::numbers)
            .field("other", &Probe::other)
            .field("otherProbe", &Probe::otherProbe)
            .field("spawn", &Probe::spawn)
            .enumField("mode", &Probe::mode, {{"Idle", 0}, {"Walk", 1}, {"Run", 2}})
            .method("bump", &Probe::bump)
            .method("add", &Probe::add);
    }

  protected:
    // Reads the owner's name, so the object must still be reachable even during onDestroy.
    void note(const char* hook) { calls().push_back(gameObject().name() + "." + hook); }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void onUpdate() override { note("update"); }
    void onLateUpdate() override { note("late"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
};

}  // namespace probe
