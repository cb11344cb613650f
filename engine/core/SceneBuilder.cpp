/*
 * Builds object trees in two passes over data that is already loaded. The first pass creates
 * objects and components recursively and queues each component's JSON fields in pending_; the
 * second, applyFields, writes them once the whole tree exists, so a field may refer to an object
 * built later. Each file or placed template gets its own Scope of ids, so equal ids in two of them
 * do not clash. The queue points into the source data, which must stay alive and unmoved until
 * applyFields has run.
 */
#include "engine/core/SceneBuilder.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

SceneBuilder::~SceneBuilder() = default;

// Scopes are held by pointer because nested placements grow scopes_ while callers and queued
// fields still refer to earlier ones.
SceneBuilder::Scope& SceneBuilder::newScope(const std::string& file) {
    scopes_.push_back(std::make_unique<Scope>());
    scopes_.back()->file = file;
    return *scopes_.back();
}

GameObject& SceneBuilder::buildTemplate(const Template& tmpl, Transform* parent) {
    GameObject& root = buildInstance(tmpl, parent);
    applyFields();
    return root;
}

void SceneBuilder::buildScene(const SceneData& scene) {
    Scope& scope = newScope(scene.file);
    for (const ObjectData& node : scene.objects) buildNode(node, nullptr, scope);
    applyFields();
}

// Leaves the fields queued, since it also runs in the middle of a larger build; the outermost
// build call applies them.
GameObject& SceneBuilder::buildInstance(const Template& tmpl, Transform* parent) {
    Scope& scope = newScope(tmpl.file());
    return buildNode(tmpl.root(), parent, scope);
}

GameObject& SceneBuilder::buildNode(const ObjectData& node, Transform* parent, Scope& scope) {
    GameObject* obj = nullptr;
    if (node.instanceOf) {
        obj = &buildInstance(*node.instanceOf, parent);
    } else {
        obj = &world_.createObject(node.name.value_or("GameObject"), parent);
    }
    // On a placed template these replace what its own root has just set; a key left out keeps the
    // template's value.
    if (node.name) obj->setName(*node.name);
    if (node.tag) obj->setTag(*node.tag);
    if (node.layer) obj->setLayer(*node.layer);
    Transform& t = obj->transform();
    if (node.position) t.setLocalPosition(*node.position);
    if (node.rotation) t.setLocalRotation(*node.rotation);
    if (node.scale) t.setLocalScale(*node.scale);
    // The id goes into the placing file's scope, even when the object comes from a template with a
    // scope of its own. A repeated id would point to the last object built.
    if (!node.id.empty()) scope.ids[node.id] = obj;

    for (const ComponentData& cd : node.components) {
        Component* c = obj->addComponent(cd.type->name);
        if (cd.enabled) c->setEnabled(*cd.enabled);
        pending_.push_back({c, &cd.fields, cd.path, &scope});
    }
    // The template's own fields are already queued by now, so the overrides are applied after them
    // and win.
    if (node.instanceOf) applyOverrides(*obj, node, scope);
    for (const ObjectData& child : node.children) buildNode(child, &t, scope);
    if (node.active) obj->setActive(*node.active);
    return *obj;
}

void SceneBuilder::applyOverrides(GameObject& root, const ObjectData& node, Scope& scope) {
    for (const OverrideData& o : node.overrides) {
        Transform* target = o.childPath.empty() ? &root.transform() : root.transform().find(o.childPath);
        Component* comp = nullptr;
        if (target) {
            for (const auto& c : target->gameObject().components()) {
                if (o.type->isInstance(*c)) {
                    comp = c.get();
                    break;
                }
            }
        }
        if (!comp) {
            // A missing target costs only this override; the others are still queued.
            world_.engine().log().error(scope.file + ": " + o.path + ": no " + o.type->name + " at \"" +
                                        o.childPath + "\" in the placed template");
            continue;
        }
        pending_.push_back({comp, &o.fields, o.path, &scope});
    }
}

void SceneBuilder::applyFields() {
    for (const PendingFields& p : pending_) {
        Scope* scope = p.scope;
        LoadContext ctx(world_.engine(), scope->file, true, [scope](std::string_view ref) -> GameObject* {
            // "gate/Label" looks up the id "gate" in this scope, then finds "Label" below that
            // object. Without a slash the whole text is the id.
            const size_t slash = ref.find('/');
            auto it = scope->ids.find(std::string(ref.substr(0, slash)));
            if (it == scope->ids.end()) return nullptr;
            if (slash == std::string_view::npos) return it->second;
            Transform* t = it->second->transform().find(ref.substr(slash + 1));
            return t ? &t->gameObject() : nullptr;
        });
        // typeid of the dereferenced pointer gives the component's actual class, so fields of
        // derived types are found.
        const TypeInfo* info = TypeRegistry::instance().find(typeid(*p.component));
        ctx.push(p.path);
        for (const auto& [name, value] : p.fields->items()) {
            const FieldInfo* f = info ? info->field(name) : nullptr;
            if (!f || !f->read) continue;  // checked at load time
            PathGuard g(ctx, name);
            // A failed field ends this component's remaining fields, but those already written
            // stay and other components go on.
            if (!f->read(*p.component, value, ctx)) break;
        }
        if (ctx.failed()) world_.engine().log().error(ctx.error());
    }
    // Emptied so that another build with this builder does not apply the same fields again.
    pending_.clear();
}

}  // namespace engine
