// The block pool filled ahead: blocks readied when their owners are made are
// the ones play takes later, with nothing from the system heap.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Ref.h"
#include "tests/support/AllocationCounter.h"

namespace {

using engine::BlockPool;

/// A size no other part of this program uses, so its list is this test's alone.
constexpr std::size_t kBytes = BlockPool::MaxBytes - 8;

TEST(BlockPoolTest, ReservedBlocksAreTakenWithoutTheHeapAndOnlyAsManyAsWereReserved) {
    BlockPool::reserve(kBytes, 5);
    ASSERT_EQ(BlockPool::freeBlocks(kBytes), 5u);
    BlockPool::reserve(kBytes, 3);  // already more free: nothing
    ASSERT_EQ(BlockPool::freeBlocks(kBytes), 5u);
    std::vector<void*> taken;
    taken.reserve(6);
    AllocationCounter::start();
    for (int i = 0; i < 5; ++i) taken.push_back(BlockPool::take(kBytes));
    EXPECT_EQ(AllocationCounter::stop(), 0);
    EXPECT_EQ(BlockPool::freeBlocks(kBytes), 0u);
    AllocationCounter::start();
    taken.push_back(BlockPool::take(kBytes));
    EXPECT_EQ(AllocationCounter::stop(), 1) << "one past the reserved ones comes from the heap";
    for (void* block : taken) BlockPool::give(block, kBytes);
    EXPECT_EQ(BlockPool::freeBlocks(kBytes), 6u);
    BlockPool::reserve(BlockPool::MaxBytes + 1, 3);  // a size the pool does not keep: nothing
    EXPECT_EQ(BlockPool::freeBlocks(BlockPool::MaxBytes + 1), 0u);
}

TEST(BlockPoolTest, ReservedLifeTokensAreMadeWithoutTheHeap) {
    engine::reserveLifeTokens(64);
    std::vector<engine::LifeToken> tokens;
    tokens.reserve(64);
    AllocationCounter::start();
    for (int i = 0; i < 64; ++i) tokens.push_back(engine::makeLifeToken());
    EXPECT_EQ(AllocationCounter::stop(), 0);
}

}  // namespace
