#pragma once
/// Creates objects from checked scene and template data (internal to the core).
///
/// Objects and components are created first, then every field is applied (so
/// references inside the file find their targets), and only then, when the
/// World's build ends, do creation hooks run.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Template.h"

namespace engine {

class Component;
class GameObject;
class Transform;
class World;

class SceneBuilder {
  public:
    explicit SceneBuilder(World& world) : world_(world) {}
    ~SceneBuilder();
    GameObject& buildTemplate(const Template& tmpl, Transform* parent);
    void buildScene(const SceneData& scene);

  private:
    struct Scope {
        std::string file;
        std::unordered_map<std::string, GameObject*> ids;
    };
    struct PendingFields {
        Component* component;
        const Json* fields;
        std::string path;
        Scope* scope;
    };

    GameObject& buildNode(const ObjectData& node, Transform* parent, Scope& scope);
    GameObject& buildInstance(const Template& tmpl, Transform* parent);
    void applyOverrides(GameObject& root, const ObjectData& node, Scope& scope);
    void applyFields();
    Scope& newScope(const std::string& file);

    World& world_;
    std::vector<std::unique_ptr<Scope>> scopes_;
    std::vector<PendingFields> pending_;
};

}  // namespace engine
