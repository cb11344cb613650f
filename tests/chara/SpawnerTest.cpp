// The rival spawner's grid, its registrations and counts, and its failures.

#include <cmath>

#include "CharaFixture.h"
#include "tests/support/TempAssets.h"

using namespace engine;
using game::CharaControl;
using game::NpcGenerator;

namespace {

class SpawnerTest : public chara_test::CharaFixture {
  protected:
    // The grid fields are set after addComponent, so the spawner must not read them before its
    // first frame. Tests therefore call this first and look at the results only after stepping the
    // world.
    NpcGenerator& spawner(Vec3 pos, Vec3 scale, int rows, int columns) {
        GameObject& obj = world.createObject("Npcs");
        obj.transform().setPosition(pos);
        obj.transform().setLocalScale(scale);
        auto& g = obj.addComponent<NpcGenerator>();
        g.rowNum = rows;
        g.columnNum = columns;
        return g;
    }
};

TEST_F(SpawnerTest, AThreeAcrossTwoDeepBlockLiesOnItsGridWithinThreeTenthsOfASpacing) {
    NpcGenerator& g = spawner({0.5f, 0, 10}, {6, 1, 4}, 3, 2);
    frames(1);
    ASSERT_EQ(cm->CharaList.size(), 6u);
    EXPECT_EQ(g.generatedCnt, 6);
    EXPECT_EQ(gm->TotalNpc, 6);
    for (size_t k = 0; k < 6; ++k) {
        const CharaControl& c = *cm->CharaList[k];
        const Vec3 p = c.transform().position();
        // The list fills across X first, then along Z: k = 4 gives j = 1 and i = 1, the cell at X
        // 0.5, Z 11. So rowNum counts the runners across and columnNum the ranks deep.
        const int j = static_cast<int>(k % 3), i = static_cast<int>(k / 3);
        // Cells 2 apart across (X -1.5, 0.5, 2.5), 2 apart deep (Z 9, 11); jitter in steps of a tenth.
        const float dx = (p.x - (-1.5f + 2.0f * static_cast<float>(j))) / 0.2f;
        // Dividing by 0.2, a tenth of the spacing of 2, turns an offset into jitter steps. A
        // runner of the first rank at Z 9.4 gives 0.4 / 0.2 = 2, a whole number as required; the
        // limit of 3 steps is 0.6 units.
        const float dz = (p.z - (9.0f + 2.0f * static_cast<float>(i))) / 0.2f;
        EXPECT_NEAR(dx, std::round(dx), 1e-3f);
        EXPECT_NEAR(dz, std::round(dz), 1e-3f);
        EXPECT_LE(std::abs(dx), 3.001f);
        EXPECT_LE(std::abs(dz), 3.001f);
        EXPECT_EQ(c.transform().rotation(), kIdentity);
        EXPECT_EQ(c.gameObject().layerName(), "Npc");
    }
}

TEST_F(SpawnerTest, AUnitScaleStacksEveryRunnerOnTheSpawnerAndTotalsCountEverySpawner) {
    NpcGenerator& a = spawner({1, 0, 4}, {1, 1, 1}, 3, 1);
    NpcGenerator& b = spawner({-2, 0, 4}, {1, 1, 1}, 1, 1);
    frames(1);
    EXPECT_EQ(a.generatedCnt, 3);
    EXPECT_EQ(b.generatedCnt, 1);
    EXPECT_EQ(gm->TotalNpc, 4);
    // Exact equality: at unit scale there is neither spacing nor jitter. The first spawner's three
    // runners come before the second's one, hence index 3 below.
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(cm->CharaList[k]->transform().position(), Vec3(1, 0, 4));
    EXPECT_EQ(cm->CharaList[3]->transform().position(), Vec3(-2, 0, 4));
}

TEST_F(SpawnerTest, AnEmptyGridSpawnsAndCountsNothing) {
    spawner({0, 0, 0}, {6, 1, 1}, 0, 2);
    // A negative count must behave like zero, neither spawning nor lowering the total.
    spawner({0, 0, 0}, {6, 1, 1}, 3, -1);
    frames(2);
    EXPECT_TRUE(cm->CharaList.empty());
    EXPECT_EQ(gm->TotalNpc, 0);
}

TEST_F(SpawnerTest, TheProgramWideSerialCountsUp) {
    // The serial is shared by the whole program and other spawners may have advanced it, so only
    // the step between two calls is checked.
    const int first = NpcGenerator::GetTotalNpcNum();
    EXPECT_EQ(NpcGenerator::GetTotalNpcNum(), first + 1);
}

class MissingTemplateTest : public testing::Test {
  protected:
    // Holds just these two files, so the rival prefab cannot be found. It is declared before the
    // engine, whose configuration reads its root, and is destroyed after it.
    testsupport::TempAssets assets{"layers.json", "physics.json"};
    Engine engine{[this] {
        EngineConfig c;
        c.assetsDir = assets.root();
        return c;
    }()};
};

TEST_F(MissingTemplateTest, AMissingRivalTemplateRegistersNothingAndSaysSoOnce) {
    testsupport::LogCapture log{engine.log()};
    World& world = engine.world();
    auto& gm = world.createObject("GameManager").addComponent<game::GameManager>();
    gm.setEnabled(false);
    auto& cm = world.createObject("CharaManager").addComponent<game::CharaManager>();
    gm.CharaMngr = &cm;
    GameObject& obj = world.createObject("Npcs");
    obj.transform().setLocalScale({6, 1, 1});
    obj.addComponent<NpcGenerator>().rowNum = 3;
    engine.frame(1.0f / 60);
    EXPECT_TRUE(cm.CharaList.empty());
    EXPECT_EQ(gm.TotalNpc, 0);
    int said = 0;
    for (const std::string& line : log.lines())
        said += line.find("NpcGenerator on Npcs") != std::string::npos;
    // The grid is three across, yet one message is expected: the failure is reported per spawner,
    // not per runner.
    EXPECT_EQ(said, 1);
}

}  // namespace
