// Touch line drawing in steady play: a course of seven lanes, a camera high
// above it, and a stroke every three frames (down, across to the next lane,
// up) at spots that are free again by the time they come round. Every stroke
// becomes a live line for 5 s, so about a hundred lines are live at once and
// one expires as another goes live.
//
// After a warm-up that grows the line pool to its working size, 200 more
// lines are drawn and expire inside the measured frames. Reported per frame:
// the time of `Engine::frame`, the live lines, and the heap allocations
// inside `Engine::frame`, counted by a replaced global allocator (target:
// none).

#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/MeasureFrames.h"
#include "bench/support/RunBenchmarks.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/core/GameParameter.h"
#include "game/core/ObjectPool.h"
#include "game/feedback/EffectManager.h"
#include "game/lines/LineObjControl.h"
#include "game/lines/TouchOperate.h"
#include "game/stage/GameManager.h"

#include "game/core/GameTypes.h"

namespace {

constexpr float kFrameDt = 1.0f / 60;
constexpr int kFramesPerStroke = 3;
constexpr int kLanes = 7;  // lanes at X -6 .. 6
constexpr int kGaps = kLanes - 1;
/// Stroke spots along Z in each gap between two lanes. Neighbouring gaps share a
/// lane, so their rows are staggered by half a spacing: every end point stays
/// more than 0.8 units from the others and no stroke is refused.
constexpr int kRows = 24;
constexpr float kFirstRowZ = 6, kRowSpacing = 1.7f;
constexpr int kWarmupStrokes = 150;
constexpr int kMeasuredStrokes = 200;

class LineCourse {
  public:
    LineCourse() {
        engine_.log().setEnabled(false);
        game::GameParameter::ResetForTests();
        engine::World& world = engine_.world();
        engine::GameObject& gmObj = world.createObject("GameManager");
        gm_ = &gmObj.addComponent<game::GameManager>();
        gm_->setEnabled(false);  // only its flags and references are used
        world.createObject("EffectManager").addComponent<game::EffectManager>();
        engine::GameObject& cam = world.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPositionAndRotation({0, 40, 24}, engine::fromEuler({90, 0, 0}));
        camera_ = &cam.addComponent<engine::Camera>();
        box("Ground", "Ground", {0, 0, 25}, {16, 0.2f, 50}, -0.12f);
        for (int i = 0; i < kLanes; ++i) box("Lane", "Line", {laneX(i), 0, 25}, {1.2f, 0.2f, 50}, -0.1f);
        engine::GameObject& opObj = world.createObject("TouchOperate");
        op_ = &opObj.addComponent<game::TouchOperate>();
        std::string error;
        op_->prefabLine = engine_.assets().loadTemplate("Prefabs/Line/LineObj", error);
        op_->prefabCursor = engine_.assets().loadTemplate("Prefabs/Line/LineCursor", error);
        gm_->TouchOp = decltype(gm_->TouchOp)(op_);
        engine_.frame(kFrameDt);
        gm_->IsReady = true;
    }

    bool ready() const { return op_->prefabLine && op_->prefabCursor; }

    /// Feeds this frame's pointer event, outside the measured frame; returns the live lines.
    int prepare() {
        feed();
        return op_->LineCount();
    }
    void frame() { engine_.frame(kFrameDt); }

  private:
    static float laneX(int i) { return -6.0f + 2.0f * static_cast<float>(i); }

    void box(const char* name, const char* layer, engine::Vec3 pos, engine::Vec3 size, float centreY) {
        engine::GameObject& obj = engine_.world().createObject(name);
        obj.setLayer(engine_.world().layers().layerIndex(layer));
        obj.transform().setPosition(pos);
        auto& collider = obj.addComponent<engine::BoxCollider>();
        collider.setSize(size);
        collider.setCenter({0, centreY, 0});
    }

    void feed() {
        // Spots go round the gaps, then the rows: one comes round again after 432
        // frames, when the line drawn there has expired (300 frames).
        const int spot = strokes_ % (kGaps * kRows);
        const int gap = spot % kGaps;
        const float x = laneX(gap);
        const float z = kFirstRowZ + kRowSpacing * (static_cast<float>(spot / kGaps) + (gap % 2 ? 0.5f : 0));
        const engine::Vec3 from{x, 0, z}, to{x + 2.4f, -0.02f, z};
        engine::Input& input = engine_.input();
        switch (step_++ % kFramesPerStroke) {
            case 0:
                input.push(engine::Input::EventType::Down, screenOf(from));
                break;
            case 1:
                input.push(engine::Input::EventType::Move, screenOf(to));
                break;
            default:
                input.push(engine::Input::EventType::Up, screenOf(to));
                ++strokes_;
                break;
        }
    }
    engine::Vec2 screenOf(engine::Vec3 p) const {
        const engine::Vec3 s = camera_->worldToScreenPoint(p);
        return {s.x, s.y};
    }

    engine::Engine engine_;
    game::GameManager* gm_ = nullptr;
    game::TouchOperate* op_ = nullptr;
    engine::Camera* camera_ = nullptr;
    int step_ = 0;
    int strokes_ = 0;
};

void drawAndExpireLines(benchmark::State& state) {
    LineCourse course;
    if (!course.ready()) {
        state.SkipWithError("the line templates did not load");
        return;
    }
    benchsupport::playFrames(course, kWarmupStrokes * kFramesPerStroke);
    benchsupport::measureFrames(state, "live_lines", course);
}

}  // namespace

BENCHMARK(drawAndExpireLines)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredStrokes* kFramesPerStroke);
int main(int argc, char** argv) { return benchsupport::runBenchmarks(argc, argv, game::registerGameTypes); }
