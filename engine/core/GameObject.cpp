/*
 * Keeps an object's tag, layer, active state and component list in step with the world. An object
 * is active in the hierarchy only while its own flag and its parent's hierarchy state are both on.
 * `setActive` and `onParentChanged` recompute that value, and `refreshActive` carries a change
 * down the tree and tells the world. Components of either `addComponent` form enter through
 * `attach`.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name, int id)
    : world_(world), transform_(*this), name_(std::move(name)), id_(id), token_(makeLifeToken()) {}

GameObject::~GameObject() = default;

void GameObject::setTag(std::string_view tag) {
    if (!world_.layers().hasTag(tag)) {
        world_.engine().log().warning("unknown tag \"" + std::string(tag) + "\" on " + name_);
        return;
    }
    tag_ = std::string(tag);
}

void GameObject::setLayer(int layer) {
    // Setting the same layer again returns early, so the shared counter advances only on a real
    // change.
    if (layer < 0 || layer >= Layers::kCount || layer == layer_) return;
    layer_ = layer;
    ++layerChanges_;
}

const std::string& GameObject::layerName() const { return world_.layers().layerName(layer_); }

void GameObject::setActive(bool on) {
    if (on == activeSelf_) return;
    activeSelf_ = on;
    // A root has no parent to hold it back, so its own flag alone decides.
    const Transform* parent = transform_.parent();
    refreshActive(parent ? parent->gameObject().activeInHierarchy() : true);
}

void GameObject::onParentChanged() {
    const Transform* parent = transform_.parent();
    refreshActive(parent ? parent->gameObject().activeInHierarchy() : true);
}

void GameObject::refreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    // The children depend only on this value, so an unchanged one ends the walk. A child switched
    // off itself stays inactive when its parent turns on, and its subtree is not visited.
    if (now == activeInHierarchy_) return;
    // Stored before the world is told, so code run from the callbacks sees the new state.
    activeInHierarchy_ = now;
    // Children first when going inactive, so the deepest parts stop before their owners.
    if (!now) {
        for (Transform* c : transform_.children()) c->gameObject().refreshActive(now);
        world_.onObjectDeactivated(*this);
    } else {
        world_.onObjectActivated(*this);
        for (Transform* c : transform_.children()) c->gameObject().refreshActive(now);
    }
}

void GameObject::attach(std::unique_ptr<Component> c) {
    Component& comp = *c;
    // Owner, id and list entry are set before the world hears of the component, because it may
    // start running there. Moving the pointer does not move the component, so `comp` stays valid.
    comp.object_ = this;
    comp.id_ = world_.nextInstanceId();
    components_.push_back(std::move(c));
    world_.onComponentAdded(comp);
}

Component* GameObject::addComponent(std::string_view typeName) {
    const TypeInfo* info = TypeRegistry::instance().find(typeName);
    if (!info) return nullptr;
    auto owned = info->create();
    Component* raw = owned.get();
    attach(std::move(owned));
    return raw;
}

void GameObject::reserveComponents(std::size_t count) { components_.reserve(count); }

bool GameObject::isGone(const Component& c) { return c.destroying_; }

}  // namespace engine
