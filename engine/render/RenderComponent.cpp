/*
 * Chooses between a shared material and an own one, which takes precedence for as long as it is
 * set.
 */
#include "engine/render/RenderComponent.h"

#include "engine/core/Engine.h"
#include "engine/render/MaterialLibrary.h"

namespace engine {

void RenderComponent::reflect(TypeBuilder<RenderComponent>& t) {
    t.field("material", &RenderComponent::shared_);
    QUIVER_FIELD(t, RenderComponent, castShadows);
    QUIVER_FIELD(t, RenderComponent, receiveShadows);
}

const MaterialRef& RenderComponent::sharedMaterial() const {
    // The default is looked up at each call and not stored, so `shared_` stays empty until one is
    // set.
    return shared_ ? shared_ : engine().service<MaterialLibrary>().defaultMaterial();
}

const Material& RenderComponent::drawnMaterial() const { return own_ ? *own_ : *sharedMaterial(); }

void RenderComponent::setSharedMaterial(MaterialRef material) {
    shared_ = std::move(material);
    own_ = nullptr;
}

Material& RenderComponent::material() {
    // Later calls return this same copy until it is replaced or dropped.
    if (!own_) {
        own_ = std::make_shared<Material>(*sharedMaterial());
        own_->name = sharedMaterial()->name + " (Instance)";
    }
    return *own_;
}

// Null brings back the shared material.
void RenderComponent::setMaterial(MaterialRef material) { own_ = std::move(material); }

}  // namespace engine
