// The whole loop from the first scene: boot into level 1, dismiss the start
// panel, clear the level by pointer input alone (a player who swipes the marker
// onto the nearest enemy and lets fly), press Next. Stage scenes that do not
// exist yet are stood in for by the "Stage" scene.

#include <gtest/gtest.h>

#include <string>

#include "FlowFixture.h"
#include "engine/render/Camera.h"
#include "game/bow/BowControl.h"
#include "game/feedback/PanelIntro.h"
#include "game/flow/ResultControl.h"
#include "game/targets/TarEnemy.h"
#include "game/targets/TargetManager.h"
#include "tests/support/RunUntil.h"

namespace flow_test {
namespace {

/// A copy of the real assets in which "stage001" and "stage002" exist.
class StagedAssets {
  public:
    StagedAssets() {
        namespace fs = std::filesystem;
        fs::copy(QUIVER_ASSETS_DIR, folder_.path() / "assets", fs::copy_options::recursive);
        const fs::path scenes = folder_.path() / "assets" / "scenes";
        for (const char* name : {"stage001", "stage002"}) {
            const fs::path scene = scenes / (std::string(name) + ".json");
            if (!fs::exists(scene)) fs::copy_file(scenes / "Stage.json", scene);
        }
    }
    std::string root() const { return (folder_.path() / "assets").string(); }

  private:
    DataFolder folder_;
};

class ScenarioTest : public testing::Test {
  protected:
    ScenarioTest() : engine(config()) { game::GameParameter::ResetForTests(); }

    engine::EngineConfig config() {
        engine::EngineConfig c;
        c.assetsDir = assets.root();
        c.dataDir = data.path().string();
        return c;
    }

    void frame() {
        engine.frame(Dt);
        ++frameNo;
    }
    template <class Pred>
    bool runUntil(Pred done, int limit) {
        return testsupport::runUntil([&] { frame(); }, done, limit);
    }
    /// A tap: pressed in one frame, lifted in the next.
    void tap(engine::Vec2 at) {
        engine.input().push(engine::Input::EventType::Down, at);
        frame();
        engine.input().push(engine::Input::EventType::Up, at);
        frame();
    }

    /// The walking enemy nearest the bow, or nullptr.
    game::TarEnemy* nearestWalker() const {
        game::TarEnemy* best = nullptr;
        for (game::TarEnemy* e : world.findObjectsOfType<game::TarEnemy>()) {
            if (e->Life() <= 0 || e->GetStatus() != game::TarEnemy::eStatus::Walk) continue;
            if (!best || e->transform().position().z < best->transform().position().z) best = e;
        }
        return best;
    }
    /// Swipes the marker to just behind `target` (where a descending arrow meets
    /// its body), correcting each frame, and lifts the finger to shoot.
    void swipeAndShoot(const game::GameManager& gm, const game::TarEnemy& target) {
        engine::Vec2 pointer = OpenGround;
        engine.input().push(engine::Input::EventType::Down, pointer);
        frame();
        for (int i = 0; i < 90; ++i) {
            const engine::Vec3 aim = target.transform().position() + engine::Vec3(0, 0, 1.2f);
            const engine::Vec3 mark = gm.MarkerObj->transform().position();
            const engine::Vec3 delta{aim.x - mark.x, 0, aim.z - mark.z};
            // A pointer move (dx, dy) moves the marker by R(camera yaw) (dx, 0, dy) x 3 x dt.
            const float yaw = gm.mainCam->transform().eulerAngles().y;
            engine::Vec3 step = engine::angleAxis(-yaw, engine::kUp) * delta / (3 * Dt);
            const float len = glm::length(step);
            if (len <= 1.5f) break;
            if (len > 30) step *= 30 / len;
            pointer += engine::Vec2(step.x, step.z);
            engine.input().push(engine::Input::EventType::Move, pointer);
            frame();
        }
        engine.input().push(engine::Input::EventType::Up, pointer);
        frame();
        ++shots;
        for (int i = 0; i < 3 && gm.BowCtrl->IsReady() && !gm.IsClear; ++i) frame();
    }

    int savedInt(const std::string& key) const {
        std::ifstream in(data.path() / game::SaveManager::SaveFile);
        const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        return j.is_object() && j.contains(key) ? j[key].value("int", -9999) : -9999;
    }

    static constexpr engine::Vec2 OpenGround{360, 300};

    StagedAssets assets;
    DataFolder data;
    engine::Engine engine;
    engine::World& world = engine.world();
    long frameNo = 0;
    int shots = 0;
};

TEST_F(ScenarioTest, BootPlayClearAndNextReachTheSecondLevelWithTheRewardSaved) {
    ASSERT_EQ(world.loadSceneNow("Boot"), "");

    ASSERT_TRUE(runUntil([&] { return world.activeSceneName() == "stage001"; }, 100));
    EXPECT_EQ(game::GameParameter::StageId, 0);
    EXPECT_EQ(savedInt("clearstage"), -1) << "a first run starts from the defaults";

    game::GameManager* gm = game::GameManager::Instance();
    ASSERT_TRUE(gm);
    ASSERT_TRUE(runUntil([&] { return !game::Fade::Instance()->fadeObj->activeSelf(); }, 60)) << "faded in";
    EXPECT_FALSE(gm->IsReady) << "the start panel waits";
    tap(OpenGround);
    ASSERT_TRUE(gm->IsReady) << "a tap on open ground dismissed the start panel";

    while (!gm->IsClear && frameNo < 60 * 90) {
        const game::TarEnemy* target = gm->BowCtrl->IsReady() ? nearestWalker() : nullptr;
        if (target)
            swipeAndShoot(*gm, *target);
        else
            frame();
    }
    ASSERT_TRUE(gm->IsClear);
    ASSERT_TRUE(gm->TargetMngr->TargetList.empty()) << "cleared, not lost";

    // A player still tapping to shoot as the stage clears, half the taps right where "Next"
    // appears, on until the panel takes presses: none of them presses it.
    const engine::Vec2 nextButton{360, 465};
    const game::PanelIntro* intro = nullptr;
    int tapsOnPanel = 0;
    for (int i = 0; i < 200 && !(intro && intro->TakesPresses()); ++i) {
        tap(i % 2 ? nextButton : OpenGround);
        frame();
        if (intro) ++tapsOnPanel;
        if (const auto* result = world.findObjectOfType<game::ResultControl>(); result && !intro)
            intro = result->getComponent<game::PanelIntro>();
    }
    ASSERT_TRUE(intro) << "the result panel appeared";
    EXPECT_GE(tapsOnPanel, 4);
    EXPECT_EQ(game::GameParameter::StageId, 0) << "no stray tap pressed Next";
    EXPECT_EQ(game::Fade::Instance()->status, game::Fade::eFade::None);
    EXPECT_GT(shots, 0);
    EXPECT_EQ(savedInt("coins"), 100);
    EXPECT_EQ(savedInt("clearstage"), 0);

    // Next, pressed on the screen.
    tap({360, 465});
    EXPECT_EQ(game::GameParameter::StageId, 1);
    game::Fade* fade = game::Fade::Instance();
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->status, game::Fade::eFade::Out);
    EXPECT_EQ(fade->sceneName, "stage002");

    EXPECT_TRUE(runUntil([&] { return world.activeSceneName() == "stage002"; }, 60));
    EXPECT_EQ(savedInt("coins"), 100);
    EXPECT_EQ(savedInt("clearstage"), 0);
}

}  // namespace
}  // namespace flow_test
