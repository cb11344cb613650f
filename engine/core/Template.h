#pragma once
/// Object templates and scenes as data.
///
/// One JSON format describes an object tree:
///     {"name": "Gate", "id": "gate", "tag": "Untagged", "layer": "Gimmick", "active": true,
///      "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],
///      "components": [{"type": "BoxCollider", "enabled": true, "isTrigger": true}],
///      "children": [ ... ]}
/// Every key is optional. A node may instead place a template:
///     {"template": "Prefabs/Gate/GateX2", "position": [0, 0, 8],
///      "overrides": {"GmkMultiply": {"multiFactor": 3}, "Label/TextMesh": {"text": "x3"}}}
/// where name, tag, layer, active, transform and extra children/components also
/// apply to the placed instance's root.
///
/// A template file is `assets/Resources/<path>.json` holding one node; a scene
/// file is `assets/scenes/<name>.json` holding {"objects": [nodes]}.
/// Loading checks everything (component and field names, value types,
/// references, nested templates) before anything is created, and a failure is
/// one message naming the file and the JSON path.

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LoadContext.h"
#include "engine/core/Math.h"

namespace engine {

class TypeInfo;

struct ComponentData {
    const TypeInfo* type = nullptr;
    std::optional<bool> enabled;
    Json fields;       // object of field name -> value
    std::string path;  // JSON path of the fields, for messages
};

struct OverrideData {
    std::string childPath;  // "" for the instance root
    const TypeInfo* type = nullptr;
    Json fields;
    std::string path;
};

struct ObjectData {
    std::string id;
    std::optional<std::string> name, tag;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<Vec3> position, scale;
    std::optional<Quat> rotation;
    TemplateRef instanceOf;
    std::vector<OverrideData> overrides;
    std::vector<ComponentData> components;
    std::vector<ObjectData> children;

    /// The name the object built from this node gets ("GameObject" when neither
    /// it nor a placed template names it).
    std::string_view builtName() const;
    /// The node of the descendant at "child/grandchild" once built, found the
    /// way `Transform::find` will find it (a placed template's children first,
    /// then this node's own); null when there is none. Lets references and
    /// overrides be checked before anything is built.
    const ObjectData* findChild(std::string_view path) const;
    /// Whether the object built from this node (a placed template's root
    /// included) carries a component of `type` or of a type derived from it.
    bool hasComponent(const TypeInfo& type) const;
};

/// A loaded template; shared and immutable. `id()` is its stable object
/// identity for this run (the object pool's key).
class Template {
  public:
    Template(int id, std::string path, std::string file, ObjectData root)
        : id_(id), path_(std::move(path)), file_(std::move(file)), root_(std::move(root)) {}
    int id() const { return id_; }
    const std::string& path() const { return path_; }
    const std::string& file() const { return file_; }
    const ObjectData& root() const { return root_; }

  private:
    int id_;
    std::string path_;
    std::string file_;
    ObjectData root_;
};

struct SceneData {
    std::string name;
    std::string file;
    std::vector<ObjectData> objects;
};

}  // namespace engine
