// Whole stages of the test arena, played through pointer input only: a scripted
// player swipes the marker onto each enemy and lets fly, or nobody plays at all.
// The events are kept as a replay and fed to the quiver binary, which must reach
// the same end.

#include <gtest/gtest.h>

#include <fstream>

#include "ArenaFixture.h"
#include "engine/platform/Haptics.h"
#include "game/core/SaveManager.h"
#include "game/flow/GameOverControl.h"
#include "game/flow/ResultControl.h"
#include "game/targets/TarEnemy.h"
#include "tests/support/QuiverBinary.h"

using namespace engine;
using arena_test::TempDir;
using game::GameManager;
using game::TarEnemy;

class ScenarioTest : public testing::Test {
  protected:
    static constexpr float Dt = 1.0f / 60;
    static constexpr Vec2 SwipeStart{360, 300};

    ScenarioTest() : engine(config()) {
        game::GameParameter::ResetForTests();
        auto sink = std::make_unique<AnalyticsMemorySink>();
        analytics = sink.get();
        engine.service<AnalyticsService>().setSink(std::move(sink));
    }
    EngineConfig config() {
        EngineConfig c;
        c.dataDir = data.path().string();
        return c;
    }

    void loadArena() {
        ASSERT_EQ(world.loadSceneNow("testarena"), "");
        frame();
        gm = GameManager::Instance();
        ASSERT_NE(gm, nullptr);
        ASSERT_TRUE(gm->BowCtrl && gm->MarkerObj);
    }
    void frame() {
        engine.frame(Dt);
        ++frameNo;
    }
    /// Vibration pulses asked of the device so far.
    long pulses() { return engine.service<Haptics>().pulseCount(); }
    void push(Input::EventType type, Vec2 p) {
        engine.input().push(type, p);
        events.push_back({frameNo, type, p});
    }
    /// A tap away from the panel's buttons dismisses the start panel.
    void tapToStart() {
        push(Input::EventType::Down, SwipeStart);
        frame();
        push(Input::EventType::Up, SwipeStart);
        frame();
        ASSERT_TRUE(gm->IsReady);
    }

    /// The walking enemy nearest the bow, or nullptr.
    TarEnemy* nearestWalker() const {
        TarEnemy* best = nullptr;
        for (TarEnemy* e : world.findObjectsOfType<TarEnemy>()) {
            if (e->Life() <= 0 || e->GetStatus() != TarEnemy::eStatus::Walk) continue;
            if (!best || e->transform().position().z < best->transform().position().z) best = e;
        }
        return best;
    }
    /// Swipes the marker to a little behind `target` (where a descending arrow
    /// meets its body), correcting every frame, then releases.
    void swipeAndShoot(TarEnemy& target) {
        Vec2 pointer = SwipeStart;
        push(Input::EventType::Down, pointer);
        frame();
        for (int i = 0; i < 90; ++i) {
            const Vec3 aim = target.transform().position() + Vec3(0, 0, 1.2f);
            const Vec3 mark = gm->MarkerObj->transform().position();
            const Vec3 delta{aim.x - mark.x, 0, aim.z - mark.z};
            if (glm::length(delta) < 0.15f) break;
            // The marker moves R(yaw) * (dx, 0, dy) * 3 * dt for a pointer move (dx, dy).
            const float yaw = gm->mainCam->transform().eulerAngles().y;
            Vec3 screen = angleAxis(-yaw, kUp) * delta / (3 * Dt);
            const float len = glm::length(screen);
            if (len > 30) screen *= 30 / len;
            if (glm::length(screen) <= 1.5f) break;
            pointer += Vec2(screen.x, screen.z);
            push(Input::EventType::Move, pointer);
            frame();
        }
        push(Input::EventType::Up, pointer);
        frame();
        // The bow shoots in its next frame and only reports the cool-down in the one after.
        for (int i = 0; i < 3 && gm->BowCtrl->IsReady() && !gm->IsClear; ++i) frame();
    }
    void writeReplay(const std::string& file) const {
        std::ofstream out(file);
        out << "{\"events\": [";
        const char* names[] = {"down", "move", "up"};
        for (size_t i = 0; i < events.size(); ++i) {
            const Event& e = events[i];
            out << (i ? ",\n" : "\n") << "{\"frame\": " << e.frame << ", \"type\": \""
                << names[static_cast<int>(e.type)] << "\", \"x\": " << e.pos.x << ", \"y\": " << e.pos.y
                << "}";
        }
        out << "]}\n";
    }
    /// Runs the quiver binary on the arena with the recorded replay; the GameManager's
    /// row in its last traced frame (null when there is none).
    Json replayThroughBinary(long frames) {
        const std::string replay = (data.path() / "replay.json").string();
        const std::string trace = (data.path() / "trace.jsonl").string();
        writeReplay(replay);
        TempDir runData;
        const testsupport::BinaryRun run = testsupport::runQuiver(
            "--scene testarena --headless --frames " + std::to_string(frames) + " --data-dir " +
            runData.path().string() + " --replay " + replay + " --trace " + trace +
            " --trace-fields GameManager.IsClear,GameManager.gameTimer");
        EXPECT_EQ(run.status, 0) << run.err;
        const std::vector<Json> lines = testsupport::readJsonLines(trace);
        if (!lines.empty())
            for (const Json& o : lines.back()["objects"])
                if (o["type"] == "GameManager") return o;
        return Json();
    }

