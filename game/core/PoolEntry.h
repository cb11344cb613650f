#pragma once
/// Marks an object made by the ObjectPool and tells the pool the moment the
/// object becomes free (inactive in the hierarchy, whoever deactivated it), so
/// handing out the first free object never walks the whole list. Added by the
/// pool when it makes the object; callers never touch it.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class ObjectPool;

class PoolEntry : public engine::Component {
  public:
    /// Which list of which pool the object is in, and where.
    void bind(ObjectPool& pool, int templateId, int index);
    /// The list was compacted: the object moved to `index`.
    void moveTo(int index) { index_ = index; }

  protected:
    void onDisable() override;

  private:
    engine::Ref<ObjectPool> pool_;
    int templateId_ = 0;
    int index_ = -1;
};

}  // namespace game
