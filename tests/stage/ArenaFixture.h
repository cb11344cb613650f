#pragma once
// A small stage built in code from the real templates: camera, stage controller
// with its registry, start point, end line, HUD, ground. Reports go to memory,
// save files to a throw-away folder. Shared by the stage and bow suites.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/AnalyticsMemorySink.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/render/Camera.h"
#include "game/bow/ArrowControl.h"
#include "game/bow/BowControl.h"
#include "game/bow/CameraControl.h"
#include "game/bow/MarkerControl.h"
#include "game/core/GameParameter.h"
#include "game/core/ObjectPool.h"
#include "game/stage/GameManager.h"
#include "game/targets/TargetManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace arena_test {

using testsupport::TempDir;

class ArenaFixture : public testing::Test {
  protected:
    static constexpr float Dt = 1.0f / 60;

    ArenaFixture() : engine(config()) {
        game::GameParameter::ResetForTests();
        auto sink = std::make_unique<engine::AnalyticsMemorySink>();
        analytics = sink.get();
        engine.service<engine::AnalyticsService>().setSink(std::move(sink));
    }

    engine::EngineConfig config() {
        engine::EngineConfig c;
        c.dataDir = data.path().string();
        return c;
    }

    engine::TemplateRef tmpl(const std::string& path) {
        std::string error;
        engine::TemplateRef t = engine.assets().loadTemplate(path, error);
        EXPECT_TRUE(t) << error;
        // An empty stand-in keeps a broken template from crashing the rest of the test.
        return t ? t : std::make_shared<engine::Template>(-1, path, "missing", engine::ObjectData{});
    }

    /// The stage objects, not yet started. `start` is the player's start point.
    void buildStage(engine::Vec3 start = {0, 1, 0}) {
        engine::GameObject& camObj = world.createObject("Main Camera");
        camObj.setTag("MainCamera");
        camObj.addComponent<engine::Camera>().fieldOfView = 68;
        cameraCtrl = &camObj.addComponent<game::CameraControl>();

        engine::GameObject& gmObj = world.createObject("GameManager");
        tm = &gmObj.addComponent<game::TargetManager>();
        gm = &gmObj.addComponent<game::GameManager>();
        gm->prefabMarker = tmpl("Prefabs/Marker/Marker");
        gm->prefabArrow = tmpl("Prefabs/Arrow/Arrow");
        gm->prefabArrowPierced = tmpl("Prefabs/Arrow/ArrowPierced");

        engine::GameObject& startPoint = world.createObject("StartPoint");
        startPoint.setTag("Player");
        startPoint.transform().setPosition(start);
        endLine =
            &world.instantiate(*tmpl("Prefabs/Stage/EndLine"), engine::Pose{{5, 3, 40}, engine::kIdentity});
        world.instantiate(*tmpl("Prefabs/Stage/MasterCanvas"));
        world.instantiate(*tmpl("Prefabs/Stage/CanvasText"));
        ground = &addBox("Ground", "Ground", {0, -0.5f, 30}, {40, 1, 80});
    }

    /// Builds the stage and runs its first frame (controller, bow and marker set up).
    void startStage(engine::Vec3 start = {0, 1, 0}) {
        buildStage(start);
        frame();
        bow = gm->BowCtrl.get();
        marker = gm->MarkerObj ? gm->MarkerObj->getComponent<game::MarkerControl>() : nullptr;
        ASSERT_NE(bow, nullptr);
        ASSERT_NE(marker, nullptr);
    }

    /// A solid static box in `layer`, centred at `centre` with full extents `size`.
    engine::GameObject& addBox(const std::string& name, const std::string& layer, engine::Vec3 centre,
                               engine::Vec3 size) {
        engine::GameObject& obj = world.createObject(name);
        obj.setLayer(world.layers().layerIndex(layer));
        obj.transform().setPosition(centre);
        obj.addComponent<engine::BoxCollider>().setSize(size);
        return obj;
    }

    void frame() { engine.frame(Dt); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void seconds(float s) { frames(static_cast<int>(std::lround(s / Dt))); }

    void press(engine::Vec2 p) {
        engine.input().push(engine::Input::EventType::Down, p);
        frame();
    }
    void drag(engine::Vec2 p) {
        engine.input().push(engine::Input::EventType::Move, p);
        frame();
    }
    void release(engine::Vec2 p) {
        engine.input().push(engine::Input::EventType::Up, p);
        frame();
    }

    /// An arrow from the pool, launched from `from` with velocity `vel` (units per second).
    game::ArrowControl& shoot(engine::Vec3 from, engine::Vec3 vel) {
        engine::GameObject* obj =
            game::ObjectPool::instance()->GetPooledObject(gm->prefabArrow, from, engine::lookRotation(vel));
        game::ArrowControl* arrow = obj->getComponent<game::ArrowControl>();
        arrow->Restart(vel, 0);
        return *arrow;
    }

    /// Flying arrow objects now in use (active).
    std::vector<game::ArrowControl*> liveArrows() const {
        return world.findObjectsOfType<game::ArrowControl>();
    }

    bool logged(std::string_view text) const { return logCapture.contains(text); }

    TempDir data;
    engine::Engine engine;
    testsupport::LogCapture logCapture{engine.log()};
    engine::World& world = engine.world();
    engine::AnalyticsMemorySink* analytics = nullptr;

    game::GameManager* gm = nullptr;
    game::TargetManager* tm = nullptr;
    game::CameraControl* cameraCtrl = nullptr;
    game::BowControl* bow = nullptr;
    game::MarkerControl* marker = nullptr;
    engine::GameObject* endLine = nullptr;
    engine::GameObject* ground = nullptr;
};

}  // namespace arena_test
