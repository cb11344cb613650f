// The whole loop from the first scene: boot into level 1, dismiss the start
// panel, clear the level with a replay of taps, press Next. Until the real
// stage scenes exist, stand-ins built from the "Stage" scene take their names.

#include <gtest/gtest.h>

#include <string>

#include "FlowFixture.h"
#include "app/Replay.h"
#include "game/flow/ResultControl.h"
#include "game/targets/TargetManager.h"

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

    /// Taps at the start and then every 70 frames: dismiss the panel, then shoot at the marker.
    static std::string tapReplay(long dismissAt, long until) {
        std::string events;
        auto tapAt = [&](long frame) {
            events += std::string(events.empty() ? "" : ",") + R"({"frame": )" + std::to_string(frame) +
                      R"(, "type": "down", "x": 360, "y": 300}, {"frame": )" + std::to_string(frame + 1) +
                      R"(, "type": "up", "x": 360, "y": 300})";
        };
        tapAt(dismissAt);
        for (long f = dismissAt + 40; f < until; f += 70) tapAt(f);
        return R"({"events": [)" + events + "]}";
    }

    void frame() {
        replay.feed(frameNo++, engine.input());
        engine.frame(Dt);
    }
    template <class Pred>
    bool runUntil(Pred done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }

    int savedInt(const std::string& key) const {
        std::ifstream in(data.path() / game::SaveManager::SaveFile);
        const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        return j.is_object() && j.contains(key) ? j[key].value("int", -9999) : -9999;
    }

    StagedAssets assets;
    DataFolder data;
    engine::Engine engine;
    engine::World& world = engine.world();
    app::Replay replay;
    long frameNo = 0;
};

TEST_F(ScenarioTest, BootPlayClearAndNextReachTheSecondLevelWithTheRewardSaved) {
    ASSERT_EQ(replay.parse(tapReplay(110, 1400), "taps"), "");
    ASSERT_EQ(world.loadSceneNow("Boot"), "");

    ASSERT_TRUE(runUntil([&] { return world.activeSceneName() == "stage001"; }, 100));
    EXPECT_EQ(game::GameParameter::StageId, 0);
    EXPECT_EQ(savedInt("clearstage"), -1) << "a first run starts from the defaults";

    ASSERT_TRUE(runUntil(
        [&] { return game::GameManager::Instance() && game::GameManager::Instance()->IsReady; }, 200))
        << "the tap dismissed the start panel";
    game::GameManager* gm = game::GameManager::Instance();
    ASSERT_TRUE(runUntil([&] { return gm->IsClear; }, 1400));
    ASSERT_TRUE(gm->TargetMngr->TargetList.empty()) << "cleared, not lost";

    ASSERT_TRUE(runUntil([&] { return world.findObjectOfType<game::ResultControl>() != nullptr; }, 400));
    frame();
    EXPECT_EQ(savedInt("coins"), 100);
    EXPECT_EQ(savedInt("clearstage"), 0);

    // Next, pressed on the screen.
    engine.input().push(engine::Input::EventType::Down, {360, 465});
    engine.input().push(engine::Input::EventType::Up, {360, 465});
    frame();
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
