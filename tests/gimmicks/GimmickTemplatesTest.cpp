// The shipped gimmick templates keep the contracts their components rely on:
// what blocks or strikes a runner is in "Obstacle", and the references the
// components move are filled in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/gimmicks/GmkDoor.h"
#include "game/gimmicks/GmkGate.h"
#include "game/gimmicks/GmkJump.h"
#include "game/gimmicks/GmkMoveWall.h"
#include "game/gimmicks/GmkPendSphere.h"
#include "game/gimmicks/GmkPendulum.h"
#include "game/gimmicks/GmkPile.h"
#include "game/gimmicks/GmkRollingRock.h"
#include "game/gimmicks/GmkShutter.h"
#include "game/gimmicks/GmkSpikeCylinder.h"
#include "game/gimmicks/GmkSwing.h"
#include "game/gimmicks/MyWater.h"
#include "tests/support/TemplateObject.h"

using namespace engine;

namespace {

// Loads shipped templates into an engine and inspects the resulting objects without running a
// frame, so the tests see the values as authored, before a component has moved or switched
// anything.
class GimmickTemplatesTest : public testing::Test {
  protected:
    GameObject& make(const std::string& path) { return testsupport::templateObject(engine, path); }
    // Picks the colliders in root's tree whose trigger flag equals `triggers`: true gives the
    // volumes that only report contact, false the ones that block.
    static std::vector<Collider*> colliders(GameObject& root, bool triggers) {
        std::vector<Collider*> all, out;
        root.getComponentsInChildren<Collider>(all);
        for (Collider* c : all)
            if (c->isTrigger() == triggers) out.push_back(c);
        return out;
    }
    /// Every solid collider is in "Obstacle"; answers how many there are.
    static size_t expectSolidObstacles(GameObject& root) {
        // Uses EXPECT so that one run names each collider in a wrong layer; ASSERT would not
        // compile here, as it needs a function returning void.
        const std::vector<Collider*> solid = colliders(root, false);
        for (Collider* c : solid)
            EXPECT_EQ(c->gameObject().layerName(), "Obstacle") << c->gameObject().name();
        return solid.size();
    }
    Engine engine;
};

TEST_F(GimmickTemplatesTest, ObstaclesBlockWithObstacleCollidersOnTheMovingParts) {
    GameObject& door = make("Prefabs/Gimmick/Door");
    const game::GmkDoor* d = door.getComponent<game::GmkDoor>();
    ASSERT_NE(d, nullptr);
    // Both references are asserted first because a leaf is dereferenced below. The collider is
    // looked for beneath the leaf, so that what blocks turns along with what is seen.
    ASSERT_TRUE(d->trnsDoorL && d->trnsDoorR);
    EXPECT_GE(expectSolidObstacles(door), 2u);
    EXPECT_NE(d->trnsDoorL->gameObject().getComponentInChildren<Collider>(), nullptr);

    GameObject& gate = make("Prefabs/Gimmick/SinkGate");
    ASSERT_NE(gate.getComponent<game::GmkGate>(), nullptr);
    EXPECT_NE(gate.getComponent<Collider>(), nullptr);  // the one it switches off
    // Exactly one, because the gate switches off the collider on its own object; a second solid
    // one elsewhere in the tree would go on blocking after the gate has sunk.
    EXPECT_EQ(expectSolidObstacles(gate), 1u);

    GameObject& shutter = make("Prefabs/Gimmick/Shutter");
    const game::GmkShutter* s = shutter.getComponent<game::GmkShutter>();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->trnsShutter);
    // The collider has to be on the moved object itself, or the plate would come down while its
    // obstacle stayed where it was.
    EXPECT_NE(s->trnsShutter->gameObject().getComponent<Collider>(), nullptr);
    expectSolidObstacles(shutter);

    GameObject& pile = make("Prefabs/Gimmick/Pile");
    const game::GmkPile* p = pile.getComponent<game::GmkPile>();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->trnsPile);
    EXPECT_NE(p->trnsPile->gameObject().getComponent<Collider>(), nullptr);  // the one it switches
    // As with the gate, a second solid collider would be missed when the pile switches its own,
    // and would block at the wrong time.
    EXPECT_EQ(expectSolidObstacles(pile), 1u);

    GameObject& wall = make("Prefabs/Gimmick/MoveWall");
    ASSERT_NE(wall.getComponent<game::GmkMoveWall>(), nullptr);
    EXPECT_EQ(expectSolidObstacles(wall), 1u);

    GameObject& swing = make("Prefabs/Gimmick/Swing");
    ASSERT_NE(swing.getComponent<game::GmkSwing>(), nullptr);
    EXPECT_GE(expectSolidObstacles(swing), 2u);
}

TEST_F(GimmickTemplatesTest, StrikingHazardsCarryTriggersRunnersEnter) {
    GameObject& pendulum = make("Prefabs/Gimmick/Pendulum");
    ASSERT_NE(pendulum.getComponent<game::GmkPendulum>(), nullptr);
    game::GmkPendSphere* sphere = pendulum.getComponentInChildren<game::GmkPendSphere>();
    ASSERT_NE(sphere, nullptr);
    const Collider* reach = sphere->getComponent<Collider>();
    ASSERT_NE(reach, nullptr);
    EXPECT_TRUE(reach->isTrigger());                     // reports reach the sphere's own object
    EXPECT_LT(sphere->transform().position().y, -3.5f);  // hangs well below the pivot

    GameObject& rock = make("Prefabs/Gimmick/RollingRock");
    const game::GmkRollingRock* r = rock.getComponent<game::GmkRollingRock>();
    ASSERT_NE(r, nullptr);
    // The rock is authored as waiting, so it stays put until something activates it.
    EXPECT_FALSE(r->active);
    const Rigidbody* body = rock.getComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    // The body must be left to physics: a kinematic one would ignore gravity and not roll down a
    // slope.
    EXPECT_FALSE(body->isKinematic());
    // Two colliders with separate jobs: the solid one carries the rock over the ground and blocks,
    // the trigger reports who is touched.
    EXPECT_EQ(expectSolidObstacles(rock), 1u);
    EXPECT_EQ(colliders(rock, true).size(), 1u);  // reports reach the body's object

    GameObject& spike = make("Prefabs/Gimmick/SpikeRoller");
    ASSERT_NE(spike.getComponent<game::GmkSpikeCylinder>(), nullptr);
    EXPECT_EQ(expectSolidObstacles(spike), 1u);
    const std::vector<Collider*> ballReach = colliders(spike, true);
    // Asserted, not merely expected, since the next line reads element 0.
    ASSERT_EQ(ballReach.size(), 1u);
    EXPECT_EQ(&ballReach[0]->gameObject(), &spike);  // a static roller hears only its own object's
}

TEST_F(GimmickTemplatesTest, JumpPadAndWaterAreTriggerVolumes) {
    GameObject& pad = make("Prefabs/Gimmick/JumpPad");
    ASSERT_NE(pad.getComponent<game::GmkJump>(), nullptr);
    // No solid collider may be present, or a runner would be stopped at the surface instead of
    // passing into the volume that reports it.
    EXPECT_TRUE(colliders(pad, false).empty());
    EXPECT_EQ(colliders(pad, true).size(), 1u);
    GameObject& water = make("Prefabs/Gimmick/Water");
    ASSERT_NE(water.getComponent<game::MyWater>(), nullptr);
    EXPECT_TRUE(colliders(water, false).empty());
    EXPECT_EQ(colliders(water, true).size(), 1u);
}

}  // namespace
