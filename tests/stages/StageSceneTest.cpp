// Every stage scene of the table: it loads cleanly, holds what the stage
// controller needs, frames its course, and plays out to an end on its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "StageFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/bow/CameraControl.h"
#include "game/bow/GmkMultiply.h"
#include "game/feedback/EffectManager.h"
#include "game/gimmicks/GmkBarrel.h"
#include "game/items/CoinGenerator.h"
#include "game/stage/EndLineControl.h"
#include "game/targets/TarEnemy.h"
#include "game/targets/TarEnemyGenerator.h"
#include "game/targets/TarMoveBase.h"
#include "game/targets/TargetManager.h"

using namespace engine;
using stages_test::StageFixture;

namespace {

class StageSceneTest : public StageFixture {
  protected:
    /// The named child of `parent`, anywhere below it.
    static GameObject* childNamed(GameObject& parent, const std::string& name) {
        Transform* t = parent.transform().find(name);
        return t ? &t->gameObject() : nullptr;
    }
    /// Screen point of `p` through the main camera (pixels, origin lower left; z = depth).
    Vec3 onScreen(Vec3 p) const { return gm->mainCam->worldToScreenPoint(p); }
    /// Where the course's pieces stand at the start: the bow, the marker, every
    /// enemy, moving target, gate, barrel and spawner (sleeping ones included).
    std::vector<std::pair<std::string, Vec3>> coursePoints() const {
        std::vector<std::pair<std::string, Vec3>> pts;
        pts.emplace_back("bow", gm->BowObj->transform().position());
        pts.emplace_back("marker", gm->MarkerObj->transform().position());
        for (auto* e : world.findObjectsOfType<game::TarEnemy>())
            pts.emplace_back("enemy", e->transform().position() + Vec3(0, 1.9f, 0));
        for (auto* t : world.findObjectsOfType<game::TarMoveBase>())
            pts.emplace_back("moving target", t->transform().position());
        for (auto* g : world.findObjectsOfType<game::GmkMultiply>())
            pts.emplace_back("gate", g->transform().position());
        for (auto* b : world.findObjectsOfType<game::GmkBarrel>())
            pts.emplace_back("barrel", b->transform().position());
        for (auto* s : world.findObjectsOfType<game::TarEnemyGenerator>())
            pts.emplace_back("spawner", s->transform().position());
        for (auto* s : world.findObjectsOfType<game::CoinGenerator>())
            pts.emplace_back("coin spawner", s->transform().position());
        return pts;
    }
};

TEST_P(StageSceneTest, LoadsWithWhatTheStageControllerNeeds) {
    ASSERT_NO_FATAL_FAILURE(load());

    GameObject* start = world.findWithTag("Player");
    ASSERT_NE(start, nullptr) << "a start point tagged Player";
    GameObject* endLine = world.findWithTag("EndLine");
    ASSERT_NE(endLine, nullptr);
    EXPECT_NE(endLine->getComponent<game::EndLineControl>(), nullptr);

    GameObject* hud = world.find("MasterCanvas");
    ASSERT_NE(hud, nullptr);
    for (const char* label : {"TextCoin", "TextTime"}) {
        GameObject* child = childNamed(*hud, label);
        ASSERT_NE(child, nullptr) << label;
        EXPECT_NE(child->getComponent<Text>(), nullptr) << label;
    }
    for (const char* icon : {"ImgCoin", "ImgTime"}) EXPECT_NE(childNamed(*hud, icon), nullptr) << icon;
    EXPECT_NE(world.find("CanvasText"), nullptr);

    auto* cameraControl = world.findObjectOfType<game::CameraControl>();
    ASSERT_NE(cameraControl, nullptr);
    EXPECT_NE(cameraControl->gameObject().getComponent<Camera>(), nullptr);
    EXPECT_EQ(cameraControl->gameObject().tag(), "MainCamera");
    EXPECT_NE(world.findObjectOfType<game::EffectManager>(), nullptr);

    auto managers = world.findObjectsOfType<game::GameManager>();
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_NE(managers[0]->gameObject().getComponent<game::TargetManager>(), nullptr)
        << "the registry sits on the controller's object";
    const std::set<std::string> music{"bgm_stage1", "bgm_stage2", "bgm_stage3"};
    ASSERT_TRUE(managers[0]->bgmClip);
    EXPECT_TRUE(music.count(managers[0]->bgmClip->name())) << managers[0]->bgmClip->name();

    frame();
    EXPECT_EQ(problems, std::vector<std::string>{}) << "nothing logged while loading and setting up";
    gm = game::GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    EXPECT_TRUE(gm->BowCtrl && gm->MarkerObj) << "bow and marker placed";
    EXPECT_EQ(gm->stageType, stages_test::isBonus(level()) ? 1 : 0);
}

TEST_P(StageSceneTest, TheCameraFramesTheBowTheMarkerAndTheCourse) {
    ASSERT_NO_FATAL_FAILURE(loadAndSetUp());
    frame();  // the camera takes its pose at its own first frame
    const float nearClip = gm->mainCam->nearClip;
    for (const auto& [what, p] : coursePoints()) {
        const Vec3 s = onScreen(p);
        EXPECT_GT(s.z, nearClip + 1) << what << " at " << p.x << ", " << p.y << ", " << p.z;
        EXPECT_TRUE(s.x >= 20 && s.x <= 700 && s.y >= 20 && s.y <= 1180)
            << what << " at " << p.x << ", " << p.y << ", " << p.z << " shows at " << s.x << ", " << s.y;
    }
    // The bow stands in the lower half, below the course.
    EXPECT_LT(onScreen(gm->BowObj->transform().position()).y, 640);
}

TEST_P(StageSceneTest, WithNobodyShootingTheStageEnds) {
    ASSERT_NO_FATAL_FAILURE(loadAndSetUp());
    ASSERT_NO_FATAL_FAILURE(tapToStart());
    runUntilOver(240);
    ASSERT_TRUE(gm->IsClear) << "nothing ended the stage in four minutes";
    const AnalyticsReport* finish = finishReport();
    ASSERT_NE(finish, nullptr);
    if (stages_test::isBonus(level())) {
        EXPECT_TRUE(finish->completed) << "the bonus clock clears the stage";
        EXPECT_GE(gm->gameTimer, game::GameManager::TimeLim);
    } else {
        EXPECT_FALSE(finish->completed) << "a target reached the end line";
    }
}

// With the end line out of the way nothing stops the course: every spawner
// makes all its batches (or closes) and every enemy and moving target walks
// past the line's Z. So no target is stuck where it neither loses nor can be reached.
TEST_P(StageSceneTest, EveryTargetWalksPastTheEndLine) {
    ASSERT_NO_FATAL_FAILURE(loadAndSetUp());
    world.findWithTag("EndLine")->setActive(false);
    ASSERT_NO_FATAL_FAILURE(tapToStart());
    const FieldInfo* closed = TypeRegistry::instance().find("CommonGenerator")->field("closed");
    ASSERT_NE(closed, nullptr);
    auto spawning = [&] {
        for (const game::TarEnemyGenerator* g : world.findObjectsOfType<game::TarEnemyGenerator>())
            if (!closed->write(*g).get<bool>()) return true;
        return false;
    };
    std::set<const game::TargetBase*> seen, crossed;
    for (int i = 0; i < static_cast<int>(240 / Dt) && !gm->IsClear; ++i) {
        frame();
        std::vector<game::TargetBase*> targets = world.findObjectsOfType<game::TargetBase>();
        for (const game::TargetBase* t : targets) {
            seen.insert(t);
            if (t->transform().position().z < gm->EndLineZ) crossed.insert(t);
        }
        if (!seen.empty() && crossed.size() == seen.size() && !spawning()) break;
    }
    EXPECT_FALSE(spawning()) << "a spawner never finished";
    EXPECT_EQ(crossed.size(), seen.size()) << crossed.size() << " of " << seen.size() << " targets crossed";
    if (!stages_test::isBonus(level())) {
        EXPECT_FALSE(seen.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(AllStages, StageSceneTest, testing::ValuesIn(stages_test::allLevels()),
                         stages_test::levelName);

}  // namespace
