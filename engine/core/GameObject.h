#pragma once
/// A scene object: name, tag, layer, active flag, a Transform and components.
///
/// Objects are owned by the World; create them through World (or by
/// instantiating a template) and destroy them with World::destroy, which takes
/// effect at the end of the frame. Hold a Ref<GameObject> across frames.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class World;

class GameObject {
  public:
    GameObject(World& world, std::string name, int id);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    World& world() const { return world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    int instanceId() const { return id_; }
    const LifeToken& lifeToken() const { return token_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    /// Tags must exist in the tag table; an unknown tag is logged and ignored.
    void setTag(std::string_view tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);
    /// A "may have changed" signal shared by every object in the process: it
    /// advances on every setLayer that changes a layer. While it stays put, no
    /// object's layer has changed.
    static std::uint64_t layerChanges() { return layerChanges_; }
    const std::string& layerName() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);
    /// True once World::destroy was called on it (the object lives to the end of the frame).
    bool isDestroying() const { return destroying_; }

    /// Adds a component of type T; its onCreate runs at once when the object is active.
    template <class T>
    T& addComponent() {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    /// Makes room for `count` components in all, for an owner that adds some in
    /// play (the list then does not grow there).
    void reserveComponents(std::size_t count);
    /// Adds a component by registered type name; nullptr when the name is unknown.
    Component* addComponent(std::string_view typeName);

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !isGone(*c)) return t;
        }
        return nullptr;
    }
    template <class T>
    void getComponents(std::vector<T*>& out) const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !isGone(*c)) out.push_back(t);
        }
    }
    /// Depth first over this object and its descendants; inactive ones only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Transform* c : transform_.children()) {
            if (T* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return;
        getComponents<T>(out);
        for (Transform* c : transform_.children())
            c->gameObject().getComponentsInChildren<T>(out, includeInactive);
    }
    /// This object and then its ancestors.
    template <class T>
    T* getComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent()) {
            if (T* c = t->gameObject().getComponent<T>()) return c;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Called by Transform after re-parenting.
    void onParentChanged();

  private:
    friend class World;
    void attach(std::unique_ptr<Component> c);
    void refreshActive(bool parentActive);
    static bool isGone(const Component& c);

    World& world_;
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    int id_;
    int layer_ = 0;
    static inline std::uint64_t layerChanges_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool persistent_ = false;  // survives scene loads
    LifeToken token_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
