// A runner course's start panel on the screens the game runs on, from a tall
// phone to a tablet: its parts (name, goal, coins, best stars, "TAP TO START",
// the two buttons) and the HUD's goal counter above them stay on the screen
// and clear of each other. The canvas is 720 units wide on every screen, so
// the height is what changes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameParameter.h"
#include "game/flow/Fade.h"
#include "game/flow/GameStartControl.h"
#include "game/stage/GameManager.h"
#include "game/stage/RunnerCourse.h"
#include "tests/support/TempDir.h"

namespace {

struct Box {
    std::string name;
    float x0, y0, x1, y1;  ///< screen pixels
};

Box screenBox(const engine::GameObject& obj) {
    const auto* rect = obj.getComponent<engine::RectTransform>();
    engine::Vec3 c[4];
    rect->screenCorners(c);
    return {obj.name(), std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x),
            std::max(c[0].y, c[2].y)};
}

bool overlap(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

}  // namespace

TEST(RunnerPanelLayoutTest, TheStartPanelsPartsStayOnScreenAndApartFromPhoneToTablet) {
    struct Screen {
        int w, h;
    };
    // 9:19.5, 9:16 (the reference), 2:3, 3:4 (a tablet).
    for (const Screen s : {Screen{390, 844}, Screen{720, 1280}, Screen{640, 960}, Screen{960, 1280}}) {
        SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
        game::GameParameter::ResetForTests();
        testsupport::TempDir data;
        engine::EngineConfig config;
        config.dataDir = data.path().string();
        config.screenWidth = s.w;
        config.screenHeight = s.h;
        engine::Engine engine(config);
        ASSERT_EQ(engine.world().loadSceneNow("runner001"), "");
        for (int i = 0; i < 90; ++i) engine.frame(1.0f / 60);
        const auto* start = engine.world().findObjectOfType<game::GameStartControl>();
        const game::GameManager* gm = game::GameManager::Instance();
        ASSERT_TRUE(start && gm && gm->Course && gm->Course->txtCount);

        std::vector<Box> parts;
        for (const engine::Transform* child : start->transform().children())
            if (child->gameObject().activeInHierarchy() &&
                child->gameObject().getComponent<engine::RectTransform>())
                parts.push_back(screenBox(child->gameObject()));
        ASSERT_GE(parts.size(), 7u);
        // The counter's backing, not just its label.
        parts.push_back(screenBox(gm->Course->txtCount->gameObject().transform().parent()->gameObject()));
        for (size_t i = 0; i < parts.size(); ++i) {
            const Box& a = parts[i];
            EXPECT_TRUE(a.x0 >= 0 && a.y0 >= 0 && a.x1 <= s.w && a.y1 <= s.h)
                << a.name << " leaves the screen";
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(overlap(a, parts[j])) << a.name << " overlaps " << parts[j].name;
        }
    }
}
