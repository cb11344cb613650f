#pragma once
// A run of the game on the real assets and a private data folder: the managers
// the first scene carries, a stage controller kept out of its own set-up (that
// needs a whole stage scene), and helpers to create panels and step frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "game/core/GameParameter.h"
#include "game/core/SaveManager.h"
#include "game/feedback/AudioSrcController.h"
#include "game/feedback/SoundManager.h"
#include "game/flow/Fade.h"
#include "game/stage/GameManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace flow_test {

constexpr float Dt = 1.0f / 60;

using DataFolder = testsupport::TempDir;

class FlowFixture : public testing::Test {
  protected:
    FlowFixture() : engine(config()) { game::GameParameter::ResetForTests(); }

    engine::EngineConfig config() {
        engine::EngineConfig c;
        c.dataDir = data.path().string();
        return c;
    }

    engine::TemplateRef prefab(const std::string& path) {
        std::string error;
        engine::TemplateRef t = engine.assets().loadTemplate(path, error);
        EXPECT_TRUE(t) << error;
        return t;
    }
    engine::GameObject& spawn(const std::string& path) { return world.instantiate(*prefab(path)); }

    game::Fade& addFade() { return *spawn("Prefabs/UI/Fade").getComponent<game::Fade>(); }
    game::SoundManager& addSound() {
        return *spawn("Prefabs/Sound/SoundManager").getComponent<game::SoundManager>();
    }
    /// A save manager that has read (or created) its file.
    game::SaveManager& addSave() {
        auto& save = world.createObject("SaveManager").addComponent<game::SaveManager>();
        frames(1);
        return save;
    }
    /// The stage flags and the music hook, without the stage set-up.
    game::GameManager& addStage() {
        auto& gm = world.createObject("GameManager").addComponent<game::GameManager>();
        gm.setEnabled(false);
        return gm;
    }

    void frames(int n, float dt = Dt) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
    }
    /// A tap (press and release in one frame) at a screen point.
    void tap(engine::Vec2 at) {
        engine.input().push(engine::Input::EventType::Down, at);
        engine.input().push(engine::Input::EventType::Up, at);
        frames(1);
    }

    /// "Back" (Esc) for one frame; whether a screen took it (a back nobody takes quits the game).
    bool pressBack() {
        engine.input().pushBack();
        frames(1);
        return !engine.input().backLeftOver();
    }

    /// The text of the label on the named object under `root`.
    static std::string textOf(engine::GameObject& root, const std::string& path) {
        engine::Transform* t = root.transform().find(path);
        if (!t) return "<missing " + path + ">";
        const auto* label = t->gameObject().getComponent<engine::Text>();
        return label ? label->text : "<no text>";
    }
    static bool shown(engine::GameObject& root, const std::string& path) {
        engine::Transform* t = root.transform().find(path);
        return t && t->gameObject().activeInHierarchy();
    }

    /// Sound sources playing a clip now.
    int playingSounds() {
        int n = 0;
        for (auto* s : world.findObjectsOfType<game::AudioSrcController>())
            if (s->audioSrc && s->audioSrc->isPlaying()) ++n;
        return n;
    }

    /// Newest playback number among all sound sources, in use or given back (-1 for none).
    int lastSoundId() {
        int newest = -1;
        world.forEachObject([&](engine::GameObject& o) {
            if (auto* s = o.getComponent<game::AudioSrcController>()) newest = std::max(newest, s->UniqId);
        });
        return newest;
    }

    std::filesystem::path saveFile() const { return data.path() / game::SaveManager::SaveFile; }
    /// A whole-number value as the save file holds it now.
    int savedInt(const std::string& key) const {
        std::ifstream in(saveFile());
        const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (!j.is_object() || !j.contains(key)) return -9999;
        return j[key].value("int", -9999);
    }

    DataFolder data;
    engine::Engine engine;
    testsupport::LogCapture logCapture{engine.log()};
    engine::World& world = engine.world();
};

}  // namespace flow_test
