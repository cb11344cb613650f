/*
 * Checks the registry's bookkeeping: DelList returns how many entries remain, whether or not it
 * found the target, and callers read 0 as nothing left.
 */
#include "StageFixture.h"
#include "game/targets/TargetBase.h"

using namespace engine;
using game::TargetBase;

namespace {

class TargetManagerTest : public targets_test::StageFixture {
  protected:
    TargetBase& make() { return world.createObject("Target").addComponent<TargetBase>(); }
};

TEST_F(TargetManagerTest, RemovalCountsWhatIsLeftAndIgnoresStrangers) {
    TargetBase& a = make();
    TargetBase& b = make();
    TargetBase& stranger = make();
    tm->AddList(a);
    tm->AddList(b);
    EXPECT_EQ(tm->DelList(stranger), 2);
    EXPECT_EQ(tm->DelList(a), 1);
    EXPECT_EQ(tm->DelList(a), 1);
    ASSERT_EQ(tm->TargetList.size(), 1u);
    EXPECT_EQ(tm->TargetList[0].get(), &b);
    EXPECT_EQ(tm->DelList(b), 0);
    EXPECT_EQ(tm->DelList(stranger), 0);
}

// Duplicates are kept, and each removal takes out one entry, so a target added twice needs two
// removals before the count reaches 0.
TEST_F(TargetManagerTest, ATargetRegisteredTwiceLeavesOneEntryAfterItsRemoval) {
    TargetBase& a = make();
    tm->AddList(a);
    tm->AddList(a);
    EXPECT_EQ(tm->DelList(a), 1);
    EXPECT_EQ(tm->DelList(a), 0);
}

}  // namespace
