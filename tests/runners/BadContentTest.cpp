// Bad runner content: a course whose scene leaves a stage reference empty,
// misses a named object or a component's own reference, or names a template
// without the component that is read from it. Each such fault is one warning
// naming the object, however often it is met, and the course plays on. The
// intact courses write no warning at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/chara/CharaManager.h"
#include "game/core/GameParameter.h"
#include "game/gimmicks/GmkDoor.h"
#include "game/gimmicks/GmkPile.h"
#include "game/lines/LineObjControl.h"
#include "game/lines/TouchOperate.h"
#include "game/stage/GameManager.h"
#include "tests/runners/CourseRun.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

namespace runner_test {
namespace {

/// A template of a copied assets folder whose root loses one component.
struct Dropped {
    const char* path = nullptr;
    const char* component = nullptr;
};

struct BadContent {
    const char* name;
    const char* scene;
    Dropped dropped;
    /// Spoils the loaded scene before its first frame (nullptr: nothing).
    Spoil spoil;
    /// Draws a stroke across two lanes once play has begun.
    bool stroke;
    /// Seconds of play within which the course meets the fault.
    float within;
    /// The warning's text up to the effect: who, on which object, what.
    const char* line;
};

void PrintTo(const BadContent& c, std::ostream* os) { *os << c.name; }

engine::TemplateRef load(engine::Engine& engine, const char* path) {
    std::string error;
    engine::TemplateRef t = engine.assets().loadTemplate(path, error);
    EXPECT_TRUE(t) << error;
    return t;
}

const BadContent Cases[] = {
    {"CharaMngrNotSet",
     "runner001",
     {},
     [](engine::Engine&, game::GameManager& gm) { gm.CharaMngr = {}; },
     false,
     1,
     R"(GameManager on "GameManager": CharaMngr is not set)"},
    {"TrnsLandNotSet",
     "runner001",
     {},
     [](engine::Engine&, game::GameManager& gm) { gm.TrnsLand = {}; },
     false,
     30,
     R"(GameManager on "GameManager": TrnsLand is not set)"},
    {"TouchOpNotSet",
     "runner002",
     {},
     [](engine::Engine&, game::GameManager& gm) { gm.TouchOp = {}; },
     true,
     1,
     R"(GameManager on "GameManager": TouchOp is not set)"},
    {"BallMngrNotSet",
     "runner004",
     {},
     [](engine::Engine& e, game::GameManager& gm) {
         gm.BallMngr = {};
         // Two lines that take the right-hand carriers round the spike roller and the
         // barriers and on into the goal with their balls.
         const engine::TemplateRef line = load(e, "Prefabs/Line/LineObj");
         for (const float z : {6.0f, 17.0f})
             e.world()
                 .instantiate(*line, engine::Pose{{2, 0, z}, engine::kIdentity})
                 .transform()
                 .setLocalScale({2, 1, 1});
     },
     false,
     30,
     R"(GameManager on "GameManager": BallMngr is not set)"},
    {"NoCanvasInput",
     "runner005",
     {},
     [](engine::Engine& e, game::GameManager&) { e.world().find("CanvasInput")->setName("SomeCanvas"); },
     false,
     1,
     R"(PlayerControl on "Runner": the scene has no "CanvasInput" with a "Floating Joystick")"},
    {"RivalTemplateWithoutCharaControl",
     "runner001",
     {"Prefabs/Npc/StickmanGry", "RivalControl"},
     nullptr,
     false,
     1,
     R"(NpcGenerator on "Rivals": Prefabs/Npc/StickmanGry has no CharaControl)"},
    {"CrownWithoutCrownControl",
     "runner001",
     {"Prefabs/Npc/Crown", "CrownControl"},
     nullptr,
     false,
     1,
     R"(CharaManager on "CharaManager": prefabCrown Prefabs/Npc/Crown has no CrownControl)"},
    {"ItemWithoutItemControl",
     "runner001",
     {"Prefabs/Item/ItemCoin", "ItemControl"},
     nullptr,
     false,
     1,
     R"(MedalGenerator on "Items": Prefabs/Item/ItemCoin has no ItemControl)"},
    {"BallWithoutBallControl",
     "runner004",
     {"Prefabs/Ball/Ball", "BallControl"},
     nullptr,
     false,
     30,
     R"(BallGenerator on "BallGenerator": Prefabs/Ball/Ball has no BallControl)"},
    {"LineTemplateWithoutLineObjControl",
     "runner002",
     {},
     [](engine::Engine& e, game::GameManager&) {
         the<game::TouchOperate>(e).prefabLine = load(e, "Prefabs/Line/LineCursor");
     },
     true,
     1,
     R"(TouchOperate on "TouchOperate": Prefabs/Line/LineCursor has no LineObjControl)"},
    {"PlacedLineWithoutAnEnd",
     "runner002",
     {},
     [](engine::Engine& e, game::GameManager&) { the<game::LineObjControl>(e).point1 = {}; },
     false,
     1,
     R"(LineObjControl on "PlacedLine": point1 is not set)"},
    {"DoorWithoutItsLeftLeaf",
     "runner003",
     {},
     [](engine::Engine& e, game::GameManager&) { the<game::GmkDoor>(e).trnsDoorL = {}; },
     false,
     1,
     R"(GmkDoor on "Door": trnsDoorL is not set)"},
    {"PileWithoutItsPost",
     "runner003",
     {},
     [](engine::Engine& e, game::GameManager&) { the<game::GmkPile>(e).trnsPile = {}; },
     false,
     1,
     R"(GmkPile on "Pile": trnsPile is not set)"},
};

/// The assets folder, copied, with `dropped` taken off its template's root.
class CopiedAssets {
  public:
    explicit CopiedAssets(const Dropped& dropped) : dir_("quiver-bad-assets") {
        std::filesystem::copy(QUIVER_ASSETS_DIR, dir_.path(), std::filesystem::copy_options::recursive);
        const std::filesystem::path file = dir_.path() / "Resources" / (std::string(dropped.path) + ".json");
        std::ifstream in(file);
        nlohmann::json root = nlohmann::json::parse(in);
        auto& components = root["components"];
        const auto before = components.size();
        components.erase(
            std::remove_if(components.begin(), components.end(),
                           [&](const nlohmann::json& c) { return c["type"] == dropped.component; }),
            components.end());
        EXPECT_EQ(components.size() + 1, before) << dropped.path << " carries " << dropped.component;
        std::ofstream(file) << root.dump(1);
    }
    std::string root() const { return dir_.path().string(); }

