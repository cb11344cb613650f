#pragma once
/// Bullet's memory, kept for reuse (internal to the physics module).
///
/// A pooled body that re-enters the world makes Bullet allocate a broadphase
/// proxy and a tree node, and free them again when it leaves; steady play must
/// not touch the system heap for that. While a BulletHeap exists, every Bullet
/// allocation (btAlignedAlloc) comes from here: a freed block goes onto a free
/// list of its power-of-two size class and is handed out again; the lists grow
/// from the global operator new, small blocks many at a time. Blocks keep the
/// alignment Bullet asks for.
///
/// BulletWorld holds one as its first member, so it is in place before the
/// world's first Bullet object and goes after its last. Installation happens
/// once, when the first BulletHeap is made, and stays for the process: blocks
/// are always freed by the allocator that made them, even when Bullet objects
/// outlive every world. Bullet objects made before that must be gone before it.
/// Once the last BulletHeap is gone and every block is back, the free lists are
/// given back to the system.
///
/// Main thread only, like all Bullet use.

#include <cstddef>

namespace engine {

class BulletHeap {
  public:
    BulletHeap();
    ~BulletHeap();
    BulletHeap(const BulletHeap&) = delete;
    BulletHeap& operator=(const BulletHeap&) = delete;

    /// Blocks waiting on the free lists.
    static std::size_t cachedBlocks();
};

}  // namespace engine
