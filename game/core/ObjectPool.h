#pragma once
/// Keeps the objects made often and briefly (arrows, effects, sound sources,
/// coins, labels) and hands them out again instead of creating new ones.
///
/// An object is in use while it is active in the hierarchy and free once it
/// (or a parent) is inactive: giving it back is deactivating it. One pool per
/// scene, on its own object named "ObjectPool", created on first use; it dies
/// with the scene and every object still under it. Objects the pool made stay
/// in its lists when callers re-parent them elsewhere. The pool never destroys
/// an object; an entry destroyed by others (with a parent it was moved under)
/// is skipped and dropped from its list.
///
/// Every pooled type has a restart operation its requester calls right after
/// `GetPooledObject`: a reused object does not run its first-frame set-up again.
///
/// Cost: each object the pool makes carries a PoolEntry that marks it free
/// when it goes inactive, so a request costs a scan of one bit per object
/// (64 to a word) rather than a visit of every object made; a volley of
/// hundreds of arrows from a pool of thousands stays cheap.

#include <cstdint>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class ObjectPool : public engine::Component {
  public:
    /// The live pool of the current engine's world, found or created; never null.
    static ObjectPool* instance();

    /// A free object made from `tmpl` (the first free one in creation order), or
    /// a new one placed under the pool; returned active at the world `position`
    /// and `rotation`. Nothing else about a reused object is reset. Returns
    /// nullptr (with a log line) only for an empty template.
    engine::GameObject* GetPooledObject(const engine::TemplateRef& tmpl, engine::Vec3 position,
                                        engine::Quat rotation);
    /// `GetPooledObject` for a template whose root must carry `T` (the component
    /// the requester restarts): that component, or nullptr when the template is
    /// empty or its root has no `T`. Then the object goes straight back and the
    /// fault is reported once for `requester` (see ContentReport), so bad content
    /// neither piles up objects nor repeats its line.
    template <class T>
    T* GetPooledComponent(const engine::Component& requester, const engine::TemplateRef& tmpl,
                          engine::Vec3 position, engine::Quat rotation) {
        engine::GameObject* obj = tmpl ? GetPooledObject(tmpl, position, rotation) : nullptr;
        T* found = obj ? obj->getComponent<T>() : nullptr;
        if (!found) refuse(requester, obj, tmpl, typeid(T));
        return found;
    }
    /// Gives `go` back: deactivates it.
    void ReleasePooledObject(engine::GameObject& go);

    /// Objects made for `tmpl` that are still alive (for checks and the trace).
    int pooledCount(const engine::Template& tmpl) const;

    /// One list of the pool: its template's identity, the name of the objects
    /// made from it, and how many are alive.
    struct ListSize {
        int templateId;
        std::string name;
        int size;
    };
    /// Every list, by ascending template identity (for soak and memory reports).
    std::vector<ListSize> listSizes() const;

    /// Called by PoolEntry: entry `index` of the list of `templateId` may be free now.
    void noteFree(int templateId, int index);

  private:
    /// Gives back `obj` (if any) and reports `tmpl` as lacking the component `wanted`.
    void refuse(const engine::Component& requester, engine::GameObject* obj, const engine::TemplateRef& tmpl,
                const std::type_info& wanted);

    /// Every object made from one template, in creation order, and which of
    /// them may be free (a set bit is checked before use; a clear bit is an
    /// object in use). Destroyed entries are emptied, then dropped in batches.
    struct Entries {
        std::vector<engine::Ref<engine::GameObject>> objects;
        std::vector<std::uint64_t> maybeFree;
        int emptied = 0;
    };

    /// Index of the first free live entry, or −1; destroyed entries met on the way are emptied.
    int takeFree(Entries& list);
    void append(Entries& list, int templateId, engine::GameObject& made);
    /// Drops emptied entries once they are many, renumbering the rest.
    void compact(Entries& list);

    static inline engine::Ref<ObjectPool> _instance;
    /// Template identity to every object made from it.
    std::unordered_map<int, Entries> pooledObjects;
};

}  // namespace game
