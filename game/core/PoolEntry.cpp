/*
 * Passes the list and index stored by bind to the pool on disabling, unless the pool is gone.
 */
#include "game/core/PoolEntry.h"

#include "game/core/ObjectPool.h"

namespace game {

QUIVER_REGISTER_COMPONENT(PoolEntry)

void PoolEntry::bind(ObjectPool& pool, int templateId, int index) {
    pool_ = &pool;
    templateId_ = templateId;
    index_ = index;
}

void PoolEntry::onDisable() {
    if (ObjectPool* pool = pool_.get()) pool->noteFree(templateId_, index_);
}

}  // namespace game
