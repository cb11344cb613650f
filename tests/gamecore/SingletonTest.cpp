/*
 * Checks how components built on SingletonComponent are found, initialised and reduced to one,
 * within a world and across scene loads. Keeper marks its object to outlive scene changes, while
 * PerScene leaves its object to go with its scene, so the two show both lifetimes. The fixture
 * registers both types before a test loads a scene that names them, and sends log output into a
 * list that tests compare as a whole, so an extra message fails them too.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/TypeRegistry.h"
#include "game/core/SingletonComponent.h"
#include "tests/support/TempAssets.h"

using namespace engine;

namespace game::testing_only {

class Keeper : public SingletonComponent<Keeper> {
  public:
    // Not reflected, unlike value, so scene data cannot set it and it counts nothing but Init
    // calls.
    int inits = 0;
    int value = 0;
    static void reflect(TypeBuilder<Keeper>& t) { t.field("value", &Keeper::value); }

  protected:
    void Init() override { ++inits; }
    // The object is marked only once onStart has run, so a test that relies on it surviving runs a
    // frame before loading the next scene.
    void onStart() override { engine().world().dontDestroyOnLoad(gameObject()); }
};
QUIVER_REGISTER_COMPONENT(Keeper)

class PerScene : public SingletonComponent<PerScene> {};
QUIVER_REGISTER_COMPONENT(PerScene)

}  // namespace game::testing_only

using game::testing_only::Keeper;
using game::testing_only::PerScene;

class SingletonTest : public testing::Test {
  protected:
    SingletonTest() : engine(config()) {
        game::testing_only::registerTypeKeeper(TypeRegistry::instance());
        game::testing_only::registerTypePerScene(TypeRegistry::instance());
        engine.log().setSink([this](LogLevel, std::string_view l) { lines.emplace_back(l); });
    }
    EngineConfig config() {
        EngineConfig c;
        c.assetsDir = assets.root();
        return c;
    }
    void frame() { engine.frame(1.0f / 60); }
    // Must stay declared before engine: members are built in declaration order, and config() reads
    // the asset root while engine is being constructed.
    testsupport::TempAssets assets;
    Engine engine;
    std::vector<std::string> lines;
};

TEST_F(SingletonTest, NoInstanceReadsEmptyLogsEachReadAndCreatesNothing) {
    EXPECT_EQ(Keeper::Instance(), nullptr);
    EXPECT_EQ(Keeper::Instance(), nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"game::testing_only::Keeper is nothing",
                                               "game::testing_only::Keeper is nothing"}));
    EXPECT_EQ(engine.world().objectCount(), 0u);
}

TEST_F(SingletonTest, RepeatedReadsReturnTheSameInstanceInitialisedOnce) {
    Keeper& k = engine.world().createObject("k").addComponent<Keeper>();
    EXPECT_EQ(Keeper::Instance(), &k);
    EXPECT_EQ(Keeper::Instance(), &k);
    EXPECT_EQ(k.inits, 1);
    EXPECT_TRUE(lines.empty());
}

TEST_F(SingletonTest, TwoInstancesInOneSceneLeaveExactlyOne) {
    assets.write("scenes/s.json", R"({"objects": [{"name": "a", "components": [{"type": "PerScene"}]},
                                                   {"name": "b", "components": [{"type": "PerScene"}]}]})");
    ASSERT_EQ(engine.world().loadSceneNow("s"), "");
    frame();
    // Which of the two survives is left open; the single log line shows that only one of them
    // reported a duplicate.
    EXPECT_EQ(engine.world().findObjectsOfType<PerScene>().size(), 1u);
    EXPECT_EQ(lines, std::vector<std::string>{"game::testing_only::PerScene is duplicated"});
}

TEST_F(SingletonTest, LaterScenesCopiesRemoveThemselvesAndTheSurvivorKeepsItsState) {
    assets.write("scenes/first.json", R"({"objects": [{"name": "keeper", "components": [{"type": "Keeper"}]},
                                                       {"name": "stage", "components": [{"type": "PerScene"}]}]})");
    assets.write("scenes/next.json",
                 R"({"objects": [{"name": "copy", "components": [{"type": "Keeper", "value": 9}]},
                                                      {"name": "stage2", "components": [{"type": "PerScene"}]}]})");
    ASSERT_EQ(engine.world().loadSceneNow("first"), "");
    frame();
    Keeper* k = Keeper::Instance();
    // Differs from the 9 that the copy carries in next.json, so the later check tells the
    // survivor's state from the copy's.
    k->value = 5;
    PerScene* oldStage = PerScene::Instance();
    engine.world().loadScene("next");
    frame();
    frame();
    EXPECT_EQ(Keeper::Instance(), k);
    EXPECT_EQ(Keeper::Instance()->value, 5);
    EXPECT_EQ(engine.world().find("copy"), nullptr);
    EXPECT_EQ(engine.world().findObjectsOfType<Keeper>().size(), 1u);
    ASSERT_NE(PerScene::Instance(), nullptr);
    EXPECT_NE(PerScene::Instance(), oldStage);
    EXPECT_EQ(&PerScene::Instance()->gameObject(), engine.world().find("stage2"));
}
