// The shipped templates keep the contracts the components rely on.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/gimmicks/GmkBarrel.h"
#include "game/gimmicks/GmkExplosion.h"
#include "game/targets/TarEnemy.h"
#include "game/targets/TarEnemyGenerator.h"
#include "game/targets/TarMoveSphere.h"
#include "game/targets/TarMoveWall.h"
#include "tests/support/TemplateObject.h"

using namespace engine;

namespace {

// Uses an engine with its default configuration instead of temporary assets, so the templates are
// loaded as they are shipped.
class TemplatesTest : public testing::Test {
  protected:
    GameObject& make(const std::string& path) { return testsupport::templateObject(engine, path); }
    // Collects the components of a whole template; their order matters to the caller that looks at
    // the first body.
    template <class T>
    std::vector<T*> all(GameObject& root) {
        std::vector<T*> out;
        root.getComponentsInChildren<T>(out);
        return out;
    }
    Engine engine;
};

// Both enemy colours must meet the same contract, since one component drives either of them.
TEST_F(TemplatesTest, EnemiesAreJointedKinematicBodiesInTheTargetLayerWithTheirHipsFirst) {
    for (const char* path : {game::TarEnemyGenerator::PathRed, game::TarEnemyGenerator::PathGray}) {
        SCOPED_TRACE(path);
        GameObject& root = make(path);
        ASSERT_NE(root.getComponent<game::TarEnemy>(), nullptr);
        Animator* anim = root.getComponentInChildren<Animator>();
        ASSERT_NE(anim, nullptr);
        ASSERT_TRUE(anim->controller());
        // The animator looks parameters up by hash, and a negative index means that the controller
        // has no such parameter.
        for (const char* p : {"Spd_f", "TrgDeath", "TrgAttack"})
            EXPECT_GE(anim->controller()->findParameter(Animator::stringToHash(p)), 0) << p;
        // Every bone the clips move is a body of the rig.
        std::vector<std::string> bodyNames;
        // A bone without a body of its own would be moved by the clips but left out of the physics
        // rig.
        for (Rigidbody* rb : all<Rigidbody>(root)) bodyNames.push_back(rb->gameObject().name());
        for (const std::string& bone : anim->controller()->boneNames())
            EXPECT_NE(std::find(bodyNames.begin(), bodyNames.end(), bone), bodyNames.end()) << bone;

        const auto bodies = all<Rigidbody>(root);
        // Stops the test here if bodies are missing, which also keeps front() below from being
        // called on an empty list.
        ASSERT_GE(bodies.size(), 7u);
        EXPECT_EQ(bodies.front()->gameObject().name(), "Hips");
        // Kinematic bodies follow the animation instead of being moved by forces.
        for (Rigidbody* rb : bodies) EXPECT_TRUE(rb->isKinematic()) << rb->gameObject().name();
        for (Collider* c : all<Collider>(root)) {
            EXPECT_EQ(c->gameObject().layerName(), "Target") << c->gameObject().name();
            EXPECT_FALSE(c->isTrigger());
        }
    }
}

// The barrel component and its collider must sit on the root itself, as neither is looked for in
// the children.
TEST_F(TemplatesTest, BarrelCarriesItsColliderInTheGimmickLayer) {
    GameObject& root = make("Prefabs/Gimmick/Barrel");
    EXPECT_NE(root.getComponent<game::GmkBarrel>(), nullptr);
    EXPECT_NE(root.getComponent<Collider>(), nullptr);
    EXPECT_EQ(root.layerName(), "Gimmick");
}

// As a trigger the sphere reports overlaps without pushing anything. Keeping it out of the Target
// and Gimmick layers means a query limited to those two does not find the explosion itself.
TEST_F(TemplatesTest, ExplosionIsATinyTriggerSphereOutsideTheQueriedLayers) {
    GameObject& root = make("Prefabs/Gimmick/Explosion");
    EXPECT_NE(root.getComponent<game::GmkExplosion>(), nullptr);
    const SphereCollider* c = root.getComponent<SphereCollider>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isTrigger());
    EXPECT_NE(root.layerName(), "Target");
    EXPECT_NE(root.layerName(), "Gimmick");
}

// The rb field is a stored reference, so it could be empty or point to another object's body;
// comparing it with the root's own Rigidbody rules out both before it is followed.
TEST_F(TemplatesTest, MovingTargetsReferenceTheirOwnKinematicBody) {
    GameObject& sphere = make("Prefabs/Target/TarMoveSphere");
    const auto* s = sphere.getComponent<game::TarMoveSphere>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->rb.get(), sphere.getComponent<Rigidbody>());
    EXPECT_TRUE(s->rb->isKinematic());
    GameObject& wall = make("Prefabs/Target/TarMoveWall");
    const auto* w = wall.getComponent<game::TarMoveWall>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->rb.get(), wall.getComponent<Rigidbody>());
    EXPECT_TRUE(w->rb->isKinematic());
    for (GameObject* root : {&sphere, &wall})
        for (Collider* c : all<Collider>(*root)) EXPECT_EQ(c->gameObject().layerName(), "Target");
}

}  // namespace
