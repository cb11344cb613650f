/*
 * Hands the engine's component types to the shared TypeRegistry, one line per type, when a program
 * calls the function; Component::typeInfo() looks types up in that same instance.
 */
#include "engine/core/EngineTypes.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

// A new engine component needs two edits: QUIVER_REGISTER_COMPONENT in its own .cpp and a line in
// this list. One registry reference is passed to every line, so the entries all go to the same
// instance. The sorted order makes a missing or doubled line easy to spot, as with TextMesh
// between Text and Toggle.
void registerEngineTypes() {
    TypeRegistry& registry = TypeRegistry::instance();
    // Every engine component, in name order: each is defined by
    // QUIVER_REGISTER_COMPONENT in its own .cpp.
    QUIVER_LIST_COMPONENT(registry, Animator);
    QUIVER_LIST_COMPONENT(registry, AudioListener);
    QUIVER_LIST_COMPONENT(registry, AudioSource);
    QUIVER_LIST_COMPONENT(registry, BoxCollider);
    QUIVER_LIST_COMPONENT(registry, Button);
    QUIVER_LIST_COMPONENT(registry, Camera);
    QUIVER_LIST_COMPONENT(registry, Canvas);
    QUIVER_LIST_COMPONENT(registry, CanvasGroup);
    QUIVER_LIST_COMPONENT(registry, CapsuleCollider);
    QUIVER_LIST_COMPONENT(registry, CharacterJoint);
    QUIVER_LIST_COMPONENT(registry, FloatingJoystick);
    QUIVER_LIST_COMPONENT(registry, GridLayoutGroup);
    QUIVER_LIST_COMPONENT(registry, HingeJoint);
    QUIVER_LIST_COMPONENT(registry, Image);
    QUIVER_LIST_COMPONENT(registry, Light);
    QUIVER_LIST_COMPONENT(registry, LineRenderer);
    QUIVER_LIST_COMPONENT(registry, MeshRenderer);
    QUIVER_LIST_COMPONENT(registry, ParticleSystem);
    QUIVER_LIST_COMPONENT(registry, RectTransform);
    QUIVER_LIST_COMPONENT(registry, Rigidbody);
    QUIVER_LIST_COMPONENT(registry, SceneEnvironment);
    QUIVER_LIST_COMPONENT(registry, ScrollRect);
    QUIVER_LIST_COMPONENT(registry, Slider);
    QUIVER_LIST_COMPONENT(registry, SphereCollider);
    QUIVER_LIST_COMPONENT(registry, Text);
    QUIVER_LIST_COMPONENT(registry, TextMesh);
    QUIVER_LIST_COMPONENT(registry, Toggle);
    QUIVER_LIST_COMPONENT(registry, TrailRenderer);
}

}  // namespace engine
