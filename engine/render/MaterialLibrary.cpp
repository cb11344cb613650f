/*
 * Resolves a material name to a JSON file, parses it and caches the result, so later calls with
 * that name return the same instance. The default material is made up front and kept outside the
 * cache.
 */
#include "engine/render/MaterialLibrary.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"

namespace engine {

MaterialLibrary::MaterialLibrary(Engine& engine) : engine_(engine), default_(std::make_shared<Material>()) {
    default_->name = "Default";
}

MaterialRef MaterialLibrary::get(std::string_view name, std::string& error) {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    const std::string file = engine_.assets().resolve("materials/" + std::string(name) + ".json", error);
    if (file.empty()) return nullptr;
    Json json;
    if (std::string e = engine_.assets().readJson(file, json); !e.empty()) {
        error = e;
        return nullptr;
    }
    auto material = std::make_shared<Material>();
    LoadContext ctx(engine_, file, true);
    if (!material->read(json, ctx)) {
        error = ctx.error();
        return nullptr;
    }
    material->name = std::string(name);
    // Only a fully read material gets here, so a name that failed is tried again at the next call.
    cache_.emplace(std::string(name), material);
    return material;
}

}  // namespace engine