  private:
    testsupport::TempDir dir_;
};

class BadContentTest : public testing::TestWithParam<BadContent> {};

TEST_P(BadContentTest, OneWarningNamesTheObjectAndTheCoursePlaysOn) {
    const BadContent& c = GetParam();
    std::optional<CopiedAssets> copied;
    if (c.dropped.path) copied.emplace(c.dropped);
    Course course(copied ? copied->root() : QUIVER_ASSETS_DIR);
    game::GameManager& gm = course.start(c.scene, c.spoil);
    if (c.stroke) course.stroke({0, 0, 12}, {2.4f, -0.02f, 12});

    const std::vector<std::string>& warnings = course.lines().warnings();
    EXPECT_TRUE(course.runUntil([&] { return course.lines().count(c.line) > 0; }, c.within))
        << "no warning " << c.line << " in " << testing::PrintToString(warnings);
    const float before = gm.gameTimer;
    EXPECT_TRUE(course.runUntil([&] { return gm.gameTimer >= before + 2; }, 6)) << "the course plays on";
    EXPECT_EQ(course.lines().count(c.line), 1) << "one line, however often the fault is met";
    // Another component that reads the same template may report it for its own object; nothing else.
    const std::string line = c.line;
    const std::string fault = line.substr(line.find("\": ") + 3);
    for (const std::string& w : warnings) EXPECT_NE(w.find(fault), std::string::npos) << w;
    EXPECT_FALSE(gm.IsClear) << "the course is neither lost nor over";
}

INSTANTIATE_TEST_SUITE_P(Courses, BadContentTest, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<BadContent>& c) { return c.param.name; });

class IntactCourseTest : public testing::TestWithParam<const char*> {};

TEST_P(IntactCourseTest, PlaysWithoutAWarning) {
    Course course(QUIVER_ASSETS_DIR);
    course.start(GetParam(), nullptr);
    course.frames(static_cast<int>(20 / Course::Dt));
    EXPECT_TRUE(course.lines().warnings().empty()) << testing::PrintToString(course.lines().warnings());
}

INSTANTIATE_TEST_SUITE_P(Courses, IntactCourseTest,
                         testing::Values("runner001", "runner002", "runner003", "runner004", "runner005"),
                         [](const testing::TestParamInfo<const char*>& c) {
                             return testsupport::caseName(c.param);
                         });

}  // namespace
}  // namespace runner_test
