/*
 * Runs spawners inside a bare stage and checks when they make a batch, what a batch consists of
 * and what stops the next one. The timing half replaces the batch itself with a recorder, so only
 * the base spawner's clock and switches are at work; the enemy half lets real batches be built
 * from tiny templates written into the temporary assets. A test sets the spawner's fields straight
 * after adding it, because the first batch can come in the very next frame, even before play.
 */
#include <cmath>

#include "StageFixture.h"
#include "game/targets/CommonGenerator.h"
#include "game/targets/TarEnemy.h"
#include "game/targets/TarEnemyGenerator.h"

using namespace engine;
using game::CommonGenerator;
using game::TarEnemy;
using game::TarEnemyGenerator;

namespace {

/// Records the frame of every batch.
class RecordingGenerator : public CommonGenerator {
  public:
    // Holds frame numbers rather than seconds, so a test can tell a batch made before play from
    // one made during it.
    std::vector<std::int64_t> batchFrames;
    void GenerateMain() override { batchFrames.push_back(engine().time().frameCount()); }
};

// One row of the table below. The rows use designated initialisers, which must follow the
// declaration order, so moving a field here means reordering the rows too.
struct TimingCase {
    const char* name;
    bool isOneShot = true;
    bool noExistCheck = false;
    float sleepTime = 0;
    float lifeTime = -1;
    float interval = 10;
    int generateMax = -1;
    /// Seconds of play at which batches are expected (-1: the first frame, before play).
    std::vector<float> batches;
    // Expected state of the spawner's object after the whole run: a finished one-shot or a spawner
    // that reached its maximum is switched off, while one that is blocked or past its life time
    // stays on.
    bool activeAtEnd = false;
};

// The stage fixture is already a gtest test class, so the parameter comes in through the interface
// alone; TestWithParam would bring in a second Test base.
class SpawnerTimingTest : public targets_test::StageFixture,
                          public testing::WithParamInterface<TimingCase> {};

TEST_P(SpawnerTimingTest, MakesItsBatchesAtTheExpectedTimesOfPlay) {
    const TimingCase& c = GetParam();
    GameObject& obj = world.createObject("Spawner");
    auto& gen = obj.addComponent<RecordingGenerator>();
    gen.isOneShot = c.isOneShot;
    gen.noExistCheck = c.noExistCheck;
    gen.sleepTime = c.sleepTime;
    gen.lifeTime = c.lifeTime;
    gen.interval = c.interval;
    gen.generateMax = c.generateMax;

    frames(120);  // two seconds before play: only a start batch may come
    play();
    const std::int64_t playStart = engine.time().frameCount();
    // Twelve seconds is far beyond the last expected batch, so a surplus one shows up too: with an
    // interval of 2, a spawner that failed to stop at 4 would add batches at 6, 8 and so on.
    frames(60 * 12);

    std::vector<float> seconds;
    // The first frame of play counts as one elapsed step, hence the + 1. A batch at playStart +
    // 179 is 180 steps of 1/60, which gives 3 seconds. The tolerance of 0.05 below allows three
    // frames either way.
    for (std::int64_t f : gen.batchFrames)
        seconds.push_back(f < playStart ? -1.0f : static_cast<float>(f - playStart + 1) * Dt);
    ASSERT_EQ(seconds.size(), c.batches.size());
    for (size_t i = 0; i < seconds.size(); ++i) EXPECT_NEAR(seconds[i], c.batches[i], 0.05f) << "batch " << i;
    EXPECT_EQ(obj.activeSelf(), c.activeAtEnd);
}

// The last argument turns each row's name into the test's name, so names must be unique and free
// of spaces and punctuation. In the life time row, 5 seconds lets the batches at 2 and 4 through
// and cuts off the one due at 6.
INSTANTIATE_TEST_SUITE_P(
    Table, SpawnerTimingTest,
    testing::Values(TimingCase{.name = "Defaults", .batches = {-1}},
                    TimingCase{.name = "SleepCountsOnlyPlay", .sleepTime = 3, .batches = {3}},
                    TimingCase{.name = "ThreeBatchesTwoSecondsApart",
                               .isOneShot = false,
                               .noExistCheck = true,
                               .interval = 2,
                               .generateMax = 3,
                               .batches = {-1, 2, 4}},
                    TimingCase{.name = "ExistingBatchBlocksTheNext",
                               .isOneShot = false,
                               .interval = 2,
                               .batches = {-1},
                               .activeAtEnd = true},
                    TimingCase{.name = "LifeTimeClosesForGood",
                               .isOneShot = false,
                               .noExistCheck = true,
                               .lifeTime = 5,
                               .interval = 2,
                               .batches = {-1, 2, 4},
                               .activeAtEnd = true}),
    [](const testing::TestParamInfo<TimingCase>& p) { return std::string(p.param.name); });

class SpawnerTest : public targets_test::StageFixture {};

TEST_F(SpawnerTest, RefusedWakeUpRetriesEverySecond) {
    GameObject& obj = world.createObject("Spawner");
    auto& gen = obj.addComponent<RecordingGenerator>();
    gen.sleepTime = 1;
    gen.IsExist = true;  // an earlier batch is still around
    play();
    // 62 frames are 1.03 seconds, just past the sleep time, so the wake-up has been tried and
    // refused. The next 60 frames reach 2.03 seconds and take in exactly one retry.
    frames(62);
    EXPECT_TRUE(gen.batchFrames.empty());
    gen.IsExist = false;
    frames(60);
    EXPECT_EQ(gen.batchFrames.size(), 1u);
}

TEST_F(SpawnerTest, ActivateSwitchesOnAndSpawnsAtOnceButNeverReopensAClosedSpawner) {
    GameObject& obj = world.createObject("Spawner");
    auto& gen = obj.addComponent<RecordingGenerator>();
    gen.active = false;
    // Takes the check for an earlier batch out of play, since the recorder's batches are not
    // counted off between the two activations.
    gen.noExistCheck = true;
    frames(1);
    EXPECT_TRUE(gen.batchFrames.empty());
    gen.Activate(true);
    // No frame runs between the call and this check, so the batch has to be made inside Activate
    // itself.
    EXPECT_EQ(gen.batchFrames.size(), 1u);
    EXPECT_FALSE(gen.active);  // one-shot: shut down again
    EXPECT_FALSE(obj.activeSelf());
    // Even inactive, the spawner can be switched on again.
    gen.Activate(true);
    EXPECT_EQ(gen.batchFrames.size(), 2u);

    GameObject& obj2 = world.createObject("Closing");
    auto& closing = obj2.addComponent<RecordingGenerator>();
    closing.isOneShot = false;
    closing.noExistCheck = true;
    // The long interval leaves the start batch as the only one, so the final count of 1 shows that
    // reactivation added nothing.
    closing.interval = 100;
    closing.lifeTime = 0.5f;
    play();
    // 40 frames are 0.67 seconds, past the life time of 0.5.
    frames(40);
    ASSERT_TRUE(closing.Closed());
    closing.Activate(false);
    closing.Activate(true);
    EXPECT_TRUE(closing.active);
    EXPECT_EQ(closing.batchFrames.size(), 1u);
}

class EnemySpawnerTest : public targets_test::StageFixture {
  protected:
    // Both files must exist before a spawner loads its template. The differing names let a test
    // tell which of the two was used.
    EnemySpawnerTest() {
        assets.write("Resources/Prefabs/Enemy/EnemyRedNew.json",
                     R"({"name": "Red", "layer": "Target", "components": [{"type": "TarEnemy"}]})");
        assets.write("Resources/Prefabs/Enemy/EnemyGryNew.json",
                     R"({"name": "Grey", "layer": "Target", "components": [{"type": "TarEnemy"}]})");
    }
    // Returns the spawner before its first frame, so the caller can still set the grid and the
    // enemy values.
    TarEnemyGenerator& spawner(Vec3 pos, Vec3 scale, Vec3 euler = {0, 180, 0}) {
        GameObject& obj = world.createObject("EnemySpawner");
        obj.transform().setPositionAndRotation(pos, fromEuler(euler));
        obj.transform().setLocalScale(scale);
        return obj.addComponent<TarEnemyGenerator>();
    }
    std::vector<TarEnemy*> enemies() const { return world.findObjectsOfType<TarEnemy>(); }
};

// Three across a scale of 3 stand 1 apart, at 4, 5 and 6; two along a scale of 4 stand 2 apart, at
// 29 and 31. Turning this grid by the default 180 degrees would give the same six points in
// reverse, so only the comparison by index notices a rotation.
TEST_F(EnemySpawnerTest, GridIsCentredOnTheSpawnerAndSpreadOverItsScale) {
    TarEnemyGenerator& gen = spawner({5, 0, 30}, {3, 1, 4});
    gen.rowNum = 3;
    gen.columnNum = 2;
    frames(1);
    std::vector<Vec3> got;
    for (TarEnemy* e : enemies()) got.push_back(e->transform().position());
    // Lines along Z first, rows along X within each line; the rotation never turns the grid.
    const std::vector<Vec3> expected{{4, 0, 29}, {5, 0, 29}, {6, 0, 29}, {4, 0, 31}, {5, 0, 31}, {6, 0, 31}};
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(nearlyEqual(got[i], expected[i])) << i;
    EXPECT_EQ(gen.GeneratedCnt(), 6);
}

// Three enemies on a scale of 1 get a spacing of 0, not a third of a unit, so they all share the
// spawner's position.
TEST_F(EnemySpawnerTest, UnitScaleStacksTheLineOnTheSpawnerAndEnemiesTakeItsRotation) {
    TarEnemyGenerator& gen = spawner({2, 0, 20}, {1, 1, 1}, {0, 150, 0});
    gen.rowNum = 3;
    frames(1);
    ASSERT_EQ(enemies().size(), 3u);
    for (TarEnemy* e : enemies()) {
        EXPECT_TRUE(nearlyEqual(e->transform().position(), {2, 0, 20}));
        EXPECT_NEAR(e->transform().eulerAngles().y, 150, 1e-3f);
    }
}

TEST_F(EnemySpawnerTest, EnemiesAreConfiguredRegisteredAndWaitForPlay) {
    TarEnemyGenerator& gen = spawner({0, 0, 20}, {2, 1, 1});
    gen.rowNum = 2;
    gen.EneType = game::TargetManager::eEnemyType::Gray;
    gen.MaxLife = 3;
    gen.Speed = 2;
    gen.AmpX = 1.5f;
    gen.AngRatio = 0.5f;
    frames(1);
    EXPECT_FALSE(gen.gameObject().activeSelf());  // one-shot: shut down in its first frame
    ASSERT_EQ(tm->TargetList.size(), 2u);
    for (const auto& ref : tm->TargetList) {
        const auto* e = dynamic_cast<const TarEnemy*>(ref.get());
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->gameObject().name(), "Grey");
        EXPECT_EQ(e->Life(), 3);
        EXPECT_EQ(e->speedZ, 2);
        EXPECT_EQ(e->ampX, 1.5f);
        EXPECT_EQ(e->angRatio, 0.5f);
    }
    frames(30);
    for (TarEnemy* e : enemies()) EXPECT_EQ(e->GetStatus(), TarEnemy::eStatus::Init);
    play();
    frames(1);
    for (TarEnemy* e : enemies()) EXPECT_EQ(e->GetStatus(), TarEnemy::eStatus::Walk);
}

