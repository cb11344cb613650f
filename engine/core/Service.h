#pragma once
/// An engine-wide module (physics world, animation, tweens, UI, audio, renderer).
///
/// Services are owned by the Engine and called at fixed points of the frame
/// (the order: engine/core/Engine.h), in ascending `order()`. The core knows
/// only this interface, never a service's type, so modules can be added
/// without touching the core.

namespace engine {

class Engine;

class Service {
  public:
    virtual ~Service() = default;
    /// Services with lower values are called first at every hook.
    virtual int order() const { return 0; }

    /// After first-frame set-ups, before physics and per-frame work (UI input).
    virtual void frameStart() {}
    /// One fixed physics step, after every component's onPhysicsStep.
    virtual void physicsStep() {}
    /// After per-frame work and routines, before after-update work (animation, tweens).
    virtual void afterUpdate() {}
    /// After all after-update work (rendering, the audio listener).
    virtual void afterLateUpdate() {}
    /// Before the objects of the current scene are destroyed for a scene load.
    virtual void sceneUnloading() {}
};

}  // namespace engine
