#pragma once
// A small runner course for line tests: three lanes ("Line") at X -2, 0 and 2
// lying on a ground block ("Ground") that reaches X -5..5, a camera behind and
// above looking down the course, the stage controller's flags, and a
// TouchOperate with the game's own line and cursor templates.

#include <gtest/gtest.h>

#include <string>

#include "../targets/StageFixture.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/core/ObjectPool.h"
#include "game/lines/LineObjControl.h"
#include "game/lines/LineObjTrigger.h"
#include "game/lines/TouchOperate.h"

namespace lines_test {

class LinesFixture : public targets_test::StageFixture {
  protected:
    static constexpr float LaneZ = 10;

    LinesFixture() : StageFixture(/*realAssets=*/true) {
        engine::GameObject& cam = world.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPositionAndRotation({0, 8, -2}, engine::fromEuler({45, 0, 0}));
        camera = &cam.addComponent<engine::Camera>();
        block("Ground", "Ground", {0, 0, LaneZ}, {10, 0.2f, 40}, -0.12f);
        for (float x : {-2.0f, 0.0f, 2.0f}) block("Lane", "Line", {x, 0, LaneZ}, {1.2f, 0.2f, 40}, -0.1f);
        engine::GameObject& obj = world.createObject("TouchOperate");
        op = &obj.addComponent<game::TouchOperate>();
        op->prefabLine = load("Prefabs/Line/LineObj");
        op->prefabCursor = load("Prefabs/Line/LineCursor");
        gm->TouchOp = decltype(gm->TouchOp)(op);
        frames(1);
        play();
    }

    /// A static box in `layer` whose origin is at its top centre `pos` (the collider hangs below it).
    engine::GameObject& block(const char* name, const char* layer, engine::Vec3 pos, engine::Vec3 size,
                              float centreY) {
        engine::GameObject& obj = world.createObject(name);
        obj.setLayer(world.layers().layerIndex(layer));
        obj.transform().setPosition(pos);
        auto& box = obj.addComponent<engine::BoxCollider>();
        box.setSize(size);
        box.setCenter({0, centreY, 0});
        return obj;
    }

    engine::TemplateRef load(const char* path) {
        std::string error;
        engine::TemplateRef t = engine.assets().loadTemplate(path, error);
        EXPECT_TRUE(t) << error;
        return t;
    }

    /// The screen pixel that shows world point `p`.
    engine::Vec2 screenOf(engine::Vec3 p) const {
        const engine::Vec3 s = camera->worldToScreenPoint(p);
        return {s.x, s.y};
    }
    void push(engine::Input::EventType type, engine::Vec3 at) { engine.input().push(type, screenOf(at)); }

    /// Finger down on the course at (x, z), one frame.
    void down(float x, float z = LaneZ) {
        push(engine::Input::EventType::Down, {x, 0, z});
        frames(1);
    }
    /// Finger moved over the ground to (x, z), one frame.
    void move(float x, float z = LaneZ) {
        push(engine::Input::EventType::Move, {x, GroundTop, z});
        frames(1);
    }
    void up() {
        engine.input().push(engine::Input::EventType::Up, engine.input().pointerPosition());
        frames(1);
    }
    /// A whole stroke from lane `fromX` to ground point `toX`; answers the line object drawn.
    game::LineObjControl* stroke(float fromX, float toX, float z = LaneZ) {
        down(fromX, z);
        game::LineObjControl* line = drawing();
        move(toX, z);
        up();
        return line;
    }
    /// The line of the stroke in progress, or nullptr.
    game::LineObjControl* drawing() const {
        return op->isLineStart && op->lineObj ? op->lineObj->getComponent<game::LineObjControl>() : nullptr;
    }
    int pooledLines() const { return game::ObjectPool::instance()->pooledCount(*op->prefabLine); }
    static constexpr float GroundTop = -0.02f;
    engine::Camera* camera = nullptr;
    game::TouchOperate* op = nullptr;
};

}  // namespace lines_test