TEST_F(EnemySpawnerTest, CountingOffTheLastEnemyLetsTheSpawnerMakeAnotherBatch) {
    TarEnemyGenerator& gen = spawner({0, 0, 20}, {1, 1, 1});
    gen.rowNum = 2;
    gen.isOneShot = false;
    gen.interval = 1;
    frames(1);
    play();
    // Two seconds cover the one-second interval twice, yet the count stays at 1 because both
    // enemies still count as present.
    frames(120);
    EXPECT_EQ(gen.GeneratedNum(), 1);
    gen.DecreaseCnt();
    EXPECT_TRUE(gen.IsExist);
    gen.DecreaseCnt();
    EXPECT_FALSE(gen.IsExist);
    frames(70);
    EXPECT_EQ(gen.GeneratedNum(), 2);
    // DecreaseCnt only lowers the count; the first two enemies are still in the world beside the
    // two new ones.
    EXPECT_EQ(enemies().size(), 4u);
}

TEST_F(EnemySpawnerTest, MissingTemplateIsReportedByPathAndSpawnsNothing) {
    // Replaces the good template from the constructor before anything has loaded it. The unknown
    // component type makes the load fail as a whole, so no half-built enemy appears.
    assets.write("Resources/Prefabs/Enemy/EnemyRedNew.json", R"({"components": [{"type": "NoSuchThing"}]})");
    spawner({0, 0, 20}, {1, 1, 1});
    frames(1);
    EXPECT_TRUE(enemies().empty());
    EXPECT_TRUE(logged("EnemyRedNew"));
    EXPECT_TRUE(tm->TargetList.empty());
}

}  // namespace
