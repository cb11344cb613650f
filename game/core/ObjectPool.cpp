/*
 * Hands out reusable objects per template, making a new one only when no inactive one is found.
 * Each template id has a list of objects and a bit mask over the same indices. A set bit is only a
 * hint that the object may be free, and takeFree checks it against the object itself. Each made
 * object gets a PoolEntry bound to its template id and index, the pair noteFree needs to set the
 * bit again. Anything that renumbers a list must therefore update those entries.
 */
#include "game/core/ObjectPool.h"

#include <algorithm>
#include <bit>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "game/core/ContentReport.h"
#include "game/core/PoolEntry.h"

namespace game {

QUIVER_REGISTER_COMPONENT(ObjectPool)

ObjectPool* ObjectPool::instance() {
    if (ObjectPool* cached = _instance.get()) return cached;
    engine::World& world = engine::Engine::current().world();
    ObjectPool* found = world.findObjectOfType<ObjectPool>();
    if (!found) found = &world.createObject("ObjectPool").addComponent<ObjectPool>();
    _instance = found;
    return found;
}

namespace {

constexpr size_t kWordBits = 64;

// Index 70 lands in word 1, bit 6. The 1ull keeps the shift 64 bits wide.
void setBit(std::vector<std::uint64_t>& bits, size_t i) { bits[i / kWordBits] |= 1ull << (i % kWordBits); }
void clearBit(std::vector<std::uint64_t>& bits, size_t i) {
    bits[i / kWordBits] &= ~(1ull << (i % kWordBits));
}

}  // namespace

void ObjectPool::refuse(const engine::Component& requester, engine::GameObject* obj,
                        const engine::TemplateRef& tmpl, const std::type_info& wanted) {
    // An object that lacks the wanted component is switched off, so it does not stay in play.
    if (obj) obj->setActive(false);
    const engine::TypeInfo* type = engine::TypeRegistry::instance().find(wanted);
    const std::string name = type ? type->name : "its component";
    if (!tmpl)
        ContentReport::Fault(requester, "no template set for its " + name + " objects", "it makes none");
    else
        ContentReport::Fault(requester, tmpl->path() + " has no " + name, "it makes none of them");
}

engine::GameObject* ObjectPool::GetPooledObject(const engine::TemplateRef& tmpl, engine::Vec3 position,
                                                engine::Quat rotation) {
    if (!tmpl) {
        engine().log().warning("ObjectPool: asked for an object of an empty template");
        return nullptr;
    }
    Entries& list = pooledObjects[tmpl->id()];
    // Must come before takeFree: compacting renumbers the entries and would make an index already
    // found stale.
    compact(list);
    if (const int i = takeFree(list); i >= 0) {
        engine::GameObject* free = list.objects[static_cast<size_t>(i)].get();
        // The pose is set while the object is still inactive, so activation happens at the new
        // place.
        free->transform().setPositionAndRotation(position, rotation);
        free->setActive(true);
        // Under an inactive parent it is still free.
        if (free->activeInHierarchy()) clearBit(list.maybeFree, static_cast<size_t>(i));
        return free;
    }
    engine::GameObject& made =
        engine().world().instantiate(*tmpl, engine::Pose{position, rotation}, &transform());
    append(list, tmpl->id(), made);
    return &made;
}

int ObjectPool::takeFree(Entries& list) {
    for (size_t w = 0; w < list.maybeFree.size(); ++w) {
        while (const std::uint64_t word = list.maybeFree[w]) {
            // countr_zero finds the lowest set bit, so lower indices are reused first; the loop
            // condition guarantees a nonzero word.
            const size_t i = w * kWordBits + static_cast<size_t>(std::countr_zero(word));
            engine::Ref<engine::GameObject>& entry = list.objects[i];
            const engine::GameObject* obj = entry.get();
            if (!obj || obj->isDestroying()) {
                entry = nullptr;
                ++list.emptied;
            } else if (!obj->activeInHierarchy()) {
                // The bit stays set here; GetPooledObject clears it once the object is active.
                return static_cast<int>(i);
            }
            clearBit(list.maybeFree, i);  // emptied, or made active again by someone else
        }
    }
    return -1;
}

void ObjectPool::append(Entries& list, int templateId, engine::GameObject& made) {
    const size_t i = list.objects.size();
    list.objects.emplace_back(&made);
    // Indices grow by one, so one extra word is enough: with one word in place, index 64 adds the
    // second.
    if (list.maybeFree.size() * kWordBits <= i) list.maybeFree.push_back(0);
    made.addComponent<PoolEntry>().bind(*this, templateId, static_cast<int>(i));
    if (!made.activeInHierarchy()) setBit(list.maybeFree, i);  // a template saved inactive
}

void ObjectPool::noteFree(int templateId, int index) {
    const auto it = pooledObjects.find(templateId);
    if (it == pooledObjects.end()) return;
    Entries& list = it->second;
    const auto i = static_cast<size_t>(index);
    if (index < 0 || i >= list.objects.size() || !list.objects[i]) return;  // emptied already
    setBit(list.maybeFree, i);
}

void ObjectPool::compact(Entries& list) {
    constexpr int kBatch = 32;
    // Waits for at least 32 emptied entries that make up half the list or more: 32 of 64 compacts,
    // 32 of 65 does not.
    if (list.emptied < kBatch || static_cast<size_t>(list.emptied) * 2 < list.objects.size()) return;
    std::vector<engine::Ref<engine::GameObject>> kept;
    kept.reserve(list.objects.size() - static_cast<size_t>(list.emptied));
    for (auto& entry : list.objects) {
        if (entry && !entry->isDestroying()) kept.push_back(std::move(entry));
    }
    list.objects = std::move(kept);
    // Rounds up to whole words: 64 objects take one, 65 take two.
    list.maybeFree.assign((list.objects.size() + kWordBits - 1) / kWordBits, 0);
    for (size_t i = 0; i < list.objects.size(); ++i) {
        engine::GameObject& obj = *list.objects[i];
        // Without the new index, a later noteFree would mark another object's bit.
        if (PoolEntry* entry = obj.getComponent<PoolEntry>()) entry->moveTo(static_cast<int>(i));
        if (!obj.activeInHierarchy()) setBit(list.maybeFree, i);
    }
    list.emptied = 0;
}

// Leaves the mask alone; the bit is set through noteFree.
void ObjectPool::ReleasePooledObject(engine::GameObject& go) { go.setActive(false); }

int ObjectPool::pooledCount(const engine::Template& tmpl) const {
    auto it = pooledObjects.find(tmpl.id());
    if (it == pooledObjects.end()) return 0;
    int live = 0;
    for (const auto& ref : it->second.objects) {
        if (ref && !ref->isDestroying()) ++live;
    }
    return live;
}

std::vector<ObjectPool::ListSize> ObjectPool::listSizes() const {
    std::vector<ListSize> out;
    for (const auto& [id, list] : pooledObjects) {
        ListSize entry{id, "", 0};
        for (const auto& ref : list.objects) {
            if (!ref || ref->isDestroying()) continue;
            // The first live object gives the list its name; a list with none keeps an empty name
            // and size 0.
            if (entry.size++ == 0) entry.name = ref->name();
        }
        out.push_back(std::move(entry));
    }
    std::sort(out.begin(), out.end(),
              [](const ListSize& a, const ListSize& b) { return a.templateId < b.templateId; });
    return out;
}

}  // namespace game
