#pragma once
// A runner course (or any stage scene) run in this process on a private data
// folder, from its first frame into play, with every warning the engine logs
// kept, and a finger that draws strokes between world points.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/core/GameParameter.h"
#include "game/lines/TouchOperate.h"
#include "game/stage/GameManager.h"
#include "tests/support/RunUntil.h"
#include "tests/support/ScreenStroke.h"
#include "tests/support/TempDir.h"

namespace runner_test {

/// A tap here starts a course that opens with the start panel (no button there).
constexpr engine::Vec2 OpenGround{360, 600};

/// Changes a loaded scene before its first frame.
using Spoil = void (*)(engine::Engine&, game::GameManager&);

template <class T>
T& the(engine::Engine& engine) {
    T* found = engine.world().findObjectOfType<T>();
    EXPECT_NE(found, nullptr);
    return *found;
}

/// Every line the engine logs, with its level.
class Lines {
  public:
    explicit Lines(engine::Log& log) : log_(log) {
        log_.setSink([this](engine::LogLevel level, std::string_view line) {
            if (level != engine::LogLevel::Info) warnings_.emplace_back(line);
        });
    }
    ~Lines() { log_.setSink({}); }
    Lines(const Lines&) = delete;
    Lines& operator=(const Lines&) = delete;

    const std::vector<std::string>& warnings() const { return warnings_; }
    int count(std::string_view text) const {
        int n = 0;
        for (const std::string& l : warnings_) n += l.find(text) != std::string::npos;
        return n;
    }

  private:
    engine::Log& log_;
    std::vector<std::string> warnings_;
};

class Course {
  public:
    static constexpr float Dt = 1.0f / 60;

    /// A course on a `screenW` x `screenH` screen (pixels, upright).
    explicit Course(const std::string& assetsDir, int screenW = 720, int screenH = 1280)
        : engine_(config(assetsDir, screenW, screenH)) {
        game::GameParameter::ResetForTests();
    }

    engine::Engine& engine() { return engine_; }
    const Lines& lines() const { return lines_; }

    /// Loads `scene`, spoils it (`spoil` may be nullptr), runs its first frame and starts play.
    game::GameManager& start(const std::string& scene, Spoil spoil) {
        EXPECT_EQ(engine_.world().loadSceneNow(scene), "");
        game::GameManager& gm = the<game::GameManager>(engine_);
        if (spoil) spoil(engine_, gm);
        frames(2);
        if (!gm.IsReady) tap(OpenGround);
        runUntil([&] { return gm.IsReady; }, 2);
        EXPECT_TRUE(gm.IsReady);
        return gm;
    }

    /// A finger put down where world point `from` shows, dragged over ten frames
    /// to where `to` shows and lifted there; on a course that draws lines, once
    /// it lets them be drawn (after its line lesson).
    void stroke(engine::Vec3 from, engine::Vec3 to) {
        if (const auto* touch = engine_.world().findObjectOfType<game::TouchOperate>()) {
            EXPECT_TRUE(runUntil([&] { return touch->enabled() && engine_.time().timeScale() > 0; }, 6));
        }
        EXPECT_TRUE(testsupport::strokeOnScreen(engine_, from, to, [&] { frames(1); })) << "no main camera";
    }

    void tap(engine::Vec2 at) {
        engine_.input().push(engine::Input::EventType::Down, at);
        engine_.input().push(engine::Input::EventType::Up, at);
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_.frame(Dt);
    }
    /// Frames until `done` holds, for at most `seconds` of play; whether it did.
    template <class Pred>
    bool runUntil(Pred done, float seconds) {
        return testsupport::runUntil([&] { frames(1); }, done, static_cast<int>(seconds / Dt));
    }

  private:
    engine::EngineConfig config(const std::string& assetsDir, int screenW, int screenH) {
        engine::EngineConfig c;
        c.assetsDir = assetsDir;
        c.screenWidth = screenW;
        c.screenHeight = screenH;
        c.dataDir = data_.path().string();
        return c;
    }

    testsupport::TempDir data_;
    engine::Engine engine_;
    Lines lines_{engine_.log()};
};

}  // namespace runner_test
