#pragma once
/// Base of every behaviour attached to a GameObject.
///
/// The engine calls the hooks at fixed moments (the frame's order: engine/core/Engine.h):
///   onCreate     when the object is created (for a scene: all objects first)
///   onEnable     after onCreate, and whenever the component becomes active again
///   onStart      once, at the frame after creation, before the first onUpdate
///   onPhysicsStep each fixed physics step
///   onUpdate     each frame;  routines are resumed after it
///   onLateUpdate each frame after every onUpdate
///   onDisable    when disabled, deactivated or destroyed
///   onDestroy    when destroyed (end of frame, or with its scene)
/// Disabled components and components on inactive objects get no calls, except
/// onCreate, which runs once the object is first active.
///
/// The per-frame and per-step hooks cost nothing for types that do not
/// override them: the base version notes it was reached and the world stops
/// calling that hook on this component. So an override must not call the base
/// `Component::onPhysicsStep/onUpdate/onLateUpdate`.
///
/// Components are owned by their GameObject; hold a Ref<T> across frames.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Engine;
class GameObject;
class Transform;
class TypeInfo;

using RoutineId = std::uint64_t;

class Component {
  public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;
    int instanceId() const { return id_; }
    const LifeToken& lifeToken() const { return token_; }
    /// The registered type of this component (its most derived registered class).
    const TypeInfo* typeInfo() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    /// Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* getComponent() const;

    /// Starts a routine owned by this component; it runs at once up to its first wait.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    /// Lower values run onStart earlier among components starting in the same frame.
    virtual int executionOrder() const { return 0; }

  protected:
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onPhysicsStep() { unusedHooks_ |= kPhysicsStepHook; }
    virtual void onUpdate() { unusedHooks_ |= kUpdateHook; }
    virtual void onLateUpdate() { unusedHooks_ |= kLateUpdateHook; }
    virtual void onDisable() {}
    virtual void onDestroy() {}

  private:
    friend class GameObject;
    friend class World;

    static constexpr unsigned kPhysicsStepHook = 1, kUpdateHook = 2, kLateUpdateHook = 4;

    GameObject* object_ = nullptr;
    LifeToken token_;
    int id_ = 0;
    bool enabled_ = true;
    bool created_ = false;  // onCreate has run
    bool started_ = false;  // onStart has run
    bool live_ = false;     // onEnable has run without a matching onDisable
    bool destroying_ = false;
    bool destroyHookRan_ = false;
    unsigned unusedHooks_ = 0;  // hooks this type leaves to the base (k…Hook bits)
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}
}  // namespace engine
