/*
 * Writes small JSON scenes and templates into a temporary assets folder and loads them through a
 * real engine, checking both what is built and how bad data is refused. loadSceneNow works at once
 * and returns an error text that is empty on success, while loadScene waits for the next frame and
 * reports a failure through the log. Either way, a scene that fails to load must leave the current
 * one in place. The Probe component provides the fields that the data fills and records its
 * lifecycle calls in a list that outlives a single test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "Probe.h"
#include "engine/core/MethodBinding.h"
#include "engine/core/Template.h"
#include "tests/support/TempAssets.h"

using namespace engine;
using probe::Probe;

class DataLoadingTest : public testing::Test {
  protected:
    // The probe type must be registered before the first load, because components are looked up by
    // the type name in the data. config() runs while the fixture is still being built and may use
    // only `assets`, which is ready by then.
    DataLoadingTest() : engine(config()) { probe::registerTypeProbe(TypeRegistry::instance()); }
    EngineConfig config() {
        EngineConfig c;
        c.assetsDir = assets.root();
        return c;
    }
    // The order of these members matters. The folder is made before the engine that is pointed at
    // it and removed after the engine is gone, and `world` can be bound only once `engine` exists.
    testsupport::TempAssets assets;
    Engine engine;
    World& world = engine.world();
};

TEST_F(DataLoadingTest, SceneWithTemplatesReferencesAndOverridesLoads) {
    // "@arm" names an id inside the template itself, so each instance has to resolve it to its own
    // arm.
    assets.write("Resources/Prefabs/Thing.json", R"({
        "name": "Thing", "layer": "Target",
        "components": [{"type": "Probe", "speed": 2, "other": "@arm"}],
        "children": [{"name": "Arm", "id": "arm", "position": [0, 1, 0],
                      "components": [{"type": "Probe", "label": "arm"}]}]})");
    // The first object refers to "thing", which is listed after it, so references cannot be
    // resolved while objects are read one by one. Override keys are paths ending in a component
    // type: "Probe" is on the placed root and "Arm/Probe" on its child.
    assets.write("scenes/main.json", R"({"objects": [
        {"name": "Start", "id": "start", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "Probe", "count": 4, "label": "hi", "offset": [1, 2, 3], "tint": "#ff000080",
                         "numbers": [1, 2, 3], "mode": "Run", "spawn": "Prefabs/Thing",
                         "other": "@thing/Arm", "otherProbe": "@thing"}]},
        {"id": "thing", "template": "Prefabs/Thing", "name": "Placed", "position": [0, 0, 9],
         "overrides": {"Probe": {"speed": 7}, "Arm/Probe": {"label": "changed"}}}]})");
    ASSERT_EQ(world.loadSceneNow("main"), "");
    EXPECT_EQ(world.activeSceneName(), "main");

    GameObject* start = world.findWithTag("Player");
    ASSERT_NE(start, nullptr);
    const Probe* p = start->getComponent<Probe>();
    EXPECT_EQ(p->count, 4);
    EXPECT_EQ(p->label, "hi");
    EXPECT_EQ(p->offset, Vec3(1, 2, 3));
    // The last two hex digits of the tint are alpha: 80 is 128 of 255.
    EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(p->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(p->mode, Probe::eMode::Run);
    ASSERT_TRUE(p->spawn);
    EXPECT_EQ(p->spawn->path(), "Prefabs/Thing");
    // A yaw of 90 degrees turns forward from +Z to +X.
    EXPECT_NEAR(start->transform().forward().x, 1, 1e-5f);

    GameObject* placed = world.find("Placed");
    ASSERT_NE(placed, nullptr);
    // The placement names no layer, so this one comes from the template, whereas the name and the
    // speed were replaced by the placement.
    EXPECT_EQ(placed->layerName(), "Target");
    EXPECT_EQ(placed->getComponent<Probe>()->speed, 7);
    GameObject& arm = placed->transform().find("Arm")->gameObject();
    EXPECT_EQ(arm.getComponent<Probe>()->label, "changed");
    EXPECT_EQ(placed->getComponent<Probe>()->other.get(), &arm);  // the template's own reference
    EXPECT_EQ(p->other.get(), &arm);
    EXPECT_EQ(p->otherProbe.get(), placed->getComponent<Probe>());

    // Each instance of a template is a fresh tree; the template keeps one identity.
    GameObject& second = world.instantiate(*p->spawn, Pose{{5, 0, 0}, kIdentity});
    EXPECT_NE(&second, placed);
    EXPECT_EQ(second.transform().position(), Vec3(5, 0, 0));
    std::string error;
    // Loading the same path again must give the id that the scene's `spawn` field already holds.
    EXPECT_EQ(engine.assets().loadTemplate("Prefabs/Thing", error)->id(), p->spawn->id());
}

// The good scene is loaded first so that every failure has something to leave untouched. Its name
// and its Keeper object are the evidence checked after each case.
TEST_F(DataLoadingTest, EveryKindOfBadFileIsOneErrorNamingFileAndPathAndTheSceneStays) {
    assets.write("scenes/good.json",
                 R"({"objects": [{"name": "Keeper", "components": [{"type": "Probe"}]}]})");
    ASSERT_EQ(world.loadSceneNow("good"), "");
    // `expected` is matched as a part of the message, so the loader is free to put more of the
    // path in front or more detail behind.
    struct Case {
        const char* what;
        const char* text;
        const char* expected;  // the error must contain this
    };
    // The numbers sit just past different limits. 1e400 does not fit a double and fails in the
    // parser, while 1e39 fits a double but not a float, so it fails later with a path. 2147483648
    // is one more than the largest 32-bit int. -1e10 is a whole number written as a float, so it
    // passes the whole-number check that stops 1.5 and fails on range instead. Byte 14 is one past
    // the 13 characters of the cut-off text.
    const Case cases[] = {
        {"malformed JSON", R"({"objects": [)", "bad.json: malformed JSON at byte 14"},
        {"number beyond double range", R"({"objects": [{"position": [1e400, 0, 0]}]})",
         "bad.json: malformed JSON ([json.exception.out_of_range.406] number overflow parsing '1e400')"},
        {"not an object", R"([1, 2])", "bad.json: /: a scene must be an object"},
        {"unknown scene key", R"({"objects": [], "extra": 1})", "bad.json: /extra: unknown key"},
        {"unknown component", R"({"objects": [{"components": [{"type": "Nope"}]}]})",
         "bad.json: /objects/0/components/0/type: unknown component type \"Nope\""},
        {"unknown field", R"({"objects": [{"components": [{"type": "Probe", "sped": 1}]}]})",
         "bad.json: /objects/0/components/0/sped: Probe has no field \"sped\""},
        {"wrong type", R"({"objects": [{"components": [{"type": "Probe", "speed": "fast"}]}]})",
         "bad.json: /objects/0/components/0/speed: expected a number"},
        {"wrong vector", R"({"objects": [{"position": [1, 2]}]})",
         "bad.json: /objects/0/position: expected an array of 3"},
        {"bad enum", R"({"objects": [{"components": [{"type": "Probe", "mode": "Fly"}]}]})",
         "bad.json: /objects/0/components/0/mode: expected one of: Idle, Walk, Run"},
        {"dangling reference", R"({"objects": [{"components": [{"type": "Probe", "other": "@ghost"}]}]})",
         "bad.json: /objects/0/components/0/other: no object with id \"ghost\""},
        {"missing template", R"({"objects": [{"template": "Prefabs/None"}]})",
         "Prefabs/None.json: cannot open"},
        {"unknown layer", R"({"objects": [{"layer": "Lava"}]})", "bad.json: /objects/0/layer: unknown layer"},
        {"unknown tag", R"({"objects": [{"tag": "Boss"}]})", "bad.json: /objects/0/tag: unknown tag"},
        {"duplicate id", R"({"objects": [{"id": "a"}, {"id": "a"}]})",
         "bad.json: /objects/1/id: id \"a\" is used twice"},
        {"nested bad field",
         R"({"objects": [{"children": [{"components": [{"type": "Probe", "count": 1.5}]}]}]})",
         "bad.json: /objects/0/children/0/components/0/count: expected a whole number"},
        {"position beyond float range", R"({"objects": [{"position": [1e39, 0, 0]}]})",
         "bad.json: /objects/0/position/0: the number 1e+39 is too large for a float"},
        {"rotation beyond float range", R"({"objects": [{"rotation": [0, 1e300, 0]}]})",
         "bad.json: /objects/0/rotation/1: the number"},
        {"float field beyond float range",
         R"({"objects": [{"components": [{"type": "Probe", "speed": -1e39}]}]})",
         "bad.json: /objects/0/components/0/speed: the number"},
        {"whole number beyond int",
         R"({"objects": [{"components": [{"type": "Probe", "count": 2147483648}]}]})",
         "bad.json: /objects/0/components/0/count: the number is too large"},
        {"whole float beyond int", R"({"objects": [{"components": [{"type": "Probe", "count": -1e10}]}]})",
         "bad.json: /objects/0/components/0/count: the number is out of range"},
        {"reference into a missing child",
         R"({"objects": [{"id": "m", "children": [{"name": "c"}]},
                         {"components": [{"type": "Probe", "other": "@m/no/such/child"}]}]})",
         "bad.json: /objects/1/components/0/other: \"@m\" has no child \"no/such/child\""},
        {"override of a missing child",
         R"({"objects": [{"template": "Prefabs/Plain", "overrides": {"Leg/Probe": {"speed": 1}}}]})",
         "bad.json: /objects/0/overrides/Leg/Probe: the placed template has no child \"Leg\""},
        {"override of a missing component",
         R"({"objects": [{"template": "Prefabs/Plain", "overrides": {"Arm/Probe": {"speed": 1}}}]})",
         "bad.json: /objects/0/overrides/Arm/Probe: the placed template has no Probe at \"Arm\""},
    };
    // The last two cases place this template. It has an Arm without a Probe and no Leg at all,
    // which separates a missing component from a missing child.
    assets.write("Resources/Prefabs/Plain.json",
                 R"({"name": "Plain", "components": [{"type": "Probe"}], "children": [{"name": "Arm"}]})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case overwrites the same file, so the test relies on each load reading the scene
        // from disk again.
        assets.write("scenes/bad.json", c.text);
        const std::string error = world.loadSceneNow("bad");
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // Checked after every case, not once at the end, so a load that damages the running scene
        // is traced to the case that did it.
        EXPECT_EQ(world.activeSceneName(), "good");
        EXPECT_NE(world.find("Keeper"), nullptr);
    }
}

TEST_F(DataLoadingTest, BadTemplateNamesTheTemplateFile) {
    // The fault lies in the template, so the path in the message starts at the template's own
    // root, /components, and not at the scene's /objects.
    assets.write("Resources/Prefabs/Broken.json", R"({"components": [{"type": "Probe", "speed": []}]})");
    assets.write("scenes/s.json", R"({"objects": [{"template": "Prefabs/Broken"}]})");
    const std::string error = world.loadSceneNow("s");
    EXPECT_NE(error.find("Resources/Prefabs/Broken.json: /components/0/speed: expected a number"),
              std::string::npos)
        << error;
}

TEST_F(DataLoadingTest, TemplateThatPlacesItselfIsRefused) {
    // The template is its own child, so building it would never end. The loader has to notice this
    // while loading and return null with a message.
    assets.write("Resources/Loop.json", R"({"children": [{"template": "Loop"}]})");
    std::string error;
    EXPECT_EQ(engine.assets().loadTemplate("Loop", error), nullptr);
    EXPECT_NE(error.find("includes itself"), std::string::npos) << error;
}

// Checked the way they will be built: a reference or override that reaches a
// placed template's child, or a child this node adds, is fine.
TEST_F(DataLoadingTest, ReferencesAndOverridesIntoPlacedTemplatesAreCheckedBeforeBuilding) {
    // Arm comes from the template and Extra is added by the placing node. Both must count as
    // children of "p" when references are checked, or a valid scene would be refused.
    assets.write("Resources/Prefabs/Plain.json",
                 R"({"name": "Plain", "components": [{"type": "Probe"}],
                     "children": [{"name": "Arm", "components": [{"type": "Probe"}]}]})");
    assets.write("scenes/ok.json", R"({"objects": [
        {"id": "p", "template": "Prefabs/Plain", "overrides": {"Probe": {"speed": 2}, "Arm/Probe": {"speed": 3}},
         "children": [{"name": "Extra"}]},
        {"components": [{"type": "Probe", "other": "@p/Arm", "otherProbe": "@p"}]},
        {"components": [{"type": "Probe", "other": "@p/Extra"}]}]})");
    ASSERT_EQ(world.loadSceneNow("ok"), "");
    // The placing node gives no name, so the object keeps the template's name and is found as
    // "Plain".
    EXPECT_EQ(world.find("Plain")->transform().find("Arm")->gameObject().getComponent<Probe>()->speed, 3);
}

// Malformed data as deep as it likes must be an error, not a stack overflow.
TEST_F(DataLoadingTest, DeepNestingIsRefusedWithFileAndPath) {
    // The text is built from the inside out: each pass wraps the previous text in one more parent,
    // giving 10000 levels against a limit of 64.
    std::string deep = R"({"name": "n"})";
    for (int i = 0; i < 10000; ++i) deep = R"({"children": [)" + deep + "]}";
    assets.write("scenes/deep.json", R"({"objects": [)" + deep + "]}");
    std::string error = world.loadSceneNow("deep");
    // Only the start of the path is compared, as the rest depends on where the limit strikes.
    // Printing 200 characters keeps a failure readable, since the path grows with the depth.
    EXPECT_NE(error.find("deep.json: /objects/0/children/0/children/0/"), std::string::npos)
        << error.substr(0, 200);
    EXPECT_NE(error.find("objects nest deeper than 64 levels"), std::string::npos) << error.substr(0, 200);

    // A chain of templates, each placing the next.
    for (int i = 0; i < 3000; ++i) {
        // File T0 places T1, T1 places T2 and so on. The last file, T2999, names a T3000 that is
        // not written, so the loader must stop at its depth limit well before the chain runs out.
        // No template repeats, so the check for a template that includes itself cannot catch this
        // one.
        assets.write("Resources/Chain/T" + std::to_string(i) + ".json",
                     R"({"children": [{"template": "Chain/T)" + std::to_string(i + 1) + R"("}]})");
    }
    assets.write("scenes/chain.json", R"({"objects": [{"template": "Chain/T0"}]})");
    error = world.loadSceneNow("chain");
    // The message begins with the scene and the node that placed the first template, so the
    // starting point of a long chain can be found.
    EXPECT_NE(error.find("chain.json: /objects/0/template: "), std::string::npos) << error.substr(0, 300);
    EXPECT_NE(error.find("templates place templates more than 16 deep"), std::string::npos)
        << error.substr(0, 300);
}

TEST_F(DataLoadingTest, PathsOutsideTheAssetsFolderAreRefused) {
    // Some names climb out of the folder or are absolute; "a/../../b" goes down one level and up
    // two. "./x" and "a//b" would stay inside and are refused all the same, so a name has to be
    // written in its plain form. Scenes and templates must apply the same rule.
    for (const char* name : {"../secret", "/etc/passwd", "a/../../b", "", "a\\b", "./x", "a//b"}) {
        SCOPED_TRACE(name);
        const std::string error = world.loadSceneNow(name);
        EXPECT_NE(error.find("refused path"), std::string::npos) << error;
        std::string terr;
        EXPECT_EQ(engine.assets().loadTemplate(name, terr), nullptr);
        EXPECT_NE(terr.find("refused path"), std::string::npos) << terr;
    }
}

TEST_F(DataLoadingTest, DeferredLoadOfABadSceneKeepsTheCurrentOneRunning) {
    assets.write("scenes/good.json", R"({"objects": [{"name": "Keeper"}]})");
    ASSERT_EQ(world.loadSceneNow("good"), "");
    std::vector<std::string> errors;
    // The deferred load hands no error back to its caller, so the log is the only place to see
    // one. The sink is set before the request so that the line cannot be missed.
    engine.log().setSink([&](LogLevel, std::string_view l) { errors.emplace_back(l); });
    world.loadScene("missing");
    // The request is carried out within this frame. Exactly one line must be logged for the
    // failure.
    engine.frame(1.0f / 60);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("scenes/missing.json: cannot open"), std::string::npos);
    EXPECT_EQ(world.activeSceneName(), "good");
    EXPECT_NE(world.find("Keeper"), nullptr);
}

TEST_F(DataLoadingTest, SceneLoadReplacesObjectsButKeepsSurvivors) {
    assets.write("scenes/one.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]},
                                                     {"name": "Keeper", "components": [{"type": "Probe"}]}]})");
    assets.write("scenes/two.json", R"({"objects": [{"name": "B", "components": [{"type": "Probe"}]}]})");
    ASSERT_EQ(world.loadSceneNow("one"), "");
    engine.frame(1.0f / 60);
    GameObject* keeper = world.find("Keeper");
    // The mark has to be set before the next scene is requested. Scene "two" has no Keeper of its
    // own, so finding one afterwards means that this object survived.
    world.dontDestroyOnLoad(*keeper);
    // A value that neither scene file contains shows that the component kept its state and was not
    // built anew from data.
    keeper->getComponent<Probe>()->count = 42;
    // A Ref turns false when its object is destroyed, so it can still be asked after the load,
    // when a plain pointer would dangle.
    Ref<GameObject> a(world.find("A"));
    world.loadScene("two");
    engine.frame(1.0f / 60);
    EXPECT_FALSE(a);
    EXPECT_EQ(world.activeSceneName(), "two");
    ASSERT_NE(world.find("Keeper"), nullptr);
    EXPECT_EQ(world.find("Keeper")->getComponent<Probe>()->count, 42);
    EXPECT_NE(world.find("B"), nullptr);
}

TEST_F(DataLoadingTest, SceneObjectsAreAllCreatedBeforeAnyStartAndReferencesResolveInCreate) {
    // The list is shared by the whole process, so calls left by earlier use have to go before the
    // order is compared.
    probe::calls().clear();
    assets.write("scenes/s.json", R"({"objects": [{"name": "x", "components": [{"type": "Probe"}]},
                                                   {"name": "y", "components": [{"type": "Probe"}]}]})");
    ASSERT_EQ(world.loadSceneNow("s"), "");
    engine.frame(1.0f / 60);
    // Two objects with three phases each make six entries; whatever the frame records after them
    // is ignored. Fewer than six would put the end of this range past the list.
    const std::vector<std::string> head(probe::calls().begin(), probe::calls().begin() + 6);
    // Each phase runs over the whole scene before the next begins, so in `start` an object can
    // count on the others being created and enabled.
    EXPECT_EQ(head, (std::vector<std::string>{"x.create", "y.create", "x.enable", "y.enable", "x.start",
                                              "y.start"}));
}

TEST_F(DataLoadingTest, BoundMethodsAreCalledByName) {
    assets.write("scenes/s.json", R"({"objects": [{"name": "x", "components": [{"type": "Probe"}]}]})");
    ASSERT_EQ(world.loadSceneNow("s"), "");
    GameObject& x = *world.find("x");
    // The result is the number of methods called, so a name that nothing has bound gives 0 and is
    // not an error.
    EXPECT_EQ(invokeByName(x, "bump", {}), 1);
    EXPECT_EQ(invokeByName(x, "add", 5.0f), 1);  // a number binds to an int parameter
    EXPECT_EQ(invokeByName(x, "nothing", {}), 0);
    // The scene sets no count, so 6 is the 1 from "bump" plus the 5 from "add": both calls reached
    // the component, and the float arrived as a whole number.
    EXPECT_EQ(x.getComponent<Probe>()->count, 6);
}