    struct Event {
        long frame;
        Input::EventType type;
        Vec2 pos;
    };

    TempDir data;
    Engine engine;
    World& world = engine.world();
    AnalyticsMemorySink* analytics = nullptr;
    GameManager* gm = nullptr;
    long frameNo = 0;
    std::vector<Event> events;
};

TEST_F(ScenarioTest, AReplayOfSwipesKillsEveryEnemyAndClearsTheStage) {
    loadArena();
    tapToStart();
    const size_t enemies = gm->TargetMngr->TargetList.size();
    ASSERT_GE(enemies, 2u);
    long shots = 0, shotsWithoutPulse = 0;
    while (!gm->IsClear && frameNo < 60 * 58) {
        TarEnemy* target = gm->BowCtrl->IsReady() ? nearestWalker() : nullptr;
        if (target) {
            const long before = pulses();
            swipeAndShoot(*target);
            ++shots;
            if (pulses() == before) ++shotsWithoutPulse;
        } else {
            frame();
        }
    }
    // Cleared by the last enemy leaving the registry, not by the bonus clock or a loss.
    ASSERT_TRUE(gm->IsClear);
    EXPECT_TRUE(gm->TargetMngr->TargetList.empty());
    EXPECT_LT(gm->gameTimer, GameManager::TimeLim);
    for (const AnalyticsReport& r : analytics->reports())
        EXPECT_NE(r.kind, AnalyticsReport::Kind::LevelFinish);
    // A tick for each shot, one for each enemy's hits at least, and the clear.
    EXPECT_EQ(shotsWithoutPulse, 0);
    EXPECT_GE(pulses(), shots + static_cast<long>(enemies) + 1);
    const float clearedAt = gm->gameTimer;
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_NE(world.findObjectOfType<game::ResultControl>(), nullptr);

    // The same events through the quiver binary end the same way, at the same time.
    const Json last = replayThroughBinary(frameNo);
    EXPECT_TRUE(last.value("IsClear", false)) << last;
    // The clock stops when the stage ends.
    EXPECT_NEAR(last.value("gameTimer", -1.0f), clearedAt, 1e-4f) << last;
}

TEST_F(ScenarioTest, WithNobodyShootingTheFirstEnemyAtTheEndLineLosesTheStage) {
    loadArena();
    tapToStart();
    int guard = 0;
    while (!gm->IsClear && guard++ < 60 * 58) frame();
    ASSERT_TRUE(gm->IsClear);
    EXPECT_EQ(pulses(), 1) << "nothing but the loss vibrates";
    EXPECT_LT(gm->gameTimer, GameManager::TimeLim);  // not the bonus clock
    EXPECT_EQ(analytics->reports().back(),
              (AnalyticsReport{AnalyticsReport::Kind::LevelFinish, "-1", false, 0}));
    // The enemy that attacked stands at the end line.
    int attacking = 0;
    for (TarEnemy* e : world.findObjectsOfType<TarEnemy>()) {
        if (e->GetStatus() != TarEnemy::eStatus::Attack) continue;
        ++attacking;
        EXPECT_NEAR(e->transform().position().z, gm->EndLineZ, 1.0f);
    }
    EXPECT_GE(attacking, 1);  // the whole front row arrives together
    // Shake after 1 s, panel 0.8 s later.
    for (int i = 0; i < 100; ++i) frame();
    EXPECT_EQ(world.findObjectOfType<game::GameOverControl>(), nullptr);
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_NE(world.findObjectOfType<game::GameOverControl>(), nullptr);

    const float lostAt = gm->gameTimer;
    const Json last = replayThroughBinary(frameNo);
    EXPECT_TRUE(last.value("IsClear", false)) << last;
    EXPECT_NEAR(last.value("gameTimer", -1.0f), lostAt, 1e-4f) << last;
}

TEST_F(ScenarioTest, WithTheVibrationSwitchOffNothingVibrates) {
    loadArena();
    game::SaveManager::Instance()->SetVibration(false);
    tapToStart();
    for (int guard = 0; !gm->IsClear && guard < 60 * 58; ++guard) {
        TarEnemy* target = gm->BowCtrl->IsReady() ? nearestWalker() : nullptr;
        if (target) {
            swipeAndShoot(*target);
        } else {
            frame();
        }
    }
    ASSERT_TRUE(gm->IsClear);
    EXPECT_EQ(pulses(), 0);
}
