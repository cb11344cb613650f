#include "game/core/ObjectPool.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/World.h"

namespace game {

void ObjectPool::reflect(engine::TypeBuilder<ObjectPool>& t) { (void)t; }
QUIVER_REGISTER_COMPONENT(ObjectPool)

ObjectPool* ObjectPool::instance() {
    if (ObjectPool* cached = _instance.get()) return cached;
    engine::World& world = engine::Engine::current().world();
    ObjectPool* found = world.findObjectOfType<ObjectPool>();
    if (!found) found = &world.createObject("ObjectPool").addComponent<ObjectPool>();
    _instance = engine::Ref<ObjectPool>(found);
    return found;
}

engine::GameObject* ObjectPool::GetPooledObject(const engine::TemplateRef& tmpl, engine::Vec3 position,
                                                engine::Quat rotation) {
    if (!tmpl) {
        engine().log().warning("ObjectPool: asked for an object of an empty template");
        return nullptr;
    }
    Entries& list = pooledObjects[tmpl->id()];
    if (engine::GameObject* free = takeFree(list)) {
        free->transform().setPositionAndRotation(position, rotation);
        free->setActive(true);
        return free;
    }
    engine::GameObject& made =
        engine().world().instantiate(*tmpl, engine::Pose{position, rotation}, &transform());
    list.emplace_back(&made);
    return &made;
}

engine::GameObject* ObjectPool::takeFree(Entries& list) {
    for (auto it = list.begin(); it != list.end();) {
        engine::GameObject* obj = it->get();
        if (!obj || obj->isDestroying()) {
            it = list.erase(it);
            continue;
        }
        if (!obj->activeInHierarchy()) return obj;
        ++it;
    }
    return nullptr;
}

void ObjectPool::ReleasePooledObject(engine::GameObject& go) { go.setActive(false); }

int ObjectPool::pooledCount(const engine::Template& tmpl) const {
    auto it = pooledObjects.find(tmpl.id());
    if (it == pooledObjects.end()) return 0;
    int live = 0;
    for (const auto& ref : it->second) {
        if (ref && !ref->isDestroying()) ++live;
    }
    return live;
}

std::vector<ObjectPool::ListSize> ObjectPool::listSizes() const {
    std::vector<ListSize> out;
    for (const auto& [id, list] : pooledObjects) {
        ListSize entry{id, "", 0};
        for (const auto& ref : list) {
            if (!ref || ref->isDestroying()) continue;
            if (entry.size++ == 0) entry.name = ref->name();
        }
        out.push_back(std::move(entry));
    }
    std::sort(out.begin(), out.end(),
              [](const ListSize& a, const ListSize& b) { return a.templateId < b.templateId; });
    return out;
}

}  // namespace game
