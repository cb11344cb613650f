/*
 * Runs three checks in a row and returns the first error text: the layer table, the collision
 * matrix, then the controllers. The table has to come first, because the matrix is loaded against
 * it.
 */
#include "app/DataCheck.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/LayerMatrix.h"

namespace app {

namespace {

std::string checkLayerMatrix(engine::Engine& engine) {
    std::string error;
    const std::string file = engine.assets().resolve("physics.json", error);
    std::error_code ec;
    // Without the file every layer collides with every layer, as the physics service warns.
    if (!std::filesystem::exists(file, ec)) return "";
    engine::Json data;
    // An error from `resolve` skips the read, so that first message is the one returned.
    if (error.empty()) error = engine.assets().readJson(file, data);
    if (!error.empty()) return error;
    engine::LayerMatrix matrix;
    return matrix.load(data, engine.world().layers(), file);
}

std::string checkControllers(engine::Engine& engine) {
    const std::filesystem::path folder = std::filesystem::path(engine.assets().root()) / "anim";
    std::error_code ec;
    std::vector<std::string> names;
    // With `ec` passed, a missing folder gives an empty loop instead of an exception and counts as
    // having no controllers.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        // The stem becomes the controller's name: `walk.json` is loaded as `walk`.
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());  // the same first fault on every machine
    for (const std::string& name : names) {
        std::string error;
        if (!engine.service<engine::AnimationSystem>().loadController(name, error)) return error;
    }
    return "";
}

}  // namespace

std::string DataCheck::run(engine::Engine& engine) {
    if (const std::string& e = engine.world().layers().loadError(); !e.empty()) return e;
    if (std::string e = checkLayerMatrix(engine); !e.empty()) return e;
    return checkControllers(engine);
}

}  // namespace app
